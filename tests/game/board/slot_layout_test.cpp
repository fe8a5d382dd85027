// The slot grid on its own: the board's grid arrangement (a short last line aligned on its own) and the
// column rule of TubePosUI with the booster panel.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/game_controller.h"
#include "game/board/my_grid_layout_group.h"
#include "game/board/tube_pos_ui.h"
#include "game/progress/ui_tool_zone.h"

namespace {

using engine::ChildAlignment;
using engine::GridAxis;
using engine::GridConstraint;
using engine::GridCorner;
using engine::Vec2;

// A canvas holding a 1000 x 1000 container with the board's grid: cells 100 x 100, spacing 20 x 10.
struct Board {
  // Constraint, alignment and spacing set here are only a starting point: PlacesEverySlot
  // overrides the constraint, its count, the corner, the axis and the alignment for each case. The
  // cell size, the spacing and the container size stay as set, and the expected offsets in the
  // case table are computed from them, so changing one means recomputing the table.
  Board() {
    w.createObject("Main Camera")->addComponent<engine::Camera>();
    engine::GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* gridObj = w.createObject("TubePosGrid", canvas);
    box = gridObj->addComponent<engine::RectTransform>();
    box->setSizeDelta({1000, 1000});
    grid = gridObj->addComponent<game::MyGridLayoutGroup>();
    grid->setCellSize({100, 100});
    grid->setSpacing({20, 10});
    grid->setChildAlignment(ChildAlignment::MiddleCenter);
    grid->setConstraint(GridConstraint::FixedColumnCount);
  }
  // Slots are made as children of the grid object in index order, so cells[i] is also the i-th
  // child and lines up with the i-th expected position. Their places mean nothing until the world
  // has been stepped.
  void slots(int n) {
    for (int i = 0; i < n; ++i)
      cells.push_back(w.createObject("TubeSlot", &box->gameObject())->addComponent<engine::RectTransform>());
  }
  // A slot's left and top edges, from the container's left and top edges.
  Vec2 at(std::size_t i) const {
    // Canvas rects have their origin at the lower left with y growing upwards, so the vertical
    // offset is the difference of the two top edges. A 100 high slot whose bottom is 450 above the
    // container's bottom has its top at 550, which gives 1000 - 550 = 450.
    const engine::Rect c = box->canvasRect(), r = cells.at(i)->canvasRect();
    return {r.x - c.x, (c.y + c.height) - (r.y + r.height)};
  }

