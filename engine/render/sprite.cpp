#include "engine/render/sprite.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

Sprite Sprite::whole(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
  Sprite s;
  // Must read the size before the texture is moved from below; a null texture leaves the rectangle
  // empty.
  if (texture) s.rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  s.texture = std::move(texture);
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

Vec2 Sprite::size() const {
  // A zero or negative scale falls back to 100, which also avoids dividing by zero.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return {rect.width / ppu, rect.height / ppu};
}

Vec2 Sprite::localMin() const {
  const Vec2 s = size();
  // With 200x100 pixels at 100 per unit and pivot (0.5, 0), the size is (2, 1), so this gives (-1,
  // 0) and localMax gives (1, 1).
  return {-pivot.x * s.x, -pivot.y * s.y};
}

Vec2 Sprite::localMax() const {
  const Vec2 s = size();
  return {(1 - pivot.x) * s.x, (1 - pivot.y) * s.y};
}

std::shared_ptr<Texture> Sprite::copyPixels() const {
  if (!texture) return nullptr;
  const int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
  if (w <= 0 || h <= 0) return nullptr;
  // Made when first read or uploaded (and again after being let go), from the source's pixels; the block
  // keeps its size, and whatever of it lies outside the texture stays transparent.
  auto copy = std::make_shared<Texture>(w, h, std::string(),
                                        [source = texture, x = static_cast<int>(rect.x), y = static_cast<int>(rect.y), w,
                                         h](std::vector<std::uint8_t>& rgba) {
                                          std::vector<std::uint8_t> block;
                                          if (source->readBlock(x, y, w, h, block)) rgba = std::move(block);
                                        });
  copy->filter = texture->filter;
  copy->apply();
  return copy;
}

}  // namespace engine
