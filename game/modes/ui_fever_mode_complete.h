#pragma once
// The fever-mode result panel: opened instead of the level panel when a fever level is won. Its one
// control goes back to the main levels: ButtonNext logs "FeverMode_Skip" and leaves the mode.
#include "game/shell/main_ui.h"

namespace game {

class UIFeverModeComplete : public MainUI {
 public:
  void ButtonNext();
};

}  // namespace game
