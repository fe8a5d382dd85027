#include "engine/ui/layout_system.h"

#include <algorithm>

#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// A world point in the local space of `o` (what Transform::inverseTransformPoint gives), without the
// buffer that one builds.
Vec3 intoLocalSpace(const GameObject& o, Vec3 world) {
  const Vec3 p = o.parent() ? intoLocalSpace(*o.parent(), world) : world;
  const Transform& t = o.transform();
  const Vec3 lp = t.localPosition(), ls = t.localScale();
  const Vec2 r = rotateDeg({p.x - lp.x, p.y - lp.y}, -t.localRotation());
  return {ls.x != 0 ? r.x / ls.x : 0, ls.y != 0 ? r.y / ls.y : 0, ls.z != 0 ? (p.z - lp.z) / ls.z : 0};
}

void setWorldPosition(GameObject& o, Vec3 world) {
  o.transform().setLocalPosition(o.parent() ? intoLocalSpace(*o.parent(), world) : world);
}

// Children of the tree this pass lays out: active, staying, with a RectTransform and not the root of a
// canvas of their own.
RectTransform* laidOutChild(const GameObject& c) {
  if (!c.activeSelf() || c.destroyPending() || c.getComponent<Canvas>()) return nullptr;
  return c.getComponent<RectTransform>();
}

}  // namespace

void LayoutSystem::addGroup(GridLayoutGroup* g) {
  for (const Ref<GridLayoutGroup>& r : groups_)
    if (r.get() == g) return;
  groups_.emplace_back(g);
}

void LayoutSystem::removeGroup(GridLayoutGroup* g) {
  std::erase_if(groups_, [g](const Ref<GridLayoutGroup>& r) { return !r || r.get() == g; });
}

bool LayoutSystem::somethingChanged() const {
  if (canvas_.world().screenSize() != screen_ || canvas_.world().safeInsets() != insets_) return true;
  const Camera* cam = Camera::main();
  if (cam != camera_) return true;
  if (cam && (cam->transform().position() != cameraPosition_ || cam->orthographicSize != cameraSize_)) return true;
  for (const Ref<GridLayoutGroup>& g : groups_)
    if (g && g->childrenChanged()) return true;
  return false;
}

void LayoutSystem::layout(World&) {
  if (!canvas_.isActiveAndEnabled()) return;
  if (dirty_ || somethingChanged()) rebuild();
}

void LayoutSystem::place(RectTransform& rt, Vec2 canvasPivot, Vec2 size) {
  rt.setLayoutResult(canvasPivot, size);
  setWorldPosition(rt.gameObject(), canvas_.canvasToWorld(canvasPivot));
}

void LayoutSystem::layoutObject(GameObject& o, const RectTransform& parent) {
  RectTransform& rt = *o.getComponent<RectTransform>();
  const Rect pr = parent.rect();
  const RectPlacement p = placeInParent({pr.x, pr.y}, {pr.width, pr.height}, rt.anchorMin(), rt.anchorMax(),
                                        rt.pivot(), rt.anchoredPosition(), rt.sizeDelta());
  place(rt, parent.canvasPosition() + p.pivotPosition, p.size);
  layoutChildren(rt);
}

void LayoutSystem::layoutChildren(const RectTransform& rt) {
  // The object's grid sets its children's rectangles before they are placed.
  GameObject& o = rt.gameObject();
  if (auto* g = o.getComponent<GridLayoutGroup>(); g && g->enabled()) {
    g->setLayoutHorizontal();
    g->setLayoutVertical();
  }
  for (std::size_t i = 0; i < o.children().size(); ++i) {
    GameObject& c = *o.children()[i];
    if (laidOutChild(c)) layoutObject(c, rt);
  }
}

void LayoutSystem::shiftChildren(GameObject& o, Vec2 delta) {
  for (std::size_t i = 0; i < o.children().size(); ++i) {
    GameObject& c = *o.children()[i];
    RectTransform* rt = laidOutChild(c);
    if (!rt) continue;
    rt->setLayoutResult(rt->canvasPosition() + delta, rt->size());
    shiftChildren(c, delta);
  }
}

void LayoutSystem::moveSubtree(RectTransform& rt, Vec2 anchoredPosition) {
  const Vec2 delta = anchoredPosition - rt.anchoredPosition();
  if (delta.x == 0 && delta.y == 0) return;
  GameObject& o = rt.gameObject();
  const bool laidOut = o.activeInHierarchy() && !o.destroyPending() && rt.size() != Vec2{};
  if (!laidOut) {
    rt.setAnchoredPosition(anchoredPosition);
    return;
  }
  // The position as its own, without asking for a pass; then the placement a pass would give (a pass
  // due anyway this frame finds the same).
  rt.anchoredPosition_ = anchoredPosition;
  place(rt, rt.canvasPosition() + delta, rt.size());
  // Children keep their local transforms: only their canvas positions move.
  shiftChildren(o, delta);
}

void LayoutSystem::setActiveInPlace(GameObject& o, bool on) {
  if (o.activeSelf() == on) return;
  if (dirty_ || rebuilding_) {
    o.setActive(on);
    return;
  }
  // Its own coming and going asks for no pass: nothing else moves.
  rebuilding_ = true;
  o.setActive(on);
  if (on) {
    GameObject* parent = o.parent();
    const RectTransform* prt = parent ? parent->getComponent<RectTransform>() : nullptr;
    if (prt && laidOutChild(o) && parent->activeInHierarchy() && prt->size() != Vec2{})
      layoutObject(o, *prt);
    else
      dirty_ = true;
  }
  rebuilding_ = false;
}

void LayoutSystem::rebuild() {
  RectTransform* root = canvas_.rectTransform();
  screen_ = canvas_.world().screenSize();
  insets_ = canvas_.world().safeInsets();
  camera_ = Camera::main();
  if (camera_) {
    cameraPosition_ = camera_->transform().position();
    cameraSize_ = camera_->orthographicSize;
  }
  dirty_ = false;
  if (!root) return;
  rebuilding_ = true;
  ++passes_;
  // The canvas's own rectangle is the whole canvas, centred on the canvas origin.
  const Vec2 size = canvas_.size();
  root->setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  root->setAnchoredPosition({});
  root->setSizeDelta(size);
  root->setDrivenBy(&canvas_);
  place(*root, {(root->pivot().x - 0.5f) * size.x, (root->pivot().y - 0.5f) * size.y}, size);
  layoutChildren(*root);
  rebuilding_ = false;
}

}  // namespace engine
