// Neon's liquid: it glows. A bright core, light spilling along the walls, glowing lines between layers.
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
  float wall = 1.0 - sin(3.14159265 * x);
  vec3 rgb = col.rgb * (0.78 + 0.22 * sin(3.14159265 * x));
  // Light along the walls, pulsing gently.
  float pulse = 0.85 + 0.15 * sin(_Time * 2.4 + l * 9.0);
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.6 + 0.18), wall * wall * 0.75 * pulse);
  // A glowing line where one layer meets the next.
  float q = fract(l * 4.0);
  float seam = (1.0 - smoothstep(0.0, 0.05, min(q, 1.0 - q))) * step(0.2, l) * step(l + 0.05, fill);
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.5 + 0.45), seam * 0.8);
  float under = (fill - l) / sarm;
  rgb = mix(rgb, vec3(1.0), (1.0 - smoothstep(0.0, 0.016, under)) * 0.8);
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(rgb * v_color.rgb, col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge);
}
