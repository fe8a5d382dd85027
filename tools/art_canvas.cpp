/*
 * Turns distance functions into pixels: toUnits maps a pixel to a point, the shape gives its
 * distance there, and fill makes that a coverage which blend mixes into px_. The buffer is
 * premultiplied, so blend multiplies incoming straight colours by alpha, while draw, at and rgba8
 * divide by it again when reading. Calls take effect in order on the same buffer: clip, blur and
 * dither change what has been painted so far and leave later paint alone. The distance functions
 * hold no state and can be freely combined inside a shape.
 */
#include "tools/art_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/image_io.h"

namespace tools {
using engine::Vec2;

namespace {
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float len(Vec2 a) { return std::sqrt(dot(a, a)); }
}  // namespace

Rgbaf hex(const char* text, float alpha) {
  if (!text || text[0] != '#') return {0, 0, 0, alpha};
  int v[6];
  for (int i = 0; i < 6; ++i) {
    // A string that is too short stops here, because its terminator is not a hex digit, so nothing
    // past the end is read. Characters after the sixth digit are ignored.
    v[i] = hexDigit(text[i + 1]);
    if (v[i] < 0) return {0, 0, 0, alpha};
  }
  return {(v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f, (v[4] * 16 + v[5]) / 255.0f, alpha};
}

Rgbaf mix(Rgbaf a, Rgbaf b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgbaf withAlpha(Rgbaf c, float a) { return {c.r, c.g, c.b, a}; }

// Also works with e0 above e1, which makes a falling curve; fill and clip rely on that. The two
// edges must differ, since their difference divides.
float smoothstep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// Sizes below 1 become 1, so the buffer holds at least one pixel. It starts fully transparent.
// pixelsPerUnit must not be zero, because toUnits divides by it.
ArtCanvas::ArtCanvas(int width, int height, float pixelsPerUnit)
    : width_(std::max(1, width)), height_(std::max(1, height)), ppu_(pixelsPerUnit),
      px_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0.0f) {}

Vec2 ArtCanvas::toUnits(int x, int y) const {
  // The half pixel moves from the corner to the centre, and y flips because row 0 is the top. With
  // width 260 at 200 pixels a unit, x = 0 gives (0.5 - 130) / 200 = -0.6475.
  return {(static_cast<float>(x) + 0.5f - width_ / 2.0f) / ppu_, (height_ / 2.0f - static_cast<float>(y) - 0.5f) / ppu_};
}

// `i` is the index of the pixel's first float, not the pixel number. `c` must be straight alpha:
// it is multiplied here.
void ArtCanvas::blend(std::size_t i, Rgbaf c, float coverage, Blend mode) {
  const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
  if (a <= 0) return;
  float* p = &px_[i];
  if (mode == Blend::Add) {
    p[0] = std::min(1.0f, p[0] + c.r * a);
    p[1] = std::min(1.0f, p[1] + c.g * a);
    p[2] = std::min(1.0f, p[2] + c.b * a);
    // Light raises alpha by only half its strength, so a glow on a clear canvas stays more
    // see-through than paint. Colour may then exceed alpha, which the clamp in rgba8 absorbs.
    p[3] = std::min(1.0f, p[3] + a * 0.5f);
    return;
  }
  p[0] = c.r * a + p[0] * (1 - a);
  p[1] = c.g * a + p[1] * (1 - a);
  p[2] = c.b * a + p[2] * (1 - a);
  p[3] = a + p[3] * (1 - a);
}

void ArtCanvas::fill(const Sdf& shape, const Paint& paint, float featherPx, float opacity, Blend mode) {
  const float f = std::max(1.0f, featherPx);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Vec2 p = toUnits(x, y);
      const float d = shape(p) * ppu_;  // pixels
      // From half a feather outside the edge the coverage is zero, so the paint function is not
      // called there.
      if (d >= f / 2) continue;
      // The edge is centred on distance 0, where both forms give 0.5. Plain antialiasing is a ramp
      // one pixel wide: a centre 0.25 pixels inside has d = -0.25 and coverage 0.75.
      const float cov = f <= 1 ? std::clamp(0.5f - d, 0.0f, 1.0f) : smoothstep(f / 2, -f / 2, d);
      blend((static_cast<std::size_t>(y) * width_ + x) * 4, paint(p), cov * opacity, mode);
    }
}

void ArtCanvas::fill(const Sdf& shape, Rgbaf colour, float featherPx, float opacity, Blend mode) {
  fill(shape, [colour](Vec2) { return colour; }, featherPx, opacity, mode);
}

void ArtCanvas::clip(const Sdf& shape, float featherPx) {
  const float f = std::max(1.0f, featherPx);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float d = shape(toUnits(x, y)) * ppu_;
      const float keep = f <= 1 ? std::clamp(0.5f - d, 0.0f, 1.0f) : smoothstep(f / 2, -f / 2, d);
      float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
      // Scaling all four premultiplied channels together fades the pixel without shifting its
      // colour. Unlike fill, pixels far outside cannot be skipped, as they must become zero.
      for (int k = 0; k < 4; ++k) p[k] *= keep;
    }
}

