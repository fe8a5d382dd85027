/*
 * Schedules the destruction once, so changing lifetime after start has no effect.
 */
#include "game/shell/explosion.h"

#include "engine/core/world.h"

namespace game {

void Explosion::start() { world().destroy(&gameObject(), lifetime); }

}  // namespace game
