#pragma once
// The tube slot layout: chooses the slot grid's column count and cell size from the number of tubes,
// and moves the booster panel (the game controller's toolZone) down when a third row is needed.
//
// Defaults (SetDefaultUI): cells 125 x 550, panel at y -600. The column rule for n tubes:
//   n >= 11: 6 columns; from 13 on also cells 125 x 480 and the panel at y -800;
//   6..10:   ceil(n / 2) clamped to 4..5 columns (4 for 6-8, 5 for 9-10);
//   n <= 5:  the column count is left as it is (initially the scene's).
// Only the vertical coordinate of the panel's anchored position is written.
//
// Three rows of tubes leave too little room above the top row for a tube pouring into it (its far rim
// reaches into the top bars) and below the bottom row for the boosters: a board of more than 12 tubes
// takes `largeBoardRoom` (the tubes drawn smaller, the rows closer and lower), the others
// `defaultRoom`, where the scene gives them. A board holds at most kMostTubes (three rows of six).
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
  // Low enough for three rows above it, high enough for its captions to stay clear of the ad banner.
  static constexpr float kLargeBoardPanelY = -755;
  static constexpr int32_t kMostTubes = 18;

  // How much room the board takes: the tubes' scale, the rows' vertical spacing and the grid's height
  // (the vertical anchored position of the slot container).
  struct Room {
    float tubeScale = 1;
    float spacingY = 0;
    float gridY = 0;
  };

  engine::GridLayoutGroup* grid = nullptr;  // configured: the slot container's grid
  engine::GameObject* tubes = nullptr;      // configured, optional: the tubes' parent, which is scaled
  std::optional<Room> defaultRoom;          // configured, optional
  std::optional<Room> largeBoardRoom;       // configured, optional

  // The column rule's choice for `tubeCount` tubes; none when the count is to be left as it is.
  // The preview cards apply the same choice to their grids.
  static std::optional<int32_t> columnsFor(int32_t tubeCount);

  // Default cell size and panel position.
  void SetDefaultUI();
  // Before the level's tubes are created: defaults, then the column rule for the level's tubes
  // (filled, empty and the extra tubes of this mode).
  void startUp();
  // Before `extraTubeCount` more tubes are created: defaults, then the column rule for the new total
  // (the tubes on the board, those made this frame that join it at the frame's end, and the new ones).
  void prepare(int32_t extraTubeCount);

  void awake() override;

 private:
  void applyColumnRule(int32_t tubeCount);
  void setPanelY(float y);
  void applyRoom(const std::optional<Room>& room);
};

}  // namespace game
