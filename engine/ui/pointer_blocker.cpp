/*
 * Keeps the component registered with the world as a pointer target while enabled, hit-testing
 * against the last layout pass's rectangle.
 */
#include "engine/ui/pointer_blocker.h"

#include "engine/core/world.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void PointerBlocker::onEnable() { world().addPointerTarget(this); }
void PointerBlocker::onDisable() { world().removePointerTarget(this); }

PointerLayer PointerBlocker::pointerLayer() const { return pointerLayerOf(gameObject()); }

bool PointerBlocker::hitTestScreen(Vec2 screen) const {
  const auto* rt = gameObject().getComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  // Without a RectTransform or a Canvas nothing is hit; the point is converted because canvasRect
  // is in canvas units.
  return canvas && rt->canvasRect().contains(canvas->screenToCanvas(screen));
}

}  // namespace engine
