/*
 * Copies the colours of a tube record onto the miniature's layer images, pairing them by index up
 * to the shorter list.
 */
#include "game/board/tube_display.h"

namespace game {

void TubeDisplay::startUp(const TubeData* data) {
  tubeData = data;
  if (!data) return;
  for (std::size_t i = 0; i < data->colorDatas.size() && i < colorImages.size(); ++i) {
    engine::ImageLayer* image = colorImages[i];
    // A layer without an image or a colour is skipped, and those above it keep their index.
    if (!image || !data->colorDatas[i]) continue;
    image->enabled = true;
    image->color = data->colorDatas[i]->color;
  }
}

}  // namespace game
