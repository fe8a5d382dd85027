#pragma once
// The grid of a long scrolling list: arranges its object's children (a ScrollView's content) in rows
// of `columns` cells, centred across the content, and makes the content exactly as tall as the rows.
// Every child has its cell whether it is active or not, so positions never depend on what is shown.
//
// Only the rows in view are kept active: showView(offset, height) activates the rows that come within
// `rowsAhead` rows of the view and deactivates rows that fall more than `rowsKept` rows out of it, so
// a child first becomes active (and builds whatever it builds then) when it first comes into view, and
// a child far behind is switched off again without losing anything. Children are arranged when their
// number changes (checked each frame by count); a new child starts inactive until its row is shown.
// Work per call is in proportion to the rows that change: no search and no allocation.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/grid_layout_group.h"

namespace engine {

class RectTransform;

class ScrollGridLayout : public Component {
 public:
  int32_t columns = 3;
  Vec2 cellSize{300, 400};
  Vec2 spacing{20, 20};
  RectOffset padding{};  // left and right are unused: rows are centred
  int32_t rowsAhead = 1;
  int32_t rowsKept = 3;

  // Places every child in its cell and sizes the content; rows shown before stay shown.
  void arrange();
  // Shows the rows in and near the view of `height` at `offset` (canvas units from the content's top).
  void showView(float offset, float height);

  int32_t rowCount() const;
  int32_t rowOf(int32_t index) const { return columns > 0 ? index / columns : 0; }
  // The top and centre of `row`, in canvas units down from the content's top.
  float rowTop(int32_t row) const;
  float rowCentre(int32_t row) const { return rowTop(row) + cellSize.y / 2; }
  float contentHeight() const;
  bool rowActive(int32_t row) const;
  // The rows that may be active: [first, last] (last < first when none).
  int32_t firstActiveRow() const { return activeLo_; }
  int32_t lastActiveRow() const { return activeHi_; }

  void update() override;

 private:
  void setRow(int32_t row, bool on);

  std::size_t arranged_ = SIZE_MAX;  // child count at the last arrange
  std::vector<std::uint8_t> rowOn_;
  int32_t activeLo_ = 0, activeHi_ = -1;
  float lastOffset_ = 0, lastHeight_ = -1;
};

}  // namespace engine
