#pragma once
// The tube slot layout: chooses the slot grid's column count and cell size from the number of tubes,
// and moves the booster panel (the game controller's toolZone) down when a third row is needed.
//
// Defaults (SetDefaultUI): cells 125 x 550, panel at y -600. The column rule for n tubes:
//   n >= 11: 6 columns; from 13 on also cells 125 x 480 and the panel at y -800;
//   6..10:   ceil(n / 2) clamped to 4..5 columns (4 for 6-8, 5 for 9-10);
//   n <= 5:  the column count is left as it is (initially the scene's).
// Only the vertical coordinate of the panel's anchored position is written.
#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GridLayoutGroup;
}

namespace game {

class TubePosUI : public engine::Component {
 public:
  static constexpr engine::Vec2 kDefaultCellSize{125, 550};
  static constexpr engine::Vec2 kLargeBoardCellSize{125, 480};
  static constexpr float kDefaultPanelY = -600;
  static constexpr float kLargeBoardPanelY = -800;

  engine::GridLayoutGroup* grid = nullptr;  // configured: the slot container's grid

  // The column rule's choice for `tubeCount` tubes; none when the count is to be left as it is.
  // The preview cards apply the same choice to their grids.
  static std::optional<int32_t> columnsFor(int32_t tubeCount);

  // Default cell size and panel position.
  void SetDefaultUI();
  // Before the level's tubes are created: defaults, then the column rule for the level's tubes
  // (filled, empty and the extra tubes of this mode).
  void startUp();
  // Before `extraTubeCount` more tubes are created: defaults, then the column rule for the new total.
  void prepare(int32_t extraTubeCount);

  void awake() override;

 private:
  void applyColumnRule(int32_t tubeCount);
  void setPanelY(float y);
};

}  // namespace game
