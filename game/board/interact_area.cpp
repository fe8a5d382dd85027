/*
 * While enabled it sits in the world's list of pointer targets, and a release that reaches it
 * becomes a board tap on no tube.
 */
#include "game/board/interact_area.h"

#include "engine/core/world.h"
#include "game/board/board_controller.h"

namespace game {

void InteractArea::onEnable() {
  if (!gc) gc = BoardController::instance.get();
  world().addPointerTarget(this);
}

void InteractArea::onDisable() { world().removePointerTarget(this); }

void InteractArea::onPointerUp(const engine::PointerEvent&) {
  if (gc) gc->interactTube(nullptr);
}

}  // namespace game
