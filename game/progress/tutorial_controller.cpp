#include "game/progress/tutorial_controller.h"

namespace game {

engine::Routine TutorialController::StartTutorial() {
  started = true;
  co_return;
}

}  // namespace game
