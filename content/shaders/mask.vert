// Sprite masks: the mask's shape goes into the stencil buffer (no colour is written).
// The vertex alpha carries the mask's alpha cutoff.
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_matrix;
varying vec2 v_uv;
varying float v_cutoff;

void main() {
  v_uv = a_uv;
  v_cutoff = a_color.a;
  gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
}
