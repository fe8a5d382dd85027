/*
 * Ties the pointer registration to enabling and disabling, and ignores a release while no handler
 * is set.
 */
#include "game/shell/tap_anywhere.h"

#include "engine/core/world.h"

namespace game {

void TapAnywhere::onEnable() { world().addPointerTarget(this); }
void TapAnywhere::onDisable() { world().removePointerTarget(this); }

void TapAnywhere::onPointerUp(const engine::PointerEvent&) {
  if (isActiveAndEnabled() && onTap) onTap();
}

}  // namespace game