void ArtCanvas::draw(const ArtCanvas& top, float opacity, Blend mode) {
  // Pixels are paired by index, so a canvas of another size is ignored without an error.
  if (top.width_ != width_ || top.height_ != height_) return;
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    const float a = top.px_[i + 3];
    if (a <= 0) continue;
    // Back to straight colour, since blend multiplies by alpha again; without this, soft edges
    // would darken.
    const Rgbaf c{top.px_[i] / a, top.px_[i + 1] / a, top.px_[i + 2] / a, a};
    blend(i, c, opacity, mode);
  }
}

void ArtCanvas::blur(float radiusPx) {
  // Half-width of one box. A radius of 16 gives 16 / 1.7 = 9.4, so r = 9 and a window of 19
  // pixels. The minimum of 1 means even radius 0 softens a little.
  const int r = std::max(1, static_cast<int>(std::lround(radiusPx / 1.7f)));
  std::vector<float> tmp(px_.size());
  auto pass = [&](bool horizontal) {
    const int n = horizontal ? width_ : height_, lines = horizontal ? height_ : width_;
    for (int l = 0; l < lines; ++l) {
      auto idx = [&](int i) {
        // Past the border the edge pixel repeats, so the window always has 2r + 1 samples.
        const int c = std::clamp(i, 0, n - 1);
        return horizontal ? (static_cast<std::size_t>(l) * width_ + c) * 4 : (static_cast<std::size_t>(c) * width_ + l) * 4;
      };
      float sum[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i)
        for (int k = 0; k < 4; ++k) sum[k] += px_[idx(i) + k];
      for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) tmp[idx(i) + k] = sum[k] / static_cast<float>(2 * r + 1);
        // Slides the window one pixel, adding the entering sample and dropping the leaving one, so
        // the cost per pixel does not grow with the radius. Reads must come from px_ while results
        // go to tmp.
        for (int k = 0; k < 4; ++k) sum[k] += px_[idx(i + r + 1) + k] - px_[idx(i - r) + k];
      }
    }
    px_.swap(tmp);
  };
  for (int i = 0; i < 3; ++i) {
    pass(true);
    pass(false);
  }
}

void ArtCanvas::dither(float amount, std::uint32_t seed) {
  // Zero would stay zero through the shifts and give no variation, so it is replaced.
  std::uint32_t s = seed ? seed : 1;
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // One offset from -amount/2 to +amount/2, scaled by alpha, is shared by the three channels.
    // Clamping to alpha below keeps the colour valid as premultiplied.
    const float n = (static_cast<float>(s >> 8) / static_cast<float>(1u << 24) - 0.5f) * amount * px_[i + 3];
    for (int k = 0; k < 3; ++k) px_[i + k] = std::clamp(px_[i + k] + n, 0.0f, px_[i + 3]);
  }
}

Rgbaf ArtCanvas::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  if (p[3] <= 0) return {};
  return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

