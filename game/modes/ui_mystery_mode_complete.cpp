/*
 * Leaves the mystery mode from its result panel; with no game controller registered, only the
 * event is logged.
 */
#include "game/modes/ui_mystery_mode_complete.h"

#include "game/modes/game_controller.h"
#include "services/analytics.h"

namespace game {

void UIMysteryModeComplete::ButtonNext() {
  services::AnalyticsService::current().logEvent("MysteryMode_Skip");
  if (GameController* gc = GameController::instance.get()) gc->goDefaultGameMode();
}

}  // namespace game
