/*
 * Relates canvas units, screen pixels and world positions, and keeps the layout system registered
 * with the world while the canvas is enabled. The conversions build on screenArea and scaleFactor,
 * which are worked out anew on each call, so changed settings take effect at once. Only drawMap
 * keeps its result, for use while a frame is drawn.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Registers the enabled grids of a tree built before its canvas was enabled.
void collectGroups(GameObject& o, LayoutSystem& layout) {
  // An inactive object cuts off its whole subtree, whereas a disabled grid is skipped but its
  // children are still visited.
  if (!o.activeSelf()) return;
  if (auto* g = o.getComponent<GridLayoutGroup>(); g && g->enabled()) layout.addGroup(g);
  for (std::size_t i = 0; i < o.children().size(); ++i) collectGroups(*o.children()[i], layout);
}

}  // namespace

Canvas::Canvas() : layout_(*this) {}

Canvas::~Canvas() {
  // The world was given the address of a member, so it must let go before that member is
  // destroyed.
  if (registered_) world().removeSystem(&layout_);
}

float Canvas::scaleFactorFor(Vec2 screen) const {
  if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor > 0 ? constantScaleFactor : 1;
  // Keeps zero and negative sizes away from the divisions and logarithms below.
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float sx = screen.x / referenceResolution.x, sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight: break;
  }
  // A blend of the two in log space, so halfway between a screen twice as wide and one half as high
  // is the reference scale.
  return std::exp2(lerp(std::log2(sx), std::log2(sy), clamp01(matchWidthOrHeight)));
}

Rect Canvas::screenArea() const {
  if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize) return world().safeArea();
  const Vec2 screen = world().screenSize();
  return {0, 0, screen.x, screen.y};
}

float Canvas::scaleFactor() const {
  const Rect a = screenArea();
  return scaleFactorFor({a.width, a.height});
}

Vec2 Canvas::size() const {
  const Rect a = screenArea();
  const float s = scaleFactor();
  // For a 1920 x 1080 area and the default reference, the scale is 0.5625, so the width of about
  // 3413 units is cut to 1080 and the height stays 1920.
  if (portraitColumn && uiScaleMode == CanvasScaleMode::ScaleWithScreenSize && screenMatchMode == ScreenMatchMode::Expand)
    return {std::min(a.width / s, referenceResolution.x), a.height / s};
  return {a.width / s, a.height / s};
}

Vec2 Canvas::canvasToScreen(Vec2 p) const {
  const Rect a = screenArea();
  const float s = scaleFactor();
  // Measured from the middle of the full area, so a narrower portrait column stays centred; y is
  // subtracted because it flips direction.
  return {a.x + a.width / 2 + p.x * s, a.y + a.height / 2 - p.y * s};
}

Vec2 Canvas::screenToCanvas(Vec2 px) const {
  const Rect a = screenArea();
  const float s = scaleFactor();
  return {(px.x - a.x - a.width / 2) / s, (a.y + a.height / 2 - px.y) / s};
}

Vec3 Canvas::canvasToWorld(Vec2 p) const {
  const Vec2 px = canvasToScreen(p);
  if (const Camera* cam = Camera::main()) {
    const Vec3 w = cam->screenToWorld(px);
    return {w.x, w.y, 0};
  }
  // The reference camera: centred on the origin, showing the reference screen fitted into the safe area.
  const Rect vp = Camera::fit(world().safeArea());
  const float u = (px.x - vp.x) / vp.width - 0.5f, v = 0.5f - (px.y - vp.y) / vp.height;
  return {u * kReferenceWidth / kPixelsPerUnit, v * kReferenceHeight / kPixelsPerUnit, 0};
}

RectTransform* Canvas::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

void Canvas::awake() {
  if (!rectTransform()) gameObject().addComponent<RectTransform>();
  bumpLinkEpoch();
}

const Canvas::WorldMap& Canvas::drawMap() const {
  const std::int64_t frame = world().time().frameCount;
  const Vec2 screen = world().screenSize();
  const Rect area = screenArea();
  if (frame != drawMapFrame_ || screen != drawMapScreen_ || area != drawMapArea_) {
    drawMapFrame_ = frame;
    drawMapScreen_ = screen;
    drawMapArea_ = area;
    // Three points fix an affine map: the origin's image and the steps one unit along x and y.
    const Vec3 o = canvasToWorld({0, 0}), x = canvasToWorld({1, 0}), y = canvasToWorld({0, 1});
    drawMap_ = {{o.x, o.y}, {x.x - o.x, x.y - o.y}, {y.x - o.x, y.y - o.y}};
  }
  return drawMap_;
}

void Canvas::onEnable() {
  if (!registered_) {
    world().addSystem(&layout_);
    registered_ = true;
  }
  // Grids may have been enabled before this canvas, so the tree is searched for them here.
  collectGroups(gameObject(), layout_);
  layout_.markDirty();
}

void Canvas::onDisable() {
  if (registered_) {
    world().removeSystem(&layout_);
    // Keeps the destructor from removing the system a second time.
    registered_ = false;
  }
}

}  // namespace engine
