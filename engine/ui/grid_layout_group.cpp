/*
 * Places the children of a rectangle in rows and columns of equal cells. The horizontal pass
 * collects the children and sizes them; the vertical pass must follow it, as it works out the
 * arrangement from that list and sets both coordinates. Setters and enabling mark the nearest
 * canvas above as dirty, and childrenChanged compares the live children with the collected list.
 */
#include "engine/ui/grid_layout_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

// For n >= 0 and d > 0: 7 over 3 gives 2 + 1 = 3. It avoids n + d - 1, which would overflow when d
// is kUnlimited.
int32_t ceilDiv(int32_t n, int32_t d) { return n / d + (n % d != 0 ? 1 : 0); }

// Clamps like the engines we mirror: below `lo` gives `lo`, otherwise above `hi` gives `hi` (so an
// empty range yields `hi`).
int32_t clampCount(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// How many cells of `step` fit into `space` (at least 1; unlimited when a step takes no room).
int32_t cellsThatFit(float space, float step) {
  // Negative spacing as large as the cell brings the step to zero or below.
  if (step <= 0) return kUnlimited;
  const float fit = std::floor(space / step);
  // Written as a negation so that NaN, which fails every comparison, also ends here; a value too
  // large for int32_t must not reach the cast.
  if (!(fit < static_cast<float>(kUnlimited))) return kUnlimited;
  return std::max<int32_t>(1, static_cast<int32_t>(fit));
}

}  // namespace

GridLayoutGroup::GridLayoutGroup() { rectChildren_.reserve(16); }

template <class T>
void GridLayoutGroup::set(T& field, T v) {
  // Writing the same value again leaves the layout clean, so callers may set values every frame
  // without causing a rebuild.
  if (field == v) return;
  field = v;
  markLayoutDirty();
}

void GridLayoutGroup::setPadding(RectOffset v) { set(padding_, v); }
void GridLayoutGroup::setCellSize(Vec2 v) { set(cellSize_, v); }
void GridLayoutGroup::setSpacing(Vec2 v) { set(spacing_, v); }
void GridLayoutGroup::setStartCorner(GridCorner v) { set(startCorner_, v); }
void GridLayoutGroup::setStartAxis(GridAxis v) { set(startAxis_, v); }
void GridLayoutGroup::setChildAlignment(ChildAlignment v) { set(childAlignment_, v); }
void GridLayoutGroup::setConstraint(GridConstraint v) { set(constraint_, v); }
// The count becomes a divisor in arrangement and can become the line length in setLayoutVertical,
// so zero must not get in.
void GridLayoutGroup::setConstraintCount(int32_t v) { set(constraintCount_, std::max<int32_t>(1, v)); }

RectTransform* GridLayoutGroup::container() const { return gameObject().getComponent<RectTransform>(); }

void GridLayoutGroup::markLayoutDirty() const {
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) {
      c->markLayoutDirty();
      return;
    }
}

// Walks the children with the same filter as setLayoutHorizontal, and the two must stay alike or
// the grid would seem changed after every pass. Order counts, so swapped siblings are noticed.
bool GridLayoutGroup::childrenChanged() const {
  std::size_t k = 0;
  for (GameObject* c : gameObject().children()) {
    if (!c->activeSelf() || c->destroyPending()) continue;
    RectTransform* rt = c->getComponent<RectTransform>();
    if (!rt) continue;
    if (k >= rectChildren_.size() || rectChildren_[k] != rt) return true;
    ++k;
  }
  // Catches children lost from the end: with A, B, C stored and A, B left, k is 2 against 3.
  return k != rectChildren_.size();
}

void GridLayoutGroup::setLayoutHorizontal() {
  rectChildren_.clear();
  for (GameObject* c : gameObject().children()) {
    if (!c->activeSelf() || c->destroyPending()) continue;
    if (RectTransform* rt = c->getComponent<RectTransform>()) rectChildren_.push_back(rt);
  }
  for (RectTransform* rt : rectChildren_) {
    // With both anchors on one point the size delta is the size itself, and setChildAlongAxis can
    // measure positions from the upper-left corner.
    rt->setAnchors({0, 1}, {0, 1});
    rt->setSizeDelta(cellSize_);
    rt->setDrivenBy(this);
  }
}

