#include "game/board/interact_area.h"

#include "engine/core/world.h"
#include "game/modes/game_controller.h"

namespace game {

void InteractArea::onEnable() {
  if (!gc) gc = GameController::instance.get();
  world().addPointerTarget(this);
}

void InteractArea::onDisable() { world().removePointerTarget(this); }

void InteractArea::onPointerUp(const engine::PointerEvent&) {
  if (gc) gc->interactTube(nullptr);
}

}  // namespace game
