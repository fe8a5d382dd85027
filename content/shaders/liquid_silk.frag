// Rose's liquid: silky, with a soft sheen that drifts slowly across the layers (built-in _Time).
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

uniform float _Time;

void main() {
  float sarm = _SARM > 0.0 ? _SARM : 1.0;
  float fill = _FillAmount;
  float l = 0.5 + sarm * v_height;
  float aa = 0.004 * sarm;
  if (fill <= 0.0 || l > fill + aa) discard;
  vec4 col = band(l);
  float x = clamp(v_across, 0.0, 1.0);
  vec3 rgb = col.rgb * mix(0.76, 1.02, sqrt(sin(3.14159265 * x)));
  // Soft diagonal sheen, drifting.
  float sheen = sin((x * 1.2 + v_height * 2.2) * 6.2831853 - _Time * 0.8);
  rgb += (1.0 - rgb) * 0.14 * smoothstep(0.55, 1.0, sheen);
  rgb *= 1.0 - 0.06 * smoothstep(0.6, 1.0, -sheen);
  rgb += (1.0 - rgb) * 0.16 * bump(x, 0.26, 0.1);
  float under = (fill - l) / sarm;
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.1 + vec3(0.42, 0.34, 0.38)), (1.0 - smoothstep(0.0, 0.016, under)) * 0.65);
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(rgb * v_color.rgb, col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge);
}
