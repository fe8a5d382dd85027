#include "game/shell/main_ui.h"

namespace game {

void MainUI::openPanel() {
  gameObject().setActive(true);
  Init();
}

void MainUI::closePanel() { gameObject().setActive(false); }

}  // namespace game
