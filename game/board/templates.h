#pragma once
// Effect templates named by content (an item's pour stream, for example), registered by the scenes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class World;
}

namespace game {

// A template: builds an object tree under `parent` and returns its root.
using ObjectTemplate = std::function<engine::GameObject*(engine::World&, engine::GameObject* parent)>;

void registerTemplate(std::string name, ObjectTemplate builder);
// The template of that name; an empty one when none is registered.
ObjectTemplate findTemplate(std::string_view name);
// The names registered so far, sorted.
std::vector<std::string> templateNames();

}  // namespace game
