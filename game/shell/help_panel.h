#pragma once
// The help card: the keys of the game, with a Close button ("HelpCloseButton"). F1 or "?" shows it.
#include "engine/core/world.h"

namespace game {

class MainUI;

MainUI* buildHelpPanel(engine::World& w, engine::GameObject* canvas);

}  // namespace game