std::vector<std::uint8_t> ArtCanvas::rgba8() const {
  std::vector<std::uint8_t> out(px_.size());
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    const float a = px_[i + 3];
    for (int k = 0; k < 3; ++k) out[i + k] = a > 0 ? byte(px_[i + k] / a) : 0;
    out[i + 3] = byte(a);
  }
  return out;
}

bool ArtCanvas::savePng(const std::string& path) const { return engine::writePng(path, width_, height_, rgba8()); }

// ---- distances ------------------------------------------------------------------------------------

float sdCircle(Vec2 p, Vec2 c, float r) { return len(p - c) - r; }

float sdRoundBox(Vec2 p, Vec2 c, Vec2 half, float rb, float rt) {
  const Vec2 q0 = p - c;
  const float r = q0.y < 0 ? rb : rt;
  // Shrinks the box by the corner radius, then the final `- r` grows it back, which rounds the
  // corners.
  const Vec2 q{std::abs(q0.x) - half.x + r, std::abs(q0.y) - half.y + r};
  const Vec2 m{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
  return len(m) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float sdSegment(Vec2 p, Vec2 a, Vec2 b, float w) {
  const Vec2 pa = p - a, ba = b - a;
  const float bb = dot(ba, ba);
  // Clamping to the ends gives round caps. When both ends coincide, h is 0 and the shape is a
  // circle.
  const float h = bb > 0 ? std::clamp(dot(pa, ba) / bb, 0.0f, 1.0f) : 0.0f;
  return len(pa - ba * h) - w;
}

float sdPolygon(Vec2 p, const std::vector<Vec2>& v) {
  const std::size_t n = v.size();
  // Fewer than three corners enclose nothing; the huge distance makes fill paint nothing.
  if (n < 3) return 1e9f;
  // `d` stays squared until the return, so one root is enough. The sign comes from counting edge
  // crossings, so corners may run in either direction.
  float d = dot(p - v[0], p - v[0]);
  bool inside = false;
  for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
    const Vec2 e = v[j] - v[i], w = p - v[i];
    const float t = std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
    const Vec2 b = w - e * t;
    d = std::min(d, dot(b, b));
    // Crossing test for the inside.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

float sdArc(Vec2 p, Vec2 c, float radius, float from, float to, float w) {
  const Vec2 q = p - c;
  const float a = std::atan2(q.y, q.x);
  const float twoPi = 6.28318531f;
  auto norm = [&](float x) {
    while (x < 0) x += twoPi;
    while (x >= twoPi) x -= twoPi;
    return x;
  };
  const float span = norm(to - from);
  // Angles are measured from `from`, so the arc may cross the atan2 seam. For 3.55 to 4.3 the span
  // is 0.75; a point at -2.3 wraps to 0.43 and lies on the arc. Other points take the nearer end,
  // giving round caps.
  if (norm(a - from) <= span) return std::abs(len(q) - radius) - w;
  const Vec2 e0{c.x + radius * std::cos(from), c.y + radius * std::sin(from)};
  const Vec2 e1{c.x + radius * std::cos(to), c.y + radius * std::sin(to)};
  return std::min(len(p - e0), len(p - e1)) - w;
}

float sdStar4(Vec2 p, Vec2 c, float r, float waist) {
  const Vec2 q{std::abs(p.x - c.x), std::abs(p.y - c.y)};
  // Arms along the axes: each a thin rhombus from the centre to the tip.
  const float a1 = sdPolygon(q, {{0, -waist}, {r, 0}, {0, waist}, {-r, 0}});
  const float a2 = sdPolygon(q, {{-waist, 0}, {0, -r}, {waist, 0}, {0, r}});
  return std::min(a1, a2);
}

float smoothUnion(float a, float b, float k) {
  const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.0f, 1.0f);
  // When the inputs differ by k or more this is the plain minimum. At equal inputs it is k/4
  // lower, so k = 0.3 fills the joint by 0.075. k must be above zero.
  return b + (a - b) * h - k * h * (1 - h);
}

}  // namespace tools
