/*
 * Places the children of a grid line by line, giving the last line its own start offset so that a
 * short one is aligned by its own size and not by the full block's.
 */
#include "game/board/my_grid_layout_group.h"

#include "engine/ui/rect_transform.h"

namespace game {

void MyGridLayoutGroup::setLayoutVertical() {
  const Arrangement a = arrangement();
  if (a.count == 0) return;
  const bool horizontal = startAxis() == engine::GridAxis::Horizontal;
  const int corner = static_cast<int>(startCorner());
  // The corner value packs two choices: odd values mirror x, and 2 and 3 mirror y, so 3 mirrors
  // both.
  const bool mirrorX = corner % 2 == 1, mirrorY = corner / 2 == 1;

  // The full block, and the last line on its own (g children: the last row, or the last column).
  const float ox = startOffset(0, blockSize(0, a.columns));
  const float oy = startOffset(1, blockSize(1, a.rows));
  // With 14 children and 6 per line, rest and g are 2, so children 12 and 13 use lx and ly. With
  // 12, rest is 0 and g is 6.
  const int32_t rest = a.count % a.lineLength;
  const int32_t g = rest == 0 ? a.lineLength : rest;
  const float lx = startOffset(0, blockSize(0, horizontal ? g : a.columns));
  const float ly = startOffset(1, blockSize(1, horizontal ? a.rows : g));

  const engine::Vec2 cell = cellSize(), gap = spacing();
  for (int32_t i = 0; i < a.count; ++i) {
    const bool lastLine = i >= a.count - g;
    const float x0 = lastLine ? lx : ox, y0 = lastLine ? ly : oy;
    int32_t px = horizontal ? i % a.lineLength : i / a.lineLength;
    int32_t py = horizontal ? i / a.lineLength : i % a.lineLength;
    if (mirrorX) px = a.columns - 1 - px;
    if (mirrorY) py = a.rows - 1 - py;
    engine::RectTransform& child = *rectChildren()[static_cast<std::size_t>(i)];
    setChildAlongAxis(child, 0, x0 + (cell.x + gap.x) * static_cast<float>(px), cell.x);
    setChildAlongAxis(child, 1, y0 + (cell.y + gap.y) * static_cast<float>(py), cell.y);
  }
}

}  // namespace game
