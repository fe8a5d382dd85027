#pragma once
// Number keys tap tubes: "1".."8" the first eight, "9" every tube from the ninth on (in order).
#include "engine/core/object.h"

namespace game {

class GameController;

class ShortcutController : public engine::Component {
 public:
  GameController* gc = nullptr;
  void onEnable() override;
  void update() override;
};

}  // namespace game
