#pragma once
// Where the house ads lead: a promotion's link ("mode/fever", "shop/tubes", ...) is opened by the
// function the level scene gave it, so a click on a promotion of the fever mode opens the fever board,
// one of a skin the shop's tube page. The scene loaded last is `instance`; a link it does not know
// opens nothing and says so in one log line.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace game {

class HouseLinks : public engine::Component {
 public:
  static inline engine::Ref<HouseLinks> instance;

  void add(std::string link, std::function<void()> open);
  // Opens `link`; false when no function was given for it.
  bool open(std::string_view link) const;

  void awake() override { instance = this; }

 private:
  std::vector<std::pair<std::string, std::function<void()>>> links_;
};

}  // namespace game
