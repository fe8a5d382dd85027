#include "game/progress/ui_tool_zone.h"

#include "game/board/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/progress/game_manager.h"

namespace game {

void UIToolZone::RefreshUndoUI() {
  if (!undoChanceText || !GameManager::instance || !GameManager::instance->userData) return;
  undoChanceText->text = std::to_string(GameManager::instance->userData->undoChance);
}

}  // namespace game

namespace game {

void UIToolZone::UndoButtonClick() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->userData || gm->userData->undoChance <= 0) return;
  if (GameController* gc = GameController::instance.get(); gc && gc->moveRecorder) gc->moveRecorder->Undo();
}

}  // namespace game
