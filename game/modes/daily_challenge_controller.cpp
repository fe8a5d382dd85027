#include "game/modes/daily_challenge_controller.h"

#include "game/board/game_controller.h"

namespace game {

void DailyChallengeController::start() { gc = GameController::instance.get(); }

void DailyChallengeController::spawn() {
  // The refill batches of the daily run arrive with the daily mode itself.
}

}  // namespace game
