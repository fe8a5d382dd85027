/*
 * Logs the event, then leaves for the main levels; without a game controller only the event is
 * logged.
 */
#include "game/modes/ui_fever_mode_complete.h"

#include "game/modes/game_controller.h"
#include "services/analytics.h"

namespace game {

void UIFeverModeComplete::ButtonNext() {
  services::AnalyticsService::current().logEvent("FeverMode_Skip");
  if (GameController* gc = GameController::instance.get()) gc->goDefaultGameMode();
}

}  // namespace game
