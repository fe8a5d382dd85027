#include "game/progress/speed_up_controller.h"

namespace game {

void SpeedUpController::startUp() {
  // A running speed-up is resumed here once the speed-up booster is in the game.
}

}  // namespace game
