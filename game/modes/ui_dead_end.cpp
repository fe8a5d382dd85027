#include "game/modes/ui_dead_end.h"

namespace game {

void UIDeadEnd::Init() {
  MainUI::Init();
  if (onOpen) onOpen();
}

}  // namespace game
