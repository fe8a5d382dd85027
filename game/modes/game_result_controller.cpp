#include "game/modes/game_result_controller.h"

namespace game {

void GameResultController::levelComplete() { ++levelCompleteCount; }

}  // namespace game
