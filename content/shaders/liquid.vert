// The liquid in a tube: four colour bands, bottom first, up to a level surface, shaded like liquid
// seen through glass (rounded walls darker, a soft vertical highlight, a bright meniscus line).
//
// Draw it on a quad covering the tube's inner area (bottom edge = inner bottom, top edge = brim),
// clipped by the tube's mask. Material parameters:
//   _FillAmount  float  0..1, the liquid's share of the inner height when the tube stands upright
//   _SARM        float  scale-and-rotation multiplier for the current tilt; 1 upright (0 = unset,
//                       taken as 1)
//   _C1.._C4     vec4   colours of the bands of layer slots 0..3, bottom first
//
// The level coordinate of a point is   l = 0.5 + _SARM * h,
// h being the point's height above the quad's centre, measured straight up in the world, in quad
// heights (a_local.w, see engine/render/shader.h). Liquid fills the points with l <= _FillAmount, and
// band n (1..4) holds l in [(n-1)/4, n/4). Surface and band boundaries are therefore level however the
// tube turns. Upright, l is the height up the tube. For a straight-walled tube tilted by angle a,
// _SARM = 1 / cos(a) keeps every band's share exactly while the level crosses both walls; steeper than
// that the game's curve decides how the level moves.
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_local;
uniform mat4 u_matrix;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_across;  // 0..1 from the tube's left wall to its right wall
varying float v_height;  // h, as above

void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_across = a_local.x;
  v_height = a_local.w;
  gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
}
