#pragma once
// The tube slot layout: chooses the slot grid's column count and cell size from the number of tubes,
// and moves the booster panel (`panel`) down when a third row is needed.
//
// Defaults (SetDefaultUI): cells 125 x 550, panel at y -600. The column rule for n tubes:
//   n >= 11: 6 columns; from 13 on also cells 125 x 480;
//   6..10:   ceil(n / 2) clamped to 4..5 columns (4 for 6-8, 5 for 9-10);
//   n <= 5:  the column count is left as it is (initially the scene's).
// A board of more than one row takes the panel lower, at y -755. Only the vertical coordinate of the
// panel's anchored position is written.
//
// The rows stand apart by a lane that holds a tube pouring into the row under it (upright over the
// receiver's row at the start of its tilt, its far rim up at the steepest point of its turn) and a tube
// rising out of that row; the top row has such a lane under the bars (or under the daily run's strip).
// Where the board's frame has no room for that at full size, the tubes are drawn smaller (roomFor).
// A board holds at most kMostTubes (three rows of six).
#include <cstdint>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class GridLayoutGroup;
class RectTransform;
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
  // Where the board may stand, in the grid's anchored coordinates (canvas units, y up): the upper edge
  // (under the bars), the same in the daily run (under its strip), and how far the bottom row keeps
  // above the booster panel's centre (its buttons and their badges).
  struct Frame {
    float top = 0;
    float dailyTop = 0;
    float aboveThePanel = 0;
  };
  // The lane a row needs above it (from its rims to the bottom of the row above, or to the frame's upper
  // edge), world units, for tubes drawn at `scale` (1 = full size): kLaneOfTube per unit of scale and
  // kLaneOfCaps for the caps and margins, which do not scale.
  static constexpr float kLaneOfTube = 3.99f;
  static constexpr float kLaneOfCaps = 0.36f;
  static constexpr float kTubeBody = 3.7f;  // a tube's body at full size, world units
  static float laneFor(float scale) { return kLaneOfTube * scale + kLaneOfCaps; }
  // The room of `rows` rows of cells `cellHeight` high between `top` and `bottom` (grid coordinates):
  // the largest scale up to 1 at which every row has its lane; the space left over goes evenly to the
  // lanes and under the bottom row.
  static Room roomFor(int32_t rows, float top, float bottom, float cellHeight);

  engine::GridLayoutGroup* grid = nullptr;  // configured: the slot container's grid
  engine::GameObject* tubes = nullptr;      // configured, optional: the tubes' parent, which is scaled
  std::optional<Frame> frame;               // configured, optional: without it the rows keep the grid's spacing
  // Configured, optional: a line at the frame's upper edge (in the grid's coordinates), moved with it.
  engine::RectTransform* ceiling = nullptr;
  engine::GameObject* panel = nullptr;      // configured, optional: the booster panel, moved with the board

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
  void applyRoom(const Room& room);
  void applyFrame(int32_t tubeCount);
};

}  // namespace game