GridLayoutGroup::Arrangement GridLayoutGroup::arrangement() const {
  Arrangement a;
  a.count = static_cast<int32_t>(rectChildren_.size());
  const RectTransform* box = container();
  const Vec2 size = box ? box->size() : Vec2{};
  const int32_t n = a.count;
  switch (constraint_) {
    case GridConstraint::FixedColumnCount:
      a.cellsX = constraintCount_;
      // Seven children in 3 columns need 3 rows.
      a.cellsY = n > a.cellsX ? ceilDiv(n, a.cellsX) : 1;
      break;
    case GridConstraint::FixedRowCount:
      a.cellsY = constraintCount_;
      a.cellsX = n > a.cellsY ? ceilDiv(n, a.cellsY) : 1;
      break;
    case GridConstraint::Flexible:
      // Three cells have only two gaps, so one spacing is added before dividing: width 320, cell
      // 100 and spacing 10 give 330.001 / 110, hence 3. The 0.001 keeps rounding from losing a
      // cell that fits exactly.
      a.cellsX = cellsThatFit(size.x - static_cast<float>(padding_.left + padding_.right) + spacing_.x + 0.001f,
                              cellSize_.x + spacing_.x);
      a.cellsY = cellsThatFit(size.y - static_cast<float>(padding_.top + padding_.bottom) + spacing_.y + 0.001f,
                              cellSize_.y + spacing_.y);
      break;
  }
  if (startAxis_ == GridAxis::Horizontal) {
    a.lineLength = a.cellsX;
    // Only used cells count for alignment: 2 children in a line of 3 make a block 2 columns wide.
    a.columns = clampCount(a.cellsX, 1, n);
    a.rows = clampCount(a.cellsY, 1, ceilDiv(n, a.lineLength));
  } else {
    a.lineLength = a.cellsY;
    a.rows = clampCount(a.cellsY, 1, n);
    a.columns = clampCount(a.cellsX, 1, ceilDiv(n, a.lineLength));
  }
  return a;
}

float GridLayoutGroup::blockSize(int axis, int32_t cells) const {
  const float cell = axis == 0 ? cellSize_.x : cellSize_.y;
  const float gap = axis == 0 ? spacing_.x : spacing_.y;
  // Three cells of 100 with a gap of 10 take 320. Zero cells would give minus one gap, but
  // setLayoutVertical returns before asking for that.
  return static_cast<float>(cells) * cell + static_cast<float>(cells - 1) * gap;
}

float GridLayoutGroup::startOffset(int axis, float requiredSize) const {
  const RectTransform* box = container();
  const Vec2 size = box ? box->size() : Vec2{};
  const int align = static_cast<int>(childAlignment_);
  if (axis == 0) {
    const float surplus = size.x - (requiredSize + static_cast<float>(padding_.left + padding_.right));
    // The remainder 0, 1 or 2 becomes a factor of 0, 0.5 or 1, so the enum's order matters. A
    // centred block of 320 in 500 without padding starts at 90; a block larger than the container
    // gives a negative surplus and sticks out evenly on both sides.
    return static_cast<float>(padding_.left) + surplus * static_cast<float>(align % 3) * 0.5f;
  }
  const float surplus = size.y - (requiredSize + static_cast<float>(padding_.top + padding_.bottom));
  return static_cast<float>(padding_.top) + surplus * static_cast<float>(align / 3) * 0.5f;
}

void GridLayoutGroup::setChildAlongAxis(RectTransform& child, int axis, float pos, float size) const {
  Vec2 sd = child.sizeDelta();
  Vec2 ap = child.anchoredPosition();
  const Vec2 pv = child.pivot();
  if (axis == 0) {
    sd.x = size;
    ap.x = pos + size * pv.x;
  } else {
    sd.y = size;
    // Anchored y points up while pos counts down from the top: pos 110, size 100 and pivot 0.5
    // give -160.
    ap.y = -pos - size * (1 - pv.y);
  }
  child.setSizeDelta(sd);
  child.setAnchoredPosition(ap);
}

void GridLayoutGroup::setLayoutVertical() {
  const Arrangement a = arrangement();
  if (a.count == 0) return;
  const int corner = static_cast<int>(startCorner_);
  // The corner's value splits into a right bit and a lower bit: LowerLeft is 2, so only y is
  // mirrored.
  const bool mirrorX = corner % 2 == 1, mirrorY = corner / 2 == 1;
  const float ox = startOffset(0, blockSize(0, a.columns));
  const float oy = startOffset(1, blockSize(1, a.rows));
  for (int32_t i = 0; i < a.count; ++i) {
    // An unlimited line length also works here: i % lineLength is i and i / lineLength is 0, which
    // puts all children on one line.
    int32_t px = startAxis_ == GridAxis::Horizontal ? i % a.lineLength : i / a.lineLength;
    int32_t py = startAxis_ == GridAxis::Horizontal ? i / a.lineLength : i % a.lineLength;
    // Flips within the used columns, so with 3 of them the first child goes to column 2.
    if (mirrorX) px = a.columns - 1 - px;
    if (mirrorY) py = a.rows - 1 - py;
    RectTransform& child = *rectChildren_[static_cast<std::size_t>(i)];
    setChildAlongAxis(child, 0, ox + (cellSize_.x + spacing_.x) * static_cast<float>(px), cellSize_.x);
    setChildAlongAxis(child, 1, oy + (cellSize_.y + spacing_.y) * static_cast<float>(py), cellSize_.y);
  }
}

void GridLayoutGroup::onEnable() {
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) {
      // Remembered so that onDisable leaves the canvas it joined, even if the object has since
      // moved under another parent.
      registeredWith_ = c;
      c->layoutSystem().addGroup(this);
      c->markLayoutDirty();
      return;
    }
}

void GridLayoutGroup::onDisable() {
  if (Canvas* c = registeredWith_.get()) {
    c->layoutSystem().removeGroup(this);
    c->markLayoutDirty();
  }
  registeredWith_ = nullptr;
}

}  // namespace engine
