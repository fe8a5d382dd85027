// The colour symbols over the liquid; parameters are described in liquid_symbols.frag.
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_local;
uniform mat4 u_matrix;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_pos;  // from the quad's centre, straight across and up in the world, in quad heights

void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_pos = a_local.zw;
  gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
}
