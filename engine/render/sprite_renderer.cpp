/*
 * Writes the sprite's quad with the passed alpha multiplied into its colour, or nothing once that
 * reaches zero.
 */
#include "engine/render/sprite_renderer.h"

namespace engine {

void SpriteRenderer::writeQuads(QuadSink& out, float alpha) const {
  Color c = color;
  c.a *= alpha;
  if (c.a <= 0) return;
  out.sprite(Affine2::of(transform()), sprite, c, flipX, flipY);
}

}  // namespace engine
