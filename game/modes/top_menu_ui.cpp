/*
 * Shows the icon of the current game mode and hides the others; without a game controller the
 * icons stay as they are.
 */
#include "game/modes/top_menu_ui.h"

#include "game/modes/game_controller.h"

namespace game {

void TopMenuUI::RefreshModeState() {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  for (auto* icon : iconModeState)
    if (icon) icon->setActive(false);
  const int mode = static_cast<int>(gc->gameMode);
  // A mode number outside the list, or a null entry, leaves every icon hidden.
  if (mode >= 0 && mode < static_cast<int>(iconModeState.size()) && iconModeState[static_cast<std::size_t>(mode)])
    iconModeState[static_cast<std::size_t>(mode)]->setActive(true);
}

}  // namespace game
