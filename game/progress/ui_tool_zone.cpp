#include "game/progress/ui_tool_zone.h"

#include "game/progress/game_manager.h"

namespace game {

void UIToolZone::RefreshUndoUI() {
  if (!undoChanceText || !GameManager::instance || !GameManager::instance->userData) return;
  undoChanceText->text = std::to_string(GameManager::instance->userData->undoChance);
}

}  // namespace game
