/*
 * Registers the hand as a pointer target while it is enabled and turns a release within `radius`
 * of its position into a call of the callback given to InitPointer. Until a callback is set, a
 * release does nothing.
 */
#include "game/progress/tube_pointer.h"

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/sorting_group.h"

namespace game {

void TubePointer::InitPointer(std::function<void()> callback) {
  onMouseUp = std::move(callback);
  if (iconPointer) iconPointer->setActive(true);
  if (iconTrue) iconTrue->setActive(false);
  if (iconFalse) iconFalse->setActive(false);
}

void TubePointer::release() {
  if (onMouseUp) onMouseUp();
}

engine::PointerLayer TubePointer::pointerLayer() const { return engine::pointerLayerOf(gameObject()); }

bool TubePointer::hitTestScreen(engine::Vec2 screen) const {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam) return false;
  const engine::Vec3 w = cam->screenToWorld(screen);
  // Depth is ignored: with a radius of 0.9, an offset of (0.5, 0.7) is about 0.86 long and counts
  // as a hit.
  const engine::Vec3 p = transform().position();
  return engine::length(engine::Vec2{w.x - p.x, w.y - p.y}) <= radius;
}

void TubePointer::onPointerUp(const engine::PointerEvent& e) {
  if (hitTestScreen(e.screen)) release();
}

void TubePointer::onEnable() { world().addPointerTarget(this); }
void TubePointer::onDisable() { world().removePointerTarget(this); }

}  // namespace game
