/*
 * Marks its object persistent, then destroys it if another instance is already registered.
 */
#include "game/shell/dont_destroy.h"

#include "engine/core/world.h"

namespace game {

void DontDestroy::awake() {
  world().dontDestroyOnLoad(&gameObject());
  if (!instance)
    instance = this;
  else
    world().destroy(&gameObject());
}

}  // namespace game
