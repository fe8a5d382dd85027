// Amber's liquid: thick and warm like honey, glowing from within near the top, deep at the bottom.
precision mediump float;
uniform sampler2D _MainTex;
uniform float _FillAmount;
uniform float _SARM;
uniform vec4 _C1;
uniform vec4 _C2;
uniform vec4 _C3;
uniform vec4 _C4;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_across;
varying float v_height;

vec4 band(float l) {
  if (l < 0.25) return _C1;
  if (l < 0.5) return _C2;
  if (l < 0.75) return _C3;
  return _C4;
}

float bump(float x, float centre, float width) {
  float t = (x - centre) / width;
  return exp(-t * t);
}

void main() {
  float sarm = _SARM > 0.0 ? _SARM : 1.0;
  float fill = _FillAmount;
  float l = 0.5 + sarm * v_height;
  float aa = 0.004 * sarm;
  if (fill <= 0.0 || l > fill + aa) discard;
  vec4 col = band(l);
  float x = clamp(v_across, 0.0, 1.0);
  float depth = clamp(l / max(fill, 0.05), 0.0, 1.0);
  vec3 rgb = col.rgb * mix(0.66, 1.08, depth);
  // Light through a thick body: a warm glow in the middle, deep shade at the walls.
  rgb *= mix(0.55, 1.0, pow(sin(3.14159265 * x), 0.8));
  rgb += vec3(0.16, 0.09, 0.0) * bump(x, 0.5, 0.22) * depth;
  rgb += (1.0 - rgb) * 0.2 * bump(x, 0.33, 0.06);
  // A rounded, heavy meniscus.
  float under = (fill - l) / sarm;
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.15 + vec3(0.34, 0.26, 0.12)), (1.0 - smoothstep(0.0, 0.028, under)) * 0.6);
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0) * v_color.rgb, col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge);
}
