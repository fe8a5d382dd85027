#pragma once
// A drawing surface for baking the game's images: straight-alpha RGBA in floats, shapes given as
// signed distance functions (negative inside) in world units, antialiased, composited "over" or
// added as light. Coordinates: units from the canvas centre, y up, `pixelsPerUnit` pixels each, so the
// numbers match the sprite's size in the game.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace tools {

struct Rgbaf {
  float r = 0, g = 0, b = 0, a = 0;
};

// "#RRGGBB" with the given alpha; black when malformed.
Rgbaf hex(const char* text, float alpha = 1);
Rgbaf mix(Rgbaf a, Rgbaf b, float t);
Rgbaf withAlpha(Rgbaf c, float a);

using Sdf = std::function<float(engine::Vec2)>;
using Paint = std::function<Rgbaf(engine::Vec2)>;

enum class Blend { Over, Add };

class ArtCanvas {
 public:
  ArtCanvas(int width, int height, float pixelsPerUnit);

  int width() const { return width_; }
  int height() const { return height_; }
  float pixelsPerUnit() const { return ppu_; }
  // The centre of pixel (x, y) in units.
  engine::Vec2 toUnits(int x, int y) const;

  // Paints `paint` where `shape` < 0, with an edge `featherPx` pixels soft (1 = plain antialiasing),
  // times `opacity`.
  void fill(const Sdf& shape, const Paint& paint, float featherPx = 1, float opacity = 1, Blend blend = Blend::Over);
  void fill(const Sdf& shape, Rgbaf colour, float featherPx = 1, float opacity = 1, Blend blend = Blend::Over);
  // Everything outside `shape` becomes transparent (soft over `featherPx`).
  void clip(const Sdf& shape, float featherPx = 1);
  // Draws `top` over this canvas (same size).
  void draw(const ArtCanvas& top, float opacity = 1, Blend blend = Blend::Over);
  // A gaussian-like blur (three box passes) of `radiusPx`.
  void blur(float radiusPx);
  // A little noise in colour (not alpha), so gradients do not band; repeatable for a seed.
  void dither(float amount, std::uint32_t seed);

  Rgbaf at(int x, int y) const;
  std::vector<std::uint8_t> rgba8() const;
  bool savePng(const std::string& path) const;

 private:
  void blend(std::size_t i, Rgbaf c, float coverage, Blend mode);
  int width_, height_;
  float ppu_;
  std::vector<float> px_;  // premultiplied RGBA
};

// Signed distances, in units (negative inside).
float sdCircle(engine::Vec2 p, engine::Vec2 centre, float radius);
// A box with its bottom and top corners rounded by different radii.
float sdRoundBox(engine::Vec2 p, engine::Vec2 centre, engine::Vec2 halfSize, float bottomRadius, float topRadius);
float sdSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b, float halfWidth);
float sdPolygon(engine::Vec2 p, const std::vector<engine::Vec2>& corners);
// A stroke along a circle of `radius` from angle `from` counter-clockwise to `to` (radians).
float sdArc(engine::Vec2 p, engine::Vec2 centre, float radius, float from, float to, float halfWidth);
// A four-pointed star with arms of `radius`, `waist` wide at the centre.
float sdStar4(engine::Vec2 p, engine::Vec2 centre, float radius, float waist);
float smoothUnion(float a, float b, float k);
inline float unite(float a, float b) { return a < b ? a : b; }
inline float subtract(float a, float b) { return a > -b ? a : -b; }
inline float intersect(float a, float b) { return a > b ? a : b; }

float smoothstep(float e0, float e1, float x);

}  // namespace tools
