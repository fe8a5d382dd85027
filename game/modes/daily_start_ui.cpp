/*
 * Fills the card's status and best-score texts, and while the card is open compares the
 * controller's availability with the one last shown, so the texts are rewritten only on a change.
 */
#include "game/modes/daily_start_ui.h"

#include <string>

#include "game/modes/daily_challenge_controller.h"
#include "game/progress/game_manager.h"

namespace game {

void DailyStartUI::refresh() {
  shownAvailable_ = daily && daily->isAvailable;
  if (statusText) statusText->text = shownAvailable_ ? kAvailableText : kUsedText;
  if (bestText && GameManager::instance && GameManager::instance->userData)
    bestText->text = "Best score " + std::to_string(GameManager::instance->userData->bestScoreDailyChallenge);
}

void DailyStartUI::update() {
  if (isOpen() && daily && daily->isAvailable != shownAvailable_) refresh();
}

}  // namespace game
