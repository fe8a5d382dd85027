#pragma once
// The placement of a UI object inside its parent's rectangle.
//
// UI space is in canvas units (the canvas's reference pixels), y up. Each rectangle is given relative to
// its parent's: the two anchors are fractions of the parent's size (0,0 lower left, 1,1 upper right),
// the pivot is a fraction of the object's own size, the anchored position moves the pivot away from the
// anchor reference point and the size delta is what the object adds to the span between its anchors.
// With both anchors at one point the size delta is simply the size.
//
// Rectangles are computed by the canvas's layout pass (engine::LayoutSystem), which also writes the
// pivot's world position into the object's Transform, so world-space objects can stand on UI objects.
// Every setter that changes a value marks the layout dirty; the results below are those of the last
// pass. Only objects with a RectTransform whose parents up to a Canvas all have one are laid out.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Canvas;

// Where a rectangle lies inside a parent rectangle of size `parentSize` whose lower-left corner is at
// `parentMin` (in the parent's pivot-relative space): the child's pivot in that space, and its size.
struct RectPlacement {
  Vec2 pivotPosition;
  Vec2 size;
};
RectPlacement placeInParent(Vec2 parentMin, Vec2 parentSize, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                            Vec2 anchoredPosition, Vec2 sizeDelta);

class RectTransform : public Component {
 public:
  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 v);
  void setAnchorMax(Vec2 v);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 v);
  void setAnchoredPosition(Vec2 v);
  void setSizeDelta(Vec2 v);

  // The component (a layout group) that sets this rectangle's anchors, position and size, or null when
  // they are the object's own. Informational: nothing stops others from writing them.
  const Component* drivenBy() const { return drivenBy_; }
  void setDrivenBy(const Component* c) { drivenBy_ = c; }

  // Results of the last layout pass.
  // Own rectangle relative to the pivot: x, y its lower-left corner, then its width and height.
  Rect rect() const;
  Vec2 size() const { return size_; }
  // The pivot, in canvas units from the canvas's centre (y up).
  Vec2 canvasPosition() const { return canvasPivot_; }
  // Lower-left corner and size in canvas units from the canvas's centre (y up).
  Rect canvasRect() const;

  // The parent's RectTransform, or null.
  RectTransform* parentRect() const;
  // The nearest Canvas on this object or above it, or null.
  Canvas* canvas() const;
  // Asks the canvas for a layout pass before the next drawing.
  void markLayoutDirty() const;

  void onEnable() override;
  void onDisable() override;
  // Widgets drawing in it keep a link to it.
  void onDestroy() override { bumpLinkEpoch(); }

 private:
  friend class LayoutSystem;
  void setLayoutResult(Vec2 canvasPivot, Vec2 size) {
    canvasPivot_ = canvasPivot;
    size_ = size;
  }
  void set(Vec2& field, Vec2 v);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{};
  Vec2 sizeDelta_{100, 100};
  const Component* drivenBy_ = nullptr;

  Vec2 canvasPivot_{};
  Vec2 size_{};
};

}  // namespace engine
