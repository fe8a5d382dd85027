#pragma once
// Draws a sprite at its owner's transform, tinted by `color` (and by the AlphaGroups above it).
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Drawable {
 public:
  Sprite sprite;
  Color color{1, 1, 1, 1};
  bool flipX = false;
  bool flipY = false;

  const Texture* drawTexture() const override { return sprite.texture.get(); }
  void writeQuads(QuadSink& out, float alpha) const override;
};

}  // namespace engine
