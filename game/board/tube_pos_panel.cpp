#include "game/board/tube_pos_panel.h"

#include <cstdint>

#include "engine/ui/rect_transform.h"
#include "game/board/my_grid_layout_group.h"

namespace game {

namespace {

// ---- tuning ----------------------------------------------------------------------------------------
// The slot grid, in canvas units (reference pixels, y up from the centre of the safe area). Cells are
// 125 wide (TubePosUI sets their size), so 55 between cells leaves 70 between tube bodies and keeps the
// hit areas apart. TubePosUI sets the rows' spacing, the grid's height and the tubes' scale so that
// every row has a lane above it for a pour (TubePosUI::laneFor), within the scene's frame. Up to five
// tubes stand in one row.
constexpr float kSlotGridCentreY = -50;
constexpr float kSlotGridHeight = 1500;
constexpr engine::RectOffset kSlotPadding{30, 30, 0, 0};
constexpr engine::Vec2 kSlotSpacing{55, -40};
constexpr int32_t kSlotColumnsUpToFive = 5;

}  // namespace

SlotGridParts buildSlotGrid(engine::World& w, engine::GameObject* canvas, engine::GameObject* root,
                            const TubePosUI::Frame& frame) {
  engine::GameObject* grid = w.createObject("TubePosGrid", canvas);
  auto* gridRect = grid->addComponent<engine::RectTransform>();
  gridRect->setAnchors({0, 0.5f}, {1, 0.5f});
  gridRect->setSizeDelta({0, kSlotGridHeight});
  gridRect->setAnchoredPosition({0, kSlotGridCentreY});
  auto* gridLayout = grid->addComponent<MyGridLayoutGroup>();
  gridLayout->setPadding(kSlotPadding);
  gridLayout->setSpacing(kSlotSpacing);
  gridLayout->setStartCorner(engine::GridCorner::UpperLeft);
  gridLayout->setStartAxis(engine::GridAxis::Horizontal);
  gridLayout->setChildAlignment(engine::ChildAlignment::MiddleCenter);
  gridLayout->setConstraint(engine::GridConstraint::FixedColumnCount);
  gridLayout->setConstraintCount(kSlotColumnsUpToFive);
  auto* posUI = grid->addComponent<TubePosUI>();
  posUI->grid = gridLayout;
  engine::GameObject* tubes = w.createObject("Tubes", root);
  posUI->tubes = tubes;
  posUI->frame = frame;
  return SlotGridParts{grid, posUI, tubes};
}

engine::GameObject* buildTubeSlot(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("TubeSlot", parent);
  o->addComponent<engine::RectTransform>();  // placed by the grid; the tube stands on its centre
  return o;
}

}  // namespace game
