// Slim's liquid: glossy and vivid, a crisp specular stripe, thin dark seams between the layers.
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
  // Saturated body, a touch darker at the walls than plain glass.
  vec3 rgb = col.rgb * mix(0.62, 1.05, pow(sin(3.14159265 * x), 0.6));
  float grey = dot(rgb, vec3(0.299, 0.587, 0.114));
  rgb = clamp(mix(vec3(grey), rgb, 1.18), 0.0, 1.0);
  // A seam where one layer meets the next (only where both are filled).
  float q = fract(l * 4.0);
  float seam = (1.0 - smoothstep(0.0, 0.035, min(q, 1.0 - q))) * step(0.2, l) * step(l + 0.05, fill);
  rgb *= 1.0 - 0.28 * seam;
  // A hard glossy stripe and a soft wide one.
  rgb += (1.0 - rgb) * (0.55 * smoothstep(0.05, 0.0, abs(x - 0.24) - 0.035) + 0.18 * bump(x, 0.70, 0.12));
  float under = (fill - l) / sarm;
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.25 + 0.35), (1.0 - smoothstep(0.0, 0.012, under)) * 0.75);
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(rgb * v_color.rgb, col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge);
}
