// The liquid in a tube; parameters and the level convention are described in liquid.vert.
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
  float aa = 0.004 * sarm;  // about a pixel of the surface line, in level units
  if (fill <= 0.0 || l > fill + aa) discard;

  vec4 col = band(l);
  // The column a little deeper towards the bottom (layers of one colour read as one body).
  vec3 rgb = col.rgb * mix(0.86, 1.02, clamp(l / max(fill, 0.05), 0.0, 1.0));
  // Round glass: darker towards the walls.
  float x = clamp(v_across, 0.0, 1.0);
  rgb *= mix(0.7, 1.0, sqrt(sin(3.14159265 * x)));
  // Soft highlights: a broad one left of the middle, a thin one near the right wall.
  float hl = 0.26 * bump(x, 0.27, 0.08) + 0.12 * bump(x, 0.80, 0.035);
  rgb += (1.0 - rgb) * hl;
  // Meniscus: a bright line just under the surface, of the same thickness at any tilt.
  float under = (fill - l) / sarm;
  float men = 1.0 - smoothstep(0.0, 0.014, under);
  rgb = mix(rgb, min(vec3(1.0), col.rgb * 1.2 + 0.32), men * 0.65);

  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  float a = col.a * v_color.a * texture2D(_MainTex, v_uv).a * edge;
  gl_FragColor = vec4(rgb * v_color.rgb, a);
}
