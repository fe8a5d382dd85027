#pragma once
// Draws a polyline of given width through `positions` (world positions, or the owner's local space
// when useWorldSpace is off). Width and colour run linearly from the start to the end of the line.
// The texture, if any, is stretched once along the line (u) and across it (v); without one the line is
// plain colour.
#include <memory>
#include <vector>

#include "engine/render/drawable.h"
#include "engine/render/texture.h"

namespace engine {

class LineRenderer : public Drawable {
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  std::shared_ptr<Texture> texture;

  void setPosition(std::size_t i, Vec3 p) {
    if (i < positions.size()) positions[i] = p;
  }

  const Texture* drawTexture() const override { return texture.get(); }
  void writeQuads(QuadSink& out, float alpha) const override;
};

}  // namespace engine
