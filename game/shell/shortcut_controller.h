#pragma once
// Keys tap tubes, one key a tube, in the board's order (its reading order): "1".."9" the first nine,
// "0" the tenth, then the letter row "Q" "W" "E" "R" "T" "Y" "U" "I" for the eleventh to the
// eighteenth (the most a board holds). A key acts only where a tap on its tube would: nothing drawn
// over the tube (an open panel, its backdrop, the tutorial's hand) and a tube that takes taps (the
// tutorial switches them off), so a key never goes round the tutorial's script or a result card.
#include <cstddef>
#include <string_view>

#include "engine/core/object.h"

namespace game {

class GameController;
class TubeController;

class ShortcutController : public engine::Component {
 public:
  static constexpr std::string_view kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9",
                                               "0", "Q", "W", "E", "R", "T", "Y", "U", "I"};
  static constexpr std::size_t kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

  GameController* gc = nullptr;
  void onEnable() override;
  void update() override;

  // Whether a tap at `tube`'s centre would reach it now (through whatever is drawn over it).
  bool tapReaches(const TubeController& tube);
};

}  // namespace game
