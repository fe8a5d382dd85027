// The colour symbols over the liquid, one on each layer (game/board/layer_symbols.h). Drawn on the
// liquid's own quad, inside the same mask, with the liquid's level convention (liquid.vert): nothing is
// drawn above the level, and each layer shows only its own symbol, so a symbol never leaves its layer.
//
//   _FillAmount, _SARM  the liquid's level and level multiplier, as the liquid has them
//   _P1.._P4    vec4    layer slots 0..3, bottom first: the symbol's centre (x, y: from the quad's
//                       centre, straight across and straight up in the world, in quad heights), its
//                       radius (the same units; 0: none) and its shape: 1..14 in white, -1..-14 in the
//                       dark ink
//   _PixelSize  float   one screen pixel, in quad heights
//
// Shapes by number (game/board/colour_symbols.h names them in the same order), each inside its circle:
//   1 circle  2 square  3 triangle  4 diamond  5 star  6 plus  7 cross  8 ring  9 heart  10 moon
//   11 bars  12 dots  13 flower  14 hourglass
precision mediump float;
uniform sampler2D _MainTex;
uniform float _FillAmount;
uniform float _SARM;
uniform float _PixelSize;
uniform vec4 _P1;
uniform vec4 _P2;
uniform vec4 _P3;
uniform vec4 _P4;
varying vec2 v_uv;
varying vec4 v_color;
varying vec2 v_pos;

float box(vec2 p, vec2 b) {
  vec2 d = abs(p) - b;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

float triangle(vec2 p, float r) {  // equilateral, point up, r: half its side
  const float k = 1.7320508;
  p.x = abs(p.x) - r;
  p.y = p.y + r / k;
  if (p.x + k * p.y > 0.0) p = vec2(p.x - k * p.y, -k * p.x - p.y) / 2.0;
  p.x -= clamp(p.x, -2.0 * r, 0.0);
  return -length(p) * sign(p.y);
}

float rhombus(vec2 p, vec2 b) {
  p = abs(p);
  vec2 q = b - 2.0 * p;
  float h = clamp((q.x * b.x - q.y * b.y) / dot(b, b), -1.0, 1.0);
  float d = length(p - 0.5 * b * vec2(1.0 - h, 1.0 + h));
  return d * sign(p.x * b.y + p.y * b.x - b.x * b.y);
}

float star(vec2 p, float r, float inner) {  // five points, one up
  const vec2 k1 = vec2(0.809016994, -0.587785252);
  const vec2 k2 = vec2(-0.809016994, -0.587785252);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = inner * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float heart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355339;
  vec2 a = p - vec2(0.0, 1.0);
  vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
  return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}

float plus(vec2 p, float arm, float thick) { return min(box(p, vec2(arm, thick)), box(p, vec2(thick, arm))); }

// Signed distance from the shape's edge in units of its radius, negative inside.
float shape(float n, vec2 p) {
  if (n < 1.5) return length(p) - 0.8;
  if (n < 2.5) return box(p, vec2(0.6)) - 0.07;
  if (n < 3.5) return triangle(p + vec2(0.0, 0.12), 0.8);
  if (n < 4.5) return rhombus(p, vec2(0.72, 0.95));
  if (n < 5.5) return star(p + vec2(0.0, 0.06), 0.98, 0.45);
  if (n < 6.5) return plus(p, 0.86, 0.25);
  if (n < 7.5) return plus(vec2(p.x + p.y, p.y - p.x) * 0.70710678, 0.92, 0.22);
  if (n < 8.5) return abs(length(p) - 0.64) - 0.2;
  if (n < 9.5) return heart(p * 0.85 + vec2(0.0, 0.55)) / 0.85;
  if (n < 10.5) return max(length(p) - 0.84, 0.66 - length(p - vec2(0.38, 0.24)));
  if (n < 11.5) return min(box(p - vec2(0.0, 0.32), vec2(0.8, 0.17)), box(p + vec2(0.0, 0.32), vec2(0.8, 0.17)));
  if (n < 12.5)
    return min(length(p - vec2(0.0, 0.54)),
               min(length(p - vec2(-0.47, -0.27)), length(p - vec2(0.47, -0.27)))) - 0.28;
  if (n < 13.5)
    return min(min(min(length(p - vec2(0.44, 0.0)), length(p + vec2(0.44, 0.0))),
                   min(length(p - vec2(0.0, 0.44)), length(p + vec2(0.0, 0.44)))) - 0.36,
               length(p) - 0.3);
  vec2 q = abs(p);
  return max((q.x * 0.85 - q.y * 0.75) / 1.1335784 - 0.06, q.y - 0.85);
}

void main() {
  float sarm = _SARM > 0.0 ? _SARM : 1.0;
  float fill = _FillAmount;
  float l = 0.5 + sarm * v_pos.y;
  float aa = 0.004 * sarm;
  if (fill <= 0.0 || l > fill + aa) discard;
  vec4 place = l < 0.25 ? _P1 : (l < 0.5 ? _P2 : (l < 0.75 ? _P3 : _P4));
  float n = abs(place.w);
  if (place.z <= 0.0 || n < 0.5) discard;
  vec2 p = (v_pos - place.xy) / place.z;
  if (dot(p, p) > 1.6) discard;
  // The shape in its ink, with a thin soft rim of the other ink so it reads on the lightest and the
  // darkest parts of the liquid alike.
  float px = max(_PixelSize, 1e-5) / place.z;  // a pixel in radius units
  float d = shape(n, p) / px;                  // in pixels
  float body = clamp(0.5 - d, 0.0, 1.0);
  float rim = clamp(1.9 - d, 0.0, 1.0) * (1.0 - body);
  vec3 ink = place.w > 0.0 ? vec3(1.0) : vec3(0.09, 0.09, 0.15);
  vec3 other = place.w > 0.0 ? vec3(0.09, 0.09, 0.15) : vec3(1.0);
  float a = body * 0.92 + rim * 0.28;
  if (a <= 0.0) discard;
  vec3 rgb = (ink * body * 0.92 + other * rim * 0.28) / a;
  float edge = clamp((fill + aa - l) / (2.0 * aa), 0.0, 1.0);
  gl_FragColor = vec4(rgb * v_color.rgb, a * v_color.a * edge * texture2D(_MainTex, v_uv).a);
}
