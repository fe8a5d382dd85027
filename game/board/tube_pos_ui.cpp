/*
 * Turns a tube count into a board layout: a column count and cell size, then a tube scale, row
 * spacing and grid position fitted to the frame. Both startUp and prepare reset the defaults,
 * total the tubes and hand over to applyColumnRule, which goes on to applyFrame, roomFor and
 * applyRoom. Later steps read back what earlier ones wrote to the grid, so their order matters.
 */
#include "game/board/tube_pos_ui.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/board/board_controller.h"

namespace game {

std::optional<int32_t> TubePosUI::columnsFor(int32_t n) {
  if (n > 10) return 6;
  if (n >= 6) return std::min(std::max((n + 1) / 2, 4), 5);
  return std::nullopt;
}

void TubePosUI::awake() { SetDefaultUI(); }

void TubePosUI::setPanelY(float y) {
  if (!panel) return;
  if (auto* rt = panel->getComponent<engine::RectTransform>())
    rt->setAnchoredPosition({rt->anchoredPosition().x, y});
}

TubePosUI::Room TubePosUI::roomFor(int32_t rows, float top, float bottom, float cellHeight) {
  // Canvas units are reference pixels, a hundredth of a world unit.
  const float n = static_cast<float>(std::max(rows, 1));
  const float height = top - bottom;
  // Solves n * (lane + body) = height for the scale. Two rows in a height of 1200 get 6 world
  // units each, so (6 - 0.36) / 7.69 gives about 0.73; lane and body then take about 329 and 271,
  // which fill the 600.
  const float scale = std::clamp((height / n / 100 - kLaneOfCaps) / (kLaneOfTube + kTubeBody), 0.1f, 1.0f);
  const float lane = laneFor(scale) * 100, body = kTubeBody * scale * 100;
  const float spare = std::max(0.0f, height - n * (lane + body)) / (n + 1);
  const float pitch = lane + body + spare;
  const float firstRow = top - lane - spare - body / 2;
  // Spacing is what the pitch adds to the cell height, so it is negative when the cells are taller
  // than the pitch. The grid's centre lies halfway between the first and the last row.
  return Room{scale, pitch - cellHeight, firstRow - (n - 1) * pitch / 2};
}

void TubePosUI::applyFrame(int32_t n) {
  const BoardController* gc = BoardController::instance.get();
  const int32_t columns = grid ? std::max(grid->constraintCount(), 1) : 1;
  // Rounds up: 13 tubes in 6 columns make 18 / 6 = 3 rows, and an empty board still counts as one.
  const int32_t rows = std::max(1, (n + columns - 1) / columns);
  const float panelY = rows > 1 ? kLargeBoardPanelY : kDefaultPanelY;
  setPanelY(panelY);
  if (!frame || !grid) return;
  const bool daily = gc && gc->stripOverBoard;
  const float top = daily ? frame->dailyTop : frame->top;
  if (ceiling) ceiling->setAnchoredPosition({ceiling->anchoredPosition().x, top});
  applyRoom(roomFor(rows, top, panelY + frame->aboveThePanel, grid->cellSize().y));
}

void TubePosUI::applyRoom(const Room& room) {
  if (tubes && tubes->transform().localScale().x != room.tubeScale) {
    // The tubes change size where they stand; those whose slots move then glide there (moveTubes).
    std::vector<std::pair<engine::GameObject*, engine::Vec3>> at;
    for (engine::GameObject* t : tubes->children()) at.emplace_back(t, t->transform().position());
    tubes->transform().setLocalScale({room.tubeScale, room.tubeScale, 1});
    for (auto& [t, p] : at) t->transform().setPosition(p);
  }
  if (!grid) return;
  grid->setSpacing({grid->spacing().x, room.spacingY});
  if (auto* rt = grid->gameObject().getComponent<engine::RectTransform>())
    rt->setAnchoredPosition({rt->anchoredPosition().x, room.gridY});
}

void TubePosUI::SetDefaultUI() {
  if (grid) grid->setCellSize(kDefaultCellSize);
  setPanelY(kDefaultPanelY);
}

void TubePosUI::applyColumnRule(int32_t n) {
  if (const std::optional<int32_t> columns = columnsFor(n); columns && grid) grid->setConstraintCount(*columns);
  // Must come before applyFrame, which passes the cell height on to roomFor.
  if (n > 12 && grid) grid->setCellSize(kLargeBoardCellSize);
  applyFrame(n);
}

void TubePosUI::startUp() {
  SetDefaultUI();
  const BoardController* gc = BoardController::instance.get();
  if (!gc || !gc->levelData) return;
  applyColumnRule(static_cast<int32_t>(gc->levelData->tubeDatas.size()) + gc->levelData->empetyTubeCount +
                  gc->extraTubeCount);
}

void TubePosUI::prepare(int32_t extraTubeCount) {
  SetDefaultUI();
  const BoardController* gc = BoardController::instance.get();
  if (!gc) return;
  applyColumnRule(gc->tubeCount + gc->tubesJoining + extraTubeCount);
}

}  // namespace game
