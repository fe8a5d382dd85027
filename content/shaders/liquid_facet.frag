// Crystal's liquid: seen through cut glass, in flat facets of light and shade with bright facet edges.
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
  // Five facets across, each lit a little differently; the edges between them catch the light.
  float k = x * 5.0;
  float facet = floor(k);
  float light = 0.72 + 0.07 * facet - 0.16 * step(3.5, facet) + 0.12 * step(0.5, facet) * step(facet, 1.5);
  vec3 rgb = col.rgb * light;
  float fe = min(fract(k), 1.0 - fract(k));
  rgb += (1.0 - rgb) * 0.35 * (1.0 - smoothstep(0.0, 0.06, fe)) * step(0.01, x) * step(x, 0.99);
  // A diagonal glint through each band.
  float diag = fract(l * 4.0 + x * 0.6);
  rgb += (1.0 - rgb) * 0.18 * (1.0 - smoothstep(0.0, 0.05, abs(diag - 0.5)));
  float under = (fill - l) / sarm;
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.2 + 0.35), (1.0 - smoothstep(0.0, 0.012, under)) * 0.7);
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(rgb * v_color.rgb, col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge);
}
