/*
 * Maps link names to the functions that open them and report their offer. Both lookups scan the
 * entries in the order they were added, so when a name was added twice, the first entry answers.
 */
#include "game/shell/house_links.h"

#include "engine/core/log.h"

namespace game {

void HouseLinks::add(std::string link, std::function<void()> open, std::function<LinkOffer()> offer) {
  links_.push_back({std::move(link), std::move(open), std::move(offer)});
}

LinkOffer HouseLinks::offer(std::string_view link) const {
  for (const Entry& e : links_)
    if (e.link == link) return e.offer ? e.offer() : LinkOffer{};
  return {LinkOffer::Kind::Hidden, {}};
}

bool HouseLinks::open(std::string_view link) const {
  for (const Entry& e : links_)
    if (e.link == link) {
      if (e.open) e.open();
      return true;
    }
  engine::Log::error("The house ad's link '" + std::string(link) + "' leads nowhere in this scene.");
  return false;
}

}  // namespace game
