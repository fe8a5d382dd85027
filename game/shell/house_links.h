#pragma once
// Where the house ads lead: a promotion's link ("mode/fever", "shop/tubes", ...) is opened by the
// function the level scene gave it, so a click on a promotion of the fever mode opens the fever board,
// one of a skin the shop's tube page. The scene loaded last is `instance`; a link it does not know
// opens nothing and says so in one log line.
//
// Each link also says whether it is worth promoting now (offer): open, opening later (with the line
// that says when), or not to be shown. A link given no offer is open; a link the scene does not know is
// not shown.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace game {

struct LinkOffer {
  enum class Kind { Open, Later, Hidden };
  Kind kind = Kind::Open;
  std::string line;  // Later: when it opens ("Fever mode opens at level 10")
};

class HouseLinks : public engine::Component {
 public:
  static inline engine::Ref<HouseLinks> instance;

  void add(std::string link, std::function<void()> open, std::function<LinkOffer()> offer = {});
  // Opens `link`; false when no function was given for it.
  bool open(std::string_view link) const;
  LinkOffer offer(std::string_view link) const;

  void awake() override { instance = this; }

 private:
  struct Entry {
    std::string link;
    std::function<void()> open;
    std::function<LinkOffer()> offer;
  };
  std::vector<Entry> links_;
};

}  // namespace game
