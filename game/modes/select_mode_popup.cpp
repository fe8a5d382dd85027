/*
 * Decides from the player's best level which modes are open, and shows each popup entry as either
 * open or locked. CheckStatus and unlocked both read the level through bestLevel, so the popup and
 * its callers agree.
 */
#include "game/modes/select_mode_popup.h"

#include "game/progress/game_manager.h"

namespace game {

namespace {
int32_t bestLevel() {
  // With no manager or user data the level counts as 0, which locks all three modes.
  return GameManager::instance && GameManager::instance->userData ? GameManager::instance->userData->bestLevel : 0;
}
}  // namespace

bool SelectModePopup::unlocked(int32_t unlockLevel) { return bestLevel() >= unlockLevel; }

void SelectModePopup::CheckStatus() {
  const int32_t best = bestLevel();
  struct Entry {
    engine::Button* button;
    engine::GameObject* block;
    engine::Text* hint;
    engine::GameObject* face;
    int32_t unlockAt;
    const char* text;
  };
  // The hint texts repeat the unlock constants by hand, so change both together. Best level 9
  // opens Daily and keeps Fever and Mystery locked.
  const Entry entries[] = {{btnDaily, blockDaily, unlockTextDaily, faceDaily, kDailyUnlockLevel, "Unlock at 8"},
                           {btnFever, blockFever, unlockTextFever, faceFever, kFeverUnlockLevel, "Unlock at 10"},
                           {btnMystery, blockMystery, unlockTextMystery, faceMystery, kMysteryUnlockLevel, "Unlock at 15"}};
  for (const Entry& e : entries) {
    const bool locked = best < e.unlockAt;
    if (e.block) e.block->setActive(locked);
    if (e.face) e.face->setActive(!locked);
    if (e.button) e.button->interactable = !locked;
    if (locked && e.hint) e.hint->text = e.text;
  }
}

}  // namespace game
