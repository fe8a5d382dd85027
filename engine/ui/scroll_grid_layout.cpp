/*
 * Places children by index in rows and keeps a band of rows around the view active. update() calls
 * arrange() when the child count differs from the one last arranged; arrange() ends by replaying
 * the last view through showView(), which switches rows with setRow(). rowOn_ holds each row's
 * state, and activeLo_ to activeHi_ bounds the rows to check for hiding. A reorder or a changed
 * setting leaves the count alone, so it needs a direct arrange().
 */
#include "engine/ui/scroll_grid_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

int32_t ScrollGridLayout::rowCount() const {
  const auto n = static_cast<int32_t>(gameObject().children().size());
  // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows.
  return columns > 0 ? (n + columns - 1) / columns : 0;
}

float ScrollGridLayout::rowTop(int32_t row) const {
  return static_cast<float>(padding.top) + static_cast<float>(row) * (cellSize.y + spacing.y);
}

float ScrollGridLayout::contentHeight() const {
  const int32_t rows = rowCount();
  if (rows == 0) return static_cast<float>(padding.top + padding.bottom);
  return rowTop(rows - 1) + cellSize.y + static_cast<float>(padding.bottom);
}

bool ScrollGridLayout::rowActive(int32_t row) const {
  return row >= 0 && static_cast<std::size_t>(row) < rowOn_.size() && rowOn_[static_cast<std::size_t>(row)] != 0;
}

void ScrollGridLayout::arrange() {
  const auto& kids = gameObject().children();
  arranged_ = kids.size();
  const int32_t cols = std::max<int32_t>(1, columns);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const auto index = static_cast<int32_t>(i);
    const int32_t row = index / cols, col = index % cols;
    // Each row is centred, a short last row too.
    const int32_t inRow = std::min<int32_t>(cols, static_cast<int32_t>(kids.size()) - row * cols);
    RectTransform* rt = kids[i]->getComponent<RectTransform>();
    if (!rt) continue;
    rt->setAnchors({0.5f, 1}, {0.5f, 1});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta(cellSize);
    // With cells 300 wide and spacing 20, a row of three sits at -320, 0 and 320, a row of two at
    // -160 and 160.
    const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * (cellSize.x + spacing.x);
    rt->setAnchoredPosition({x, -rowCentre(row)});
    rt->setDrivenBy(this);
    // rowOn_ still has its old length here, so rows beyond it count as off and their new children
    // are hidden.
    if (!rowActive(row) && kids[i]->activeSelf()) kids[i]->setActive(false);
  }
  rowOn_.resize(static_cast<std::size_t>(rowCount()), 0);
  if (RectTransform* box = gameObject().getComponent<RectTransform>())
    box->setSizeDelta({box->sizeDelta().x, contentHeight()});
  // A negative height means no view has been given yet.
  if (lastHeight_ >= 0) showView(lastOffset_, lastHeight_);
}

void ScrollGridLayout::setRow(int32_t row, bool on) {
  rowOn_[static_cast<std::size_t>(row)] = on ? 1 : 0;
  const auto& kids = gameObject().children();
  // A row shows or hides without a layout pass of the whole canvas: cells depend on nothing else.
  const RectTransform* box = gameObject().getComponent<RectTransform>();
  Canvas* canvas = box ? box->canvas() : nullptr;
  const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(std::max<int32_t>(1, columns));
  for (std::size_t i = first; i < kids.size() && i < first + static_cast<std::size_t>(std::max<int32_t>(1, columns)); ++i) {
    if (kids[i]->destroyPending()) continue;
    if (canvas)
      canvas->layoutSystem().setActiveInPlace(*kids[i], on);
    else
      kids[i]->setActive(on);
  }
}

void ScrollGridLayout::showView(float offset, float height) {
  lastOffset_ = offset;
  lastHeight_ = height;
  // Children may have been added since the last arrange(), and setRow() indexes rowOn_ unchecked.
  const int32_t rows = std::min<int32_t>(rowCount(), static_cast<int32_t>(rowOn_.size()));
  if (rows == 0) return;
  const float step = cellSize.y + spacing.y;
  auto rowAt = [&](float y) {
    return static_cast<int32_t>(std::floor((y - static_cast<float>(padding.top)) / std::max(1.0f, step)));
  };
  const int32_t first = std::clamp(rowAt(offset) - rowsAhead, 0, rows - 1);
  const int32_t last = std::clamp(rowAt(offset + height) + rowsAhead, 0, rows - 1);
  // The wider band stops rows flickering at the edge: showing rows 4 to 8 with rowsKept 3 leaves
  // rows 1 to 11 alone.
  const int32_t keepLo = first - rowsKept, keepHi = last + rowsKept;
  // Rows that fell out of the kept band go; the rows in view come.
  for (int32_t r = activeLo_; r <= activeHi_; ++r)
    if ((r < keepLo || r > keepHi) && rowActive(r)) setRow(r, false);
  for (int32_t r = first; r <= last; ++r)
    if (!rowActive(r)) setRow(r, true);
  // The bounds of what may still be active.
  int32_t lo = first, hi = last;
  // Kept rows outside the view must stay within the bounds, or the hiding loop would never reach
  // them again.
  for (int32_t r = std::max(activeLo_, keepLo); r < first; ++r)
    if (rowActive(r)) {
      lo = r;
      break;
    }
  for (int32_t r = std::min(activeHi_, keepHi); r > last; --r)
    if (rowActive(r)) {
      hi = r;
      break;
    }
  activeLo_ = lo;
  activeHi_ = hi;
}

void ScrollGridLayout::update() {
  if (gameObject().children().size() != arranged_) arrange();
}

}  // namespace engine
