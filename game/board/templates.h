#pragma once
// Effect templates named by content (an item's pour stream, for example), registered by the scenes.
#include <string>
#include <string_view>
#include <vector>

#include "game/board/game_controller.h"

namespace game {

void registerTemplate(std::string name, ObjectTemplate builder);
// The template of that name; an empty one when none is registered.
ObjectTemplate findTemplate(std::string_view name);
// The names registered so far, sorted.
std::vector<std::string> templateNames();

}  // namespace game
