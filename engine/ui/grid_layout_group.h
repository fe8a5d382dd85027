#pragma once
// The grid layout base: arranges the active children of its object's rectangle in cells of one size.
//
// The canvas's LayoutSystem runs the two passes whenever the container or its children change,
// horizontal first. The horizontal pass anchors every child at the container's upper-left corner and
// gives it the cell size; the vertical pass positions every child. This base places the children in an
// ordinary grid: the block of used cells is aligned in the container as `childAlignment` says, and every
// line, the last one too, starts at the block's edge. Derived grids may place them otherwise by
// overriding the passes, using the helpers below.
//
// Settings are read through getters and written through setters that mark the layout dirty when a value
// changes.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Canvas;
class RectTransform;

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  friend constexpr bool operator==(const RectOffset&, const RectOffset&) = default;
};

// Where the first child goes.
enum class GridCorner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
// The order of filling: rows first (horizontal) or columns first (vertical).
enum class GridAxis : int { Horizontal = 0, Vertical = 1 };
// Where the block of cells sits in a larger container: column (left, centre, right) = value mod 3,
// row (upper, middle, lower) = value div 3.
enum class ChildAlignment : int {
  UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
// How the number of columns or rows is chosen.
enum class GridConstraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup : public Component {
 public:
  GridLayoutGroup();

  RectOffset padding() const { return padding_; }
  Vec2 cellSize() const { return cellSize_; }
  Vec2 spacing() const { return spacing_; }
  GridCorner startCorner() const { return startCorner_; }
  GridAxis startAxis() const { return startAxis_; }
  ChildAlignment childAlignment() const { return childAlignment_; }
  GridConstraint constraint() const { return constraint_; }
  int32_t constraintCount() const { return constraintCount_; }
  void setPadding(RectOffset v);
  void setCellSize(Vec2 v);
  void setSpacing(Vec2 v);
  void setStartCorner(GridCorner v);
  void setStartAxis(GridAxis v);
  void setChildAlignment(ChildAlignment v);
  void setConstraint(GridConstraint v);
  // At least 1.
  void setConstraintCount(int32_t v);

  // The layout passes (called by the LayoutSystem; the horizontal one collects the children).
  virtual void setLayoutHorizontal();
  virtual void setLayoutVertical();

  // The children the last horizontal pass arranged: active, not being destroyed, with a RectTransform,
  // in child order.
  const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
  // Whether the children to arrange now differ from those of the last pass.
  bool childrenChanged() const;

  void onEnable() override;
  void onDisable() override;

 protected:
  // Steps shared by grids: how many cells per row and column the constraint gives, how long a line is
  // and how many columns and rows are used, for the children of the last horizontal pass.
  struct Arrangement {
    int32_t count = 0;       // children (N)
    int32_t cellsX = 1;      // cells per row (X)
    int32_t cellsY = 1;      // cells per column (Y)
    int32_t lineLength = 1;  // children per line in the start axis (L)
    int32_t columns = 0;     // used columns (U)
    int32_t rows = 0;        // used rows (V)
  };
  Arrangement arrangement() const;
  // Extent of `cells` cells and the spacing between them along `axis` (0 = x, 1 = y).
  float blockSize(int axis, int32_t cells) const;
  // Start of a block of `requiredSize` along `axis`, from the container's left edge (x) or top edge (y):
  // the near padding plus the surplus times the alignment's factor (0, 0.5 or 1).
  float startOffset(int axis, float requiredSize) const;
  // Puts a child at `pos` (from the container's left or top edge) with `size` along `axis`.
  void setChildAlongAxis(RectTransform& child, int axis, float pos, float size) const;
  // The container's own RectTransform (null when its object has none).
  RectTransform* container() const;
  void markLayoutDirty() const;

 private:
  template <class T>
  void set(T& field, T v);

  RectOffset padding_{};
  Vec2 cellSize_{100, 100};
  Vec2 spacing_{};
  GridCorner startCorner_ = GridCorner::UpperLeft;
  GridAxis startAxis_ = GridAxis::Horizontal;
  ChildAlignment childAlignment_ = ChildAlignment::UpperLeft;
  GridConstraint constraint_ = GridConstraint::Flexible;
  int32_t constraintCount_ = 2;

  std::vector<RectTransform*> rectChildren_;
  Ref<Canvas> registeredWith_;
};

}  // namespace engine
