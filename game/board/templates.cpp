/*
 * Keeps one program-wide map from names to templates; registering a name again replaces its
 * template, and lookups return a copy.
 */
#include "game/board/templates.h"

#include <map>

namespace game {
namespace {
// Built on first use, so registration works even during static initialisation.
std::map<std::string, ObjectTemplate, std::less<>>& registry() {
  static std::map<std::string, ObjectTemplate, std::less<>> r;
  return r;
}
}  // namespace

void registerTemplate(std::string name, ObjectTemplate builder) { registry()[std::move(name)] = std::move(builder); }

std::vector<std::string> templateNames() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : registry()) names.push_back(name);
  return names;
}

ObjectTemplate findTemplate(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? ObjectTemplate{} : it->second;
}

}  // namespace game
