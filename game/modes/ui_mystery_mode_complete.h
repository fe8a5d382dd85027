#pragma once
// The mystery-mode result panel: opened instead of the level panel when a mystery level chosen as a
// mode (its board, or the mode's button: "GameMode" stored as 3) is won. ButtonNext logs
// "MysteryMode_Skip" and goes back to the main levels.
#include "game/shell/main_ui.h"

namespace game {

class UIMysteryModeComplete : public MainUI {
 public:
  void ButtonNext();
};

}  // namespace game
