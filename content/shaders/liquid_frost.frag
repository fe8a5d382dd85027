// Frost's liquid: icy and pale at the walls, glittering with frost crystals that twinkle (built-in _Time).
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

// A hash that stays random at medium precision (16-bit floats on many phones).
float hash(vec2 p) { return fract(sin(dot(p, vec2(4.13, 28.91))) * 43.7585); }

void main() {
  float sarm = _SARM > 0.0 ? _SARM : 1.0;
  float fill = _FillAmount;
  float l = 0.5 + sarm * v_height;
  float aa = 0.004 * sarm;
  if (fill <= 0.0 || l > fill + aa) discard;
  vec4 col = band(l);
  float x = clamp(v_across, 0.0, 1.0);
  float s = sin(3.14159265 * x);
  vec3 rgb = col.rgb * mix(0.8, 1.0, s);
  // Frosted towards the walls: paler and cooler.
  rgb = mix(rgb, vec3(0.86, 0.94, 1.0), (1.0 - s) * 0.42);
  // Glitter: a few cells light up in turn.
  vec2 p = vec2(x * 14.0, v_height * 40.0);
  vec2 cell = floor(p);
  float h = hash(cell);
  float tw = max(0.0, sin(_Time * 3.0 + h * 40.0));
  float g = (1.0 - smoothstep(0.0, 0.3, length(fract(p) - 0.5))) * step(0.86, h) * tw * step(l + 0.02, fill);
  rgb = mix(rgb, vec3(1.0), g * 0.85);
  float under = (fill - l) / sarm;
  rgb = mix(rgb, vec3(0.95, 0.98, 1.0), (1.0 - smoothstep(0.0, 0.02, under)) * 0.7);
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(rgb * v_color.rgb, col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge);
}
