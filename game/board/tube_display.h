#pragma once
// One miniature tube of a level preview: colours its layer images from a tube record, bottom first.
// Layers the record does not fill stay as the template made them (hidden). Nothing else changes: no
// covers, no pouring, no taps.
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/layered_image.h"
#include "game/board/catalogues.h"

namespace game {

class TubeDisplay : public engine::Component {
 public:
  const TubeData* tubeData = nullptr;
  std::vector<engine::ImageLayer*> colorImages;  // template: one per layer, bottom first

  void startUp(const TubeData* data);
};

}  // namespace game
