// The surface wave riding on a tube's liquid while it is poured into: a band in the renderer's tint
// (the incoming colour) whose top edge is a moving wave. Across the quad local x runs 0..1 from wall
// to wall and local y 0..1 from the bottom; the band is solid from the bottom up to a crest line that
// rolls around y = 0.5. Put the quad's bottom at the liquid's surface (pivot at its bottom middle) and
// clip it with the tube's mask like the liquid.
// Material parameters (each optional: 0 or unset takes the default):
//   _WaveAmplitude  float  crest height as a fraction of the quad's height (default 0.16)
//   _WaveFrequency  float  crests across the quad (default 1.5)
//   _WaveSpeed      float  cycles per second (default 1.4)
// and the built-in _Time.
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_color;
attribute vec4 a_local;
uniform mat4 u_matrix;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_local;

void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_local = a_local.xy;
  gl_Position = u_matrix * vec4(a_position, 0.0, 1.0);
}
