#include "game/board/colour_symbols.h"

#include <algorithm>
#include <cmath>

namespace game::symbols {

int indexOf(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view nameOf(int index) {
  return index >= 0 && static_cast<std::size_t>(index) < kNames.size() ? kNames[static_cast<std::size_t>(index)] : "";
}

const char* namesList() {
  return "circle, square, triangle, diamond, star, plus, cross, ring, heart, moon, bars, dots, flower, hourglass";
}

namespace {
float linear(float c) {
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float luminance(const engine::Color& c) { return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b); }
}  // namespace

float contrast(const engine::Color& a, const engine::Color& b) {
  const float la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Ink inkFor(const engine::Color& layer) {
  return contrast(layer, kLightInk) >= contrast(layer, kDarkInk) ? Ink::Light : Ink::Dark;
}

namespace {
// How much of the inner room's width the glass rounds off at each bottom corner (taken as a cut corner),
// and how much of the room left around its middle a symbol may fill.
constexpr float kBottomRounding = 0.3f;
constexpr float kFit = 0.8f;

using engine::Vec2;
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// A convex polygon of at most kMost corners.
struct Polygon {
  static constexpr int kMost = 10;
  std::array<Vec2, kMost> p{};
  int n = 0;
};

// The part of `in` on the side of the level y = `at` that `keepAbove` names.
Polygon clipLevel(const Polygon& in, float at, bool keepAbove) {
  Polygon out;
  const auto inside = [&](Vec2 v) { return keepAbove ? v.y >= at : v.y <= at; };
  for (int i = 0; i < in.n; ++i) {
    const Vec2 a = in.p[static_cast<std::size_t>(i)], b = in.p[static_cast<std::size_t>((i + 1) % in.n)];
    const bool ia = inside(a), ib = inside(b);
    if (ia && out.n < Polygon::kMost) out.p[static_cast<std::size_t>(out.n++)] = a;
    if (ia != ib && out.n < Polygon::kMost) {
      const float t = (at - a.y) / (b.y - a.y);
      out.p[static_cast<std::size_t>(out.n++)] = {a.x + (b.x - a.x) * t, at};
    }
  }
  return out;
}
}  // namespace

Placement place(const QuadAxes& quad, float fill, float sarm, int slot) {
  if (slot < 0 || slot > 3) return {};
  if (!(sarm > 0)) sarm = 1;  // as the shader takes an unset multiplier
  const float lo = 0.25f * static_cast<float>(slot);
  const float hi = std::min(0.25f * static_cast<float>(slot + 1), fill);
  if (!(hi > lo)) return {};

  // The inner room, its bottom corners cut, from the quad's centre (corners as fractions of the quad).
  const float width = std::sqrt(quad.across.x * quad.across.x + quad.across.y * quad.across.y);
  const float rise = kBottomRounding * width;  // up the wall, in quad heights (the height is 1)
  const Vec2 corners[6] = {{0, rise}, {0, 1}, {1, 1}, {1, rise}, {1 - kBottomRounding, 0}, {kBottomRounding, 0}};
  Polygon room;
  for (const Vec2 f : corners) room.p[static_cast<std::size_t>(room.n++)] = quad.across * (f.x - 0.5f) + quad.up * (f.y - 0.5f);

  // The layer's band: level coordinate l = 0.5 + sarm * y between lo and hi.
  const Polygon band = clipLevel(clipLevel(room, (lo - 0.5f) / sarm, true), (hi - 0.5f) / sarm, false);
  if (band.n < 3) return {};
  float area = 0;
  Vec2 centre{};
  for (int i = 0; i < band.n; ++i) {
    const Vec2 a = band.p[static_cast<std::size_t>(i)], b = band.p[static_cast<std::size_t>((i + 1) % band.n)];
    const float k = cross(a, b);
    area += k;
    centre = centre + (a + b) * k;
  }
  if (std::abs(area) < 1e-7f) return {};
  centre = centre * (1.0f / (3.0f * area));
  // The room around the middle: its distance to the nearest side (the band is convex, so the middle is
  // inside it).
  float room2 = 1e9f;
  for (int i = 0; i < band.n; ++i) {
    const Vec2 a = band.p[static_cast<std::size_t>(i)], b = band.p[static_cast<std::size_t>((i + 1) % band.n)];
    const Vec2 e = b - a;
    const float len = std::sqrt(e.x * e.x + e.y * e.y);
    if (len < 1e-7f) continue;
    room2 = std::min(room2, std::abs(cross(e, centre - a)) / len);
  }
  const float radius = std::min(kMaxRadius, kFit * room2);
  if (radius < kMinRadius) return {};
  return {centre.x, centre.y, radius};
}

}  // namespace game::symbols
