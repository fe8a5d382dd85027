// Flask's liquid: fizzy, with small bubbles rising through every layer (the built-in _Time moves them).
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
float hash(vec2 p) { return fract(sin(dot(p, vec2(12.71, 31.17))) * 43.7585); }

void main() {
  float sarm = _SARM > 0.0 ? _SARM : 1.0;
  float fill = _FillAmount;
  float l = 0.5 + sarm * v_height;
  float aa = 0.004 * sarm;
  if (fill <= 0.0 || l > fill + aa) discard;
  vec4 col = band(l);
  float x = clamp(v_across, 0.0, 1.0);
  vec3 rgb = col.rgb * mix(0.74, 1.0, sqrt(sin(3.14159265 * x)));
  rgb += (1.0 - rgb) * (0.22 * bump(x, 0.3, 0.09));
  // Bubbles: one per cell of a grid that drifts upwards, each a ring with a bright dot.
  vec2 p = vec2(x * 3.0, v_height * 10.0 - _Time * 0.9);
  vec2 cell = floor(p);
  vec2 f = fract(p) - 0.5;
  float h = hash(cell);
  vec2 c = vec2(h - 0.5, hash(cell + 7.3) - 0.5) * 0.5;
  float r = 0.08 + 0.1 * hash(cell + 3.1);
  float d = length((f - c) * vec2(1.0, 0.33 * 3.0));
  float show = step(0.45, h) * step(l + 0.03, fill);
  float ring = (1.0 - smoothstep(0.0, 0.05, abs(d - r))) * show;
  float glint = (1.0 - smoothstep(0.0, 0.04, length(f - c + vec2(r * 0.35, -r * 0.35)))) * show;
  rgb = mix(rgb, min(vec3(1.0), rgb * 1.35 + 0.25), ring * 0.7);
  rgb = mix(rgb, vec3(1.0), glint * 0.8);
  float under = (fill - l) / sarm;
  // A frothy band under the surface.
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.1 + 0.45), (1.0 - smoothstep(0.0, 0.03, under)) * 0.6);
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(rgb * v_color.rgb, col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge);
}
