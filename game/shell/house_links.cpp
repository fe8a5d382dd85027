/*
 * Keeps links with their actions in the order added; open runs the first exact match, so a later
 * duplicate is not reached.
 */
#include "game/shell/house_links.h"

#include "engine/core/log.h"

namespace game {

void HouseLinks::add(std::string link, std::function<void()> open) { links_.emplace_back(std::move(link), std::move(open)); }

bool HouseLinks::open(std::string_view link) const {
  for (const auto& [name, fn] : links_)
    if (name == link) {
      // A link without an action still counts as found.
      if (fn) fn();
      return true;
    }
  engine::Log::error("The house ad's link '" + std::string(link) + "' leads nowhere in this scene.");
  return false;
}

}  // namespace game
