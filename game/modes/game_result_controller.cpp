#include "game/modes/game_result_controller.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/pointer_blocker.h"
#include "game/board/database_controller.h"
#include "game/modes/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/progress/par_tracker.h"
#include "game/modes/level_board_ui.h"
#include "game/progress/game_manager.h"
#include "game/progress/preference_keys.h"
#include "game/shell/ads_manager.h"
#include "game/shell/analytics_manager.h"
#include "game/shell/effect_group.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"
#include "game/shell/sound_local_assets.h"
#include "services/ads.h"
#include "services/analytics.h"

namespace game {

void GameResultController::start() { gc = GameController::instance.get(); }

bool GameResultController::coveredByAnother() const {
  if (services::AdsSdk::current().showingFullScreen()) return true;
  // Another modal panel shown with the card can only have come over it (from an ad's link).
  for (const auto& o : world().objects()) {
    if (o->destroyPending()) continue;
    if (const auto* ui = o->getComponent<MainUI>(); ui && ui != winPanel_ && ui->isActiveAndEnabled() && ui->isOpen() &&
                                                    ui->panelObject().getComponent<engine::PointerBlocker>())
      return true;
    if (const auto* b = o->getComponent<LevelBoardUI>(); b && b->isOpen()) return true;
  }
  return false;
}

void GameResultController::update() {
  if (!winPanel_) return;
  if (!winPanel_->isOpen()) {  // left before it was seen (a reload): nothing to wait for
    winPanel_ = nullptr;
    return;
  }
  const engine::Time& time = world().time();
  sinceWin_ += time.deltaTime;
  if (sinceWin_ < winPanel_->appearDelay + MainUI::kCloseSeconds || coveredByAnother()) return;
  inSight_ += time.unscaledDeltaTime;
  if (inSight_ >= kCardSeenSeconds) winPanel_ = nullptr;
}

int32_t GameResultController::interstitialThreshold() {
  // Absent, not an integer, or 0: 5.
  std::optional<int32_t> v;
  if (remoteInt)
    v = remoteInt("LevelToShowInterstitial");
  else if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    v = analytics->GetIntValueRemoteConfig("LevelToShowInterstitial", 0);
  return (!v || *v == 0) ? 5 : *v;
}

MainUI* GameResultController::modeResultPanel() const {
  if (!gc) return nullptr;
  if (gc->gameMode == GameMode::Challenge) return challengeCompleteUI;
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (gc->gameMode == GameMode::LuckyChallenge && store && store->getInt(PreferenceKeys::keys().gameMode, 0) == 3)
    return luckyChallengeCompleteUI;
  return nullptr;
}

engine::Routine GameResultController::playVictory(float delay) {
  if (delay > 0) co_await engine::seconds(delay);
  PlayLocalSound("victory");
}

void GameResultController::levelComplete() {
  if (levelCompleteCount > 0) return;  // the level is won once: one panel, one event, one interstitial
  ++levelCompleteCount;
  if (!gc) gc = GameController::instance.get();
  if (!gc) return;
  const PreferenceKeys& keys = PreferenceKeys::keys();
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  UserData& user = *GameManager::instance->userData;
  // A board of the player's own moves no progress and shows no interstitial: its own card alone.
  const bool custom = gc->gameMode == GameMode::Custom;

  // 1-2
  if (store) store->setInt(keys.extraTubeCount + std::to_string(static_cast<int>(gc->gameMode)), 0);
  const auto n = static_cast<int32_t>(DatabaseController::instance->levelData->levels.size());
  // Only the main progression moves the frontier: a fever card or a daily level is an index in another
  // list, and a replayed mystery card lies behind it, so neither may pull bestLevel back. The stored
  // mystery index follows bestLevel, so the next main level is the frontier again.
  const bool progression = !custom && (gc->gameMode == GameMode::Default || gc->gameMode == GameMode::LuckyChallenge);
  MainUI* panel = levelCompleteAllUI;
  if (gc->level < n - 1) {
    if (progression) {
      user.bestLevel = std::max(user.bestLevel, gc->level + 1);
      if (store) store->setInt(keys.levelGameMode + "3", user.bestLevel);
    }
    panel = levelCompleteUI;
  }
  // The daily run ends on its own panel, with its score and a way on (the level panel's Next would
  // start the run again for nothing).
  if (gc->gameMode == GameMode::DailyChallenge && dailyChallengeCompleteUI) panel = dailyChallengeCompleteUI;
  for (engine::Text* t : levelNumberTexts) t->text = "Level " + std::to_string(gc->level);
  // 3-5. A level won in a mode the player chose (fever, or mystery from its board or button) shows
  // that mode's panel instead, whose control leads back to the main levels.
  if (MainUI* modePanel = modeResultPanel()) panel = modePanel;
  if (custom) panel = customCompleteUI;
  for (MainUI* card : closeOnWin)
    if (card && card->isOpen() && !card->isClosing()) card->closePanel();
  // The pours on the record (those taken back by undo are gone from it) against the par.
  if (ParTracker* par = ParTracker::instance.get())
    par->levelWon(gc->moveRecorder ? static_cast<int32_t>(gc->moveRecorder->moveList.size()) : 0);
  if (panel) panel->openPanel();
  winPanel_ = panel;
  sinceWin_ = 0;
  inSight_ = 0;
  // The fanfare comes with the card, after the last tube's own chime.
  startRoutine(playVictory(panel ? panel->appearDelay : 0));
  if (EffectGroup* fx = EffectGroup::Instance()) fx->PlayEffectWin();
  // 6
  if (!custom && user.bestLevel >= interstitialThreshold())
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd();
  // 7
  services::AnalyticsService::current().logEvent(
      "Level_Complete", {{services::AnalyticsService::kParameterLevel, int64_t{gc->level}},
                         {"GameMode", std::string(gameModeName(gc->gameMode))}});
}

}  // namespace game
