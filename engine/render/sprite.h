#pragma once
// A sprite: a rectangle of a texture placed in world units. The rectangle is in texture pixels (origin
// top left, y down, like the texture); the pivot is the point of the rectangle that sits on the
// owner's position, as fractions from its bottom-left corner ((0.5, 0.5) = centre, (0.5, 0) = bottom
// middle); pixelsPerUnit converts pixels to world units.
#include <memory>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect{};
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;

  // The whole texture as one sprite.
  static Sprite whole(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

  explicit operator bool() const { return texture != nullptr; }
  // Size in world units (before the owner's scale).
  Vec2 size() const;
  // Local corners (bottom-left, bottom-right, top-right, top-left) relative to the pivot, world units.
  Vec2 localMin() const;
  Vec2 localMax() const;

  // A new texture holding a copy of this sprite's own rectangle of pixels (position and size truncated
  // to whole pixels), applied and ready to draw; null for an empty sprite or a rectangle under a pixel.
  std::shared_ptr<Texture> copyPixels() const;
};

}  // namespace engine
