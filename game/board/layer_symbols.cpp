/*
 * Works out where each layer's symbol goes and hands that to the shader. setLayer stores one
 * signed code per slot; writeQuads measures the quad in the world, reads the liquid's material,
 * and recomputes placements and parameters when those inputs differ from the last draw, before the
 * base class writes the quad. The mutable members hold that memory between draws, which lets a
 * const draw refresh it.
 */
#include "game/board/layer_symbols.h"

#include <cmath>
#include <string_view>

#include "engine/core/camera.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"

namespace game {

namespace {
constexpr std::string_view kPlaceParams[4] = {"_P1", "_P2", "_P3", "_P4"};
}

void LayerSymbols::onEnable() {
  // Made the first time the symbols show: a board played without them has no material for them.
  if (!material) prepareMaterial();
  SpriteRenderer::onEnable();
}

void LayerSymbols::prepareMaterial() {
  material = engine::Assets::shared().newMaterial(kShader);
  // Every parameter is there from the start, so that setting them while drawing allocates nothing.
  material->setFloat("_FillAmount", 0);
  material->setFloat("_SARM", 1);
  material->setFloat("_PixelSize", 0.003f);
  for (std::string_view p : kPlaceParams) material->setColor(p, {});
}

void LayerSymbols::setLayer(int slot, int index, symbols::Ink ink) {
  if (slot < 0 || slot > 3) return;
  // An index outside kNames is stored as -1, so symbol() reports none for it.
  if (index < 0 || static_cast<std::size_t>(index) >= symbols::kNames.size()) index = -1;
  index_[static_cast<std::size_t>(slot)] = index;
  // The + 1 keeps 0 free for "no symbol": index 0 in dark ink gives -1, index 4 in the other ink
  // gives 5.
  const float shape = static_cast<float>(index + 1);
  code_[static_cast<std::size_t>(slot)] = index < 0 ? 0.0f : (ink == symbols::Ink::Dark ? -shape : shape);
}

void LayerSymbols::writeQuads(engine::QuadSink& out, float alpha) const {
  if (!sprite.texture || !material) return;
  // The quad as the vertex writer makes it: axes and height in the world.
  const engine::Affine2 m = engine::Affine2::of(transform());
  const engine::Vec2 lo = sprite.localMin(), hi = sprite.localMax();
  const float axisLen = std::sqrt(m.axisY.x * m.axisY.x + m.axisY.y * m.axisY.y);
  const float worldHeight = axisLen * (hi.y - lo.y);
  // A quad without height would divide by zero below; written this way round, the test also turns
  // away NaN.
  if (!(worldHeight > 1e-6f)) return;
  Inputs now;
  // Both axes are measured in quad heights: an untilted quad 2 wide and 4 high gives across 0.5
  // and up 1.
  now.quad.across = m.axisX * ((hi.x - lo.x) / worldHeight);
  now.quad.up = m.axisY * ((hi.y - lo.y) / worldHeight);
  const engine::Material* liquidMaterial = liquid ? liquid->material.get() : nullptr;
  now.fill = liquidMaterial ? liquidMaterial->getFloat("_FillAmount") : 0;
  now.sarm = liquidMaterial ? liquidMaterial->getFloat("_SARM") : 1;
  if (const engine::Camera* cam = engine::Camera::main()) {
    const float pixelsPerUnit = cam->viewport().height / cam->visibleHeight();
    // One screen pixel as a share of the quad's height: 100 pixels per unit and a height of 4 give
    // 0.0025.
    if (pixelsPerUnit > 0) now.pixel = 1 / (pixelsPerUnit * worldHeight);
  }
  now.code = code_;
  drawn_ = {now.fill, now.sarm, now.quad, m.apply({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}), worldHeight};
  if (!(now == last_)) {
    last_ = now;
    material->setFloat("_FillAmount", now.fill);
    material->setFloat("_SARM", now.sarm);
    material->setFloat("_PixelSize", now.pixel);
    for (int s = 0; s < 4; ++s) {
      const std::size_t i = static_cast<std::size_t>(s);
      placed_[i] = code_[i] != 0 ? symbols::place(now.quad, now.fill, now.sarm, s) : symbols::Placement{};
      material->setColor(kPlaceParams[i], {placed_[i].x, placed_[i].y, placed_[i].radius, placed_[i].radius > 0 ? code_[i] : 0});
    }
  }
  SpriteRenderer::writeQuads(out, alpha);
}

}  // namespace game
