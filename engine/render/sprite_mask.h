#pragma once
// A sprite mask: its sprite's shape (pixels whose alpha is above `alphaCutoff`) is where drawables of
// its scope that ask for it (maskInteraction) may show. It draws nothing visible itself. By default
// it affects every such drawable of its scope; with a custom range only those whose sorting order lies
// in (backSortingOrder, frontSortingOrder].
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteMask : public Drawable {
 public:
  Sprite sprite;
  float alphaCutoff = 0.05f;
  bool isCustomRangeActive = false;
  int frontSortingOrder = 0;
  int backSortingOrder = 0;

  bool affects(int order) const {
    return !isCustomRangeActive || (order > backSortingOrder && order <= frontSortingOrder);
  }

  bool isMask() const override { return true; }
  const Texture* drawTexture() const override { return sprite.texture.get(); }
  // The mask's shape; the vertex alpha carries the cutoff to the mask shader.
  void writeQuads(QuadSink& out, float alpha) const override;
};

}  // namespace engine
