#pragma once
// The tube slots: places the slot objects under the slot container.
#include "engine/core/object.h"

namespace game {

class TubePosUI : public engine::Component {
 public:
  // Spacing of the provisional row layout, world units.
  float cellWidth = 1.9f;
  float cellHeight = 4.6f;
  int maxColumns = 6;

  // Prepares the slot layout before the level's tubes are created.
  void startUp();
  void update() override;
  // Lays out the active slots now.
  void layoutSlots();
};

}  // namespace game
