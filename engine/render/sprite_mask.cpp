/*
 * Writes the mask's sprite quad, ignoring the alpha passed in.
 */
#include "engine/render/sprite_mask.h"

namespace engine {

void SpriteMask::writeQuads(QuadSink& out, float) const {
  out.sprite(Affine2::of(transform()), sprite, {1, 1, 1, alphaCutoff});
}

}  // namespace engine
