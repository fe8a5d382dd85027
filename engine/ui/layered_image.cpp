#include "engine/ui/layered_image.h"

#include "engine/render/texture.h"
#include "engine/ui/ui_quads.h"

namespace engine {

const Texture* LayeredImage::drawTexture() const { return sheet.get(); }

void LayeredImage::writeQuads(QuadSink& out, float alpha) const {
  const std::size_t n = layerCount();
  if (n == 0) return;
  Vec2 o, ax, ay;
  Rect r;
  if (!worldRect(links_.complete(*this), o, ax, ay, r) || r.width <= 0 || r.height <= 0) return;
  for (std::size_t i = 0; i < n; ++i) {
    const ImageLayer& l = layers[i];
    if (!l.enabled) continue;
    const Shape& s = (*shapes)[i];
    // The picture spans the whole rectangle; the layer shows the part of it under its area (v grows
    // downwards in the texture while area y grows upwards).
    const float u0 = s.picture.x + s.picture.width * s.area.x;
    const float u1 = s.picture.x + s.picture.width * (s.area.x + s.area.width);
    const float vTop = s.picture.y + s.picture.height * (1 - (s.area.y + s.area.height));
    const float vBottom = s.picture.y + s.picture.height * (1 - s.area.y);
    Color c = l.color;
    c.a *= alpha;
    quad(out, o + ax * s.area.x + ay * s.area.y, ax * s.area.width, ay * s.area.height, u0, vTop, u1, vBottom, c);
  }
}

}  // namespace engine
