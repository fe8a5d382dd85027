/*
 * Applies the speed-up to the tubes on the board and takes it back once the best level passes the
 * stored limit. A press and a level start both end in startSpeedUp, which remembers the tubes it
 * changed in spedUp_; update watches the record and undoes everything in one frame. isActive says
 * the effect is applied here, while the record's isSpeedingUp says it is owed and survives a
 * relaunch.
 */
#include "game/progress/speed_up_controller.h"

#include "engine/platform/preference_store.h"
#include "game/modes/game_controller.h"
#include "game/board/tube_controller.h"
#include "game/progress/game_manager.h"
#include "game/shell/main_ui.h"

namespace game {

namespace {
UserData* user() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->userData.get() : nullptr;
}
// The record, and the store on disk, so that a running speed-up outlasts the application.
void save() {
  if (GameManager* gm = GameManager::instance.get()) gm->SaveUserData();
  if (engine::PreferenceStore* store = engine::PreferenceStore::current()) store->save();
}
}  // namespace

void SpeedUpController::start() { gc = GameController::instance.get(); }

GameController* SpeedUpController::controller() {
  if (!gc) gc = GameController::instance.get();
  return gc.get();
}

void SpeedUpController::startUp() {
  if (UserData* u = user(); u && u->isSpeedingUp) startSpeedUp();
}

void SpeedUpController::startSpeedUp() {
  // Without this check a second call would multiply again, giving a quarter of the rotation time
  // and four times the speed.
  if (isActive) return;
  UserData* u = user();
  if (!u) return;
  // Set only on a fresh start: at best level 7 the limit is 8, and the effect ends at 9. Resuming
  // at 8 must not move the limit to 9.
  if (!u->isSpeedingUp) u->maxAvailableLevelSpeedingUp = u->bestLevel + 1;
  u->isSpeedingUp = true;
  save();
  spedUp_.clear();
  if (GameController* g = controller()) {
    for (TubeController* t : g->tubes) {
      t->timeToRotate *= kRotateFactor;
      t->moveSpeed *= kMoveFactor;
      spedUp_.emplace_back(t);
    }
  }
  if (speedUpButton) speedUpButton->interactable = false;
  if (runningMark) runningMark->setActive(true);
  if (MainUI* panel = gameObject().getComponent<MainUI>(); panel && panel->isOpen()) panel->closePanel();
  isActive = true;
  if (GameController* g = controller()) g->fastPours = true;  // new streams run faster
}

void SpeedUpController::stopSpeedUp() {
  // Divides by the same factors startSpeedUp multiplied by; tubes destroyed since then come back
  // null and are skipped.
  for (const engine::Ref<TubeController>& ref : spedUp_) {
    if (TubeController* t = ref.get()) {
      t->timeToRotate /= kRotateFactor;
      t->moveSpeed /= kMoveFactor;
    }
  }
  spedUp_.clear();
}

void SpeedUpController::update() {
  if (!isActive) return;
  UserData* u = user();
  if (!u || u->bestLevel <= u->maxAvailableLevelSpeedingUp) return;
  stopSpeedUp();
  if (speedUpButton) speedUpButton->interactable = true;
  if (runningMark) runningMark->setActive(false);
  // Cleared before save, or the next level start would resume a finished speed-up.
  u->isSpeedingUp = false;
  isActive = false;
  if (GameController* g = controller()) g->fastPours = false;
  save();
}

}  // namespace game
