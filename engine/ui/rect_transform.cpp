/*
 * Computes where a rectangle lies from its anchors, pivot, position and size delta, and turns a
 * change of those inputs into a request for a layout pass. The setters touch the inputs alone;
 * rect() and canvasRect() read the pivot and size stored by the layout system, so a new value
 * shows there after it has run.
 */
#include "engine/ui/rect_transform.h"

#include "engine/ui/canvas.h"

namespace engine {

RectPlacement placeInParent(Vec2 parentMin, Vec2 parentSize, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                            Vec2 anchoredPosition, Vec2 sizeDelta) {
  // With a parent 400 wide starting at x = -200, anchors 0 and 1, pivot 0.5 and a size delta of
  // -20, the span is 400, the size 380 and the reference x 0.
  const Vec2 span{(anchorMax.x - anchorMin.x) * parentSize.x, (anchorMax.y - anchorMin.y) * parentSize.y};
  const Vec2 size = span + sizeDelta;
  // The anchor reference point lies between the anchors as the pivot lies within the rectangle.
  const Vec2 reference{parentMin.x + anchorMin.x * parentSize.x + span.x * pivot.x,
                       parentMin.y + anchorMin.y * parentSize.y + span.y * pivot.y};
  return {reference + anchoredPosition, size};
}

void RectTransform::set(Vec2& field, Vec2 v) {
  // Writing an equal value asks for no pass, so settings can be rewritten freely.
  if (field == v) return;
  field = v;
  markLayoutDirty();
}

void RectTransform::setAnchorMin(Vec2 v) { set(anchorMin_, v); }
void RectTransform::setAnchorMax(Vec2 v) { set(anchorMax_, v); }
void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  set(anchorMin_, min);
  set(anchorMax_, max);
}
void RectTransform::setPivot(Vec2 v) { set(pivot_, v); }
void RectTransform::setAnchoredPosition(Vec2 v) { set(anchoredPosition_, v); }
void RectTransform::setSizeDelta(Vec2 v) { set(sizeDelta_, v); }

Rect RectTransform::rect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }

Rect RectTransform::canvasRect() const {
  const Rect r = rect();
  return {canvasPivot_.x + r.x, canvasPivot_.y + r.y, r.width, r.height};
}

RectTransform* RectTransform::parentRect() const {
  GameObject* p = gameObject().parent();
  return p ? p->getComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) return c;
  return nullptr;
}

void RectTransform::markLayoutDirty() const {
  if (Canvas* c = canvas()) c->markLayoutDirty();
}

// Appearing, disappearing and being destroyed all change the parent's layout.
void RectTransform::onEnable() { markLayoutDirty(); }
void RectTransform::onDisable() { markLayoutDirty(); }

}  // namespace engine
