#include "engine/render/sprite.h"

namespace engine {

Sprite Sprite::whole(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
  Sprite s;
  if (texture) s.rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  s.texture = std::move(texture);
  s.pivot = pivot;
  s.pixelsPerUnit = pixelsPerUnit;
  return s;
}

Vec2 Sprite::size() const {
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return {rect.width / ppu, rect.height / ppu};
}

Vec2 Sprite::localMin() const {
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y};
}

Vec2 Sprite::localMax() const {
  const Vec2 s = size();
  return {(1 - pivot.x) * s.x, (1 - pivot.y) * s.y};
}

}  // namespace engine