  // The pointers below refer to components created in this world and are valid only while it
  // lives.
  engine::World w;
  engine::RectTransform* box = nullptr;
  game::MyGridLayoutGroup* grid = nullptr;
  std::vector<engine::RectTransform*> cells;
};

// Cases are filled in by position, so the field order must match the rows of the table.
struct ArrangeCase {
  const char* name;
  int n;
  GridConstraint constraint;
  // Columns or rows, depending on the constraint. It is a limit rather than the size of the block:
  // three slots with a count of 5 are centred as three columns, from 510 - 180 = 330.
  int count;
  GridCorner corner;
  GridAxis axis;
  ChildAlignment alignment;
  std::vector<Vec2> cells;  // left, top of each slot in child order
};

class Arrangement : public ::testing::TestWithParam<ArrangeCase> {};

TEST_P(Arrangement, PlacesEverySlot) {
  const ArrangeCase& c = GetParam();
  Board b;
  b.grid->setConstraint(c.constraint);
  b.grid->setConstraintCount(c.count);
  b.grid->setStartCorner(c.corner);
  b.grid->setStartAxis(c.axis);
  b.grid->setChildAlignment(c.alignment);
  b.slots(c.n);
  // All settings and slots go in first, and one frame then lays them out before any position is
  // read.
  b.w.step(1.0 / 60);
  // This has to stop the test on a mismatch: the loop runs over the expected cells, so a longer
  // list would make at() throw and a shorter one would leave slots unchecked.
  ASSERT_EQ(c.cells.size(), static_cast<std::size_t>(c.n));
  for (std::size_t i = 0; i < c.cells.size(); ++i) {
    EXPECT_NEAR(b.at(i).x, c.cells[i].x, 1e-3f) << "slot " << i;
    EXPECT_NEAR(b.at(i).y, c.cells[i].y, 1e-3f) << "slot " << i;
    EXPECT_EQ(b.cells[i]->size(), (Vec2{100, 100}));
  }
}

// Offsets in the 1000 x 1000 container: a block of U columns starts at 510 - 60 U, of V rows at 505 - 55 V;
// cells are 120 apart across and 110 down.
constexpr auto kCols = GridConstraint::FixedColumnCount;
constexpr auto kRows = GridConstraint::FixedRowCount;
constexpr auto kUL = GridCorner::UpperLeft;
// Column c lands at U - 1 - c, counted from the line's own start. For seven slots in five columns
// the last row starts at 390, so its first slot sits at 390 + 4 * 120 = 870 and the second at 750.
constexpr auto kUR = GridCorner::UpperRight;
// Lower corners flip the rows: the first row takes the bottom offset 505 and the short last row
// goes above it at 395.
constexpr auto kLL = GridCorner::LowerLeft;
constexpr auto kLR = GridCorner::LowerRight;
constexpr auto kRowsFirst = GridAxis::Horizontal;
// With seven slots and five columns, each column takes 7 / 5 rounded up, which is 2, so just four
// columns are filled. The block is centred on those four, from 510 - 240 = 270, and the lone last
// slot is centred vertically at 505 - 55 = 450.
constexpr auto kColumnsFirst = GridAxis::Vertical;
constexpr auto kCentre = ChildAlignment::MiddleCenter;
// The short last line uses the same formula with its own cell count. Seven slots in five columns
// start at 510 - 300 = 210 and 505 - 110 = 395, while the two left over start at 510 - 120 = 390,
// one row down at 505. With LowerRight alignment each line ends at the container's edge instead:
// 1000 - 580 = 420 for the full row and 1000 - 220 = 780 for the short one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arrangement,
    ::testing::Values(
        ArrangeCase{"ThreeInOneCentredRow", 3, kCols, 5, kUL, kRowsFirst, kCentre, {{330, 450}, {450, 450}, {570, 450}}},
        ArrangeCase{"SixInFourColumns", 6, kCols, 4, kUL, kRowsFirst, kCentre,
                    {{270, 395}, {390, 395}, {510, 395}, {630, 395}, {390, 505}, {510, 505}}},
        ArrangeCase{"SevenInFiveColumns", 7, kCols, 5, kUL, kRowsFirst, kCentre,
                    {{210, 395}, {330, 395}, {450, 395}, {570, 395}, {690, 395}, {390, 505}, {510, 505}}},
        ArrangeCase{"NineInFiveColumns", 9, kCols, 5, kUL, kRowsFirst, kCentre,
                    {{210, 395}, {330, 395}, {450, 395}, {570, 395}, {690, 395},
                     {270, 505}, {390, 505}, {510, 505}, {630, 505}}},
        ArrangeCase{"ElevenInSixColumns", 11, kCols, 6, kUL, kRowsFirst, kCentre,
                    {{150, 395}, {270, 395}, {390, 395}, {510, 395}, {630, 395}, {750, 395},
                     {210, 505}, {330, 505}, {450, 505}, {570, 505}, {690, 505}}},
        ArrangeCase{"TwelveFillTwoRows", 12, kCols, 6, kUL, kRowsFirst, kCentre,
                    {{150, 395}, {270, 395}, {390, 395}, {510, 395}, {630, 395}, {750, 395},
                     {150, 505}, {270, 505}, {390, 505}, {510, 505}, {630, 505}, {750, 505}}},
        ArrangeCase{"ThirteenInThreeRows", 13, kCols, 6, kUL, kRowsFirst, kCentre,
                    {{150, 340}, {270, 340}, {390, 340}, {510, 340}, {630, 340}, {750, 340},
                     {150, 450}, {270, 450}, {390, 450}, {510, 450}, {630, 450}, {750, 450}, {450, 560}}},
        // Mirrored corners count across the whole block, so a short last row ends up U - g cells to the
        // right of where a row aligned on its own would be.
        ArrangeCase{"UpperRightCorner", 7, kCols, 5, kUR, kRowsFirst, kCentre,
                    {{690, 395}, {570, 395}, {450, 395}, {330, 395}, {210, 395}, {870, 505}, {750, 505}}},
        ArrangeCase{"LowerLeftCorner", 7, kCols, 5, kLL, kRowsFirst, kCentre,
                    {{210, 505}, {330, 505}, {450, 505}, {570, 505}, {690, 505}, {390, 395}, {510, 395}}},
        ArrangeCase{"LowerRightCorner", 7, kCols, 5, kLR, kRowsFirst, kCentre,
                    {{690, 505}, {570, 505}, {450, 505}, {330, 505}, {210, 505}, {870, 395}, {750, 395}}},
        ArrangeCase{"LowerRightAlignment", 7, kCols, 5, kUL, kRowsFirst, ChildAlignment::LowerRight,
                    {{420, 790}, {540, 790}, {660, 790}, {780, 790}, {900, 790}, {780, 900}, {900, 900}}},
        // Columns first: the last column is the line centred on its own.
        ArrangeCase{"ColumnsFirstInFiveColumns", 7, kCols, 5, kUL, kColumnsFirst, kCentre,
                    {{270, 395}, {270, 505}, {390, 395}, {390, 505}, {510, 395}, {510, 505}, {630, 450}}},
        ArrangeCase{"ColumnsFirstInThreeRows", 7, kRows, 3, kUL, kColumnsFirst, kCentre,
                    {{330, 340}, {330, 450}, {330, 560}, {450, 340}, {450, 450}, {450, 560}, {570, 450}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the column rule ----------------------------------------------------------------------------------

// A game controller (never started) with the slot grid and the booster panel of the level scene.
struct Controller {
  Controller() {
    engine::GameObject* canvas = w.createObject("Canvas");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* panelObj = w.createObject("ToolZone", canvas);
    panel = panelObj->addComponent<engine::RectTransform>();
    panel->setAnchoredPosition({33, 0});
    auto* toolZone = panelObj->addComponent<game::UIToolZone>();
    gc = w.createObject("GameController")->addComponent<game::GameController>();
    gc->toolZone = toolZone;
    gc->levelData = &level;
    // Built as a scene builds it: the creation hooks run once the references are wired.
    w.instantiate([this, panelObj](engine::World& world, engine::GameObject* parent) {
      engine::GameObject* gridObj = world.createObject("TubePosGrid", parent);
      gridObj->addComponent<engine::RectTransform>();
      grid = gridObj->addComponent<game::MyGridLayoutGroup>();
      grid->setConstraint(GridConstraint::FixedColumnCount);
      grid->setConstraintCount(kSceneColumns);
      grid->setCellSize({10, 10});
      posUI = gridObj->addComponent<game::TubePosUI>();
      posUI->grid = grid;
      posUI->panel = panelObj;
      return gridObj;
    }, canvas);
  }
  static constexpr int kSceneColumns = 3;

  engine::World w;
  game::LevelData level;
  game::GameController* gc = nullptr;
  engine::RectTransform* panel = nullptr;
  game::MyGridLayoutGroup* grid = nullptr;
  game::TubePosUI* posUI = nullptr;
};

struct RuleCase {
  int n;
  int columns;  // 0: the scene's count is kept
  float cellHeight, panelY;
};

// Both tests below run over the same table, so the two ways of reaching n tubes must give the same
// result.
class ColumnRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ColumnRule, AtStartUpCountsFilledEmptyAndExtraTubes) {
  const RuleCase& c = GetParam();
  Controller s;
  // n tubes: all filled but (up to) one empty and one extra.
  const int extra = c.n >= 3 ? 1 : 0, empty = c.n >= 2 ? 1 : 0;
  // For n = 13 this gives 11 filled, one empty and one extra. At least one filled tube remains
  // even for n = 1, so the size never goes negative.
  s.level.tubeDatas.resize(static_cast<std::size_t>(c.n - extra - empty));
  s.level.empetyTubeCount = empty;
  s.gc->extraTubeCount = extra;
  s.posUI->startUp();
  EXPECT_EQ(s.grid->constraintCount(), c.columns ? c.columns : Controller::kSceneColumns);
  EXPECT_EQ(s.grid->cellSize(), (Vec2{125, c.cellHeight}));
  EXPECT_EQ(s.panel->anchoredPosition(), (Vec2{33, c.panelY})) << "only the panel's y is written";
  // An empty optional means that the grid's count is left alone, not that it is zero.
  EXPECT_EQ(game::TubePosUI::columnsFor(c.n), c.columns ? std::optional<int32_t>(c.columns) : std::nullopt);
}

// Here the total is the controller's current count plus the argument, and the level data stays
// empty. For n = 13 that is 12 + 1.
TEST_P(ColumnRule, WhenPreparingForMoreTubes) {
  const RuleCase& c = GetParam();
  Controller s;
  s.gc->tubeCount = c.n - 1;
  s.posUI->prepare(1);
  EXPECT_EQ(s.grid->constraintCount(), c.columns ? c.columns : Controller::kSceneColumns);
  EXPECT_EQ(s.grid->cellSize(), (Vec2{125, c.cellHeight}));
  EXPECT_EQ(s.panel->anchoredPosition().y, c.panelY);
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnRule,
                         // One row keeps the panel at -600; two rows or more take it lower (five tubes
                         // make two rows here: the scene's three columns are kept).
                         ::testing::Values(RuleCase{1, 0, 550, -600}, RuleCase{3, 0, 550, -600},
                                           RuleCase{5, 0, 550, -755}, RuleCase{6, 4, 550, -755},
                                           RuleCase{7, 4, 550, -755}, RuleCase{8, 4, 550, -755},
                                           RuleCase{9, 5, 550, -755}, RuleCase{10, 5, 550, -755},
                                           RuleCase{11, 6, 550, -755}, RuleCase{12, 6, 550, -755},
                                           RuleCase{13, 6, 480, -755}, RuleCase{16, 6, 480, -755}),
                         [](const auto& info) { return "n" + std::to_string(info.param.n); });

// Neither startUp() nor prepare() is called, so these values come from the creation hooks alone.
TEST(TubePosUI, AppliesTheDefaultsWhenFirstActive) {
  Controller s;
  EXPECT_EQ(s.grid->cellSize(), (Vec2{125, 550}));
  EXPECT_EQ(s.panel->anchoredPosition(), (Vec2{33, -600}));
}

TEST(TubePosUI, ABoardShrinkingBackGetsTheDefaultsButKeepsItsColumns) {
  Controller s;
  s.gc->tubeCount = 12;
  s.posUI->prepare(1);
  EXPECT_EQ(s.grid->cellSize().y, 480);
  s.posUI->prepare(0);  // 12 again (the daily challenge removed one)
  EXPECT_EQ(s.grid->cellSize().y, 550);
  EXPECT_EQ(s.panel->anchoredPosition().y, -755) << "still two rows";
  EXPECT_EQ(s.grid->constraintCount(), 6);
  s.gc->tubeCount = 4;
  s.posUI->prepare(0);
  EXPECT_EQ(s.grid->constraintCount(), 6) << "five tubes or fewer keep the last count, not the scene's";
  EXPECT_EQ(s.panel->anchoredPosition().y, -600) << "one row";
}

}  // namespace
