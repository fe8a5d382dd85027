// The liquid's vertex stage, the same for every skin; liquid.vert describes the parameters and the
// level convention that the fragment stage beside this file honours.
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_local;
uniform mat4 u_matrix;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_across;
varying float v_height;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_across = a_local.x;
  v_height = a_local.w;
  gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
}
