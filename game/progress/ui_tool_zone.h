#pragma once
// The booster panel under the board (undo, extra tube, skip, speed-up).
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

class UIToolZone : public MainUI {
 public:
  engine::Text* undoChanceText = nullptr;
  // Shows the undo allowance left on the undo button.
  void RefreshUndoUI();
  // The undo button: takes back the last pour only while an undo allowance is left.
  void UndoButtonClick();
};

}  // namespace game
