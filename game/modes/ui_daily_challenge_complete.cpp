/*
 * Fills the daily result card when it opens, saving a new best score on the way, and handles its
 * two buttons. Replay goes through a rewarded advertisement before a new run starts, while quit
 * returns to the default mode directly.
 */
#include "game/modes/ui_daily_challenge_complete.h"

#include <string>

#include "game/modes/game_controller.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/progress/game_manager.h"
#include "game/shell/ads_manager.h"
#include "services/analytics.h"

namespace game {

void UIDailyChallengeComplete::Init() {
  MainUI::Init();
  GameController* gc = GameController::instance.get();
  const int32_t score = gc && gc->dailyChallengeCon ? gc->dailyChallengeCon->score : 0;
  if (scoreTxt) scoreTxt->text = std::to_string(score);
  if (iconBestScore) iconBestScore->setActive(false);
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->userData) return;
  UserData& user = *gm->userData;
  // Only a strictly higher score is a record: with a best of 40, a run of 40 shows no marker and
  // saves nothing, while 41 does both.
  if (user.bestScoreDailyChallenge < score) {
    user.bestScoreDailyChallenge = score;
    gm->SaveUserData();
    if (iconBestScore) iconBestScore->setActive(true);
    if (gc && gc->dailyChallengeCon) gc->dailyChallengeCon->showBestScore();
  }
  // Written after the update above, so a new record shows as the best score at once.
  if (bestscoreTxt) bestscoreTxt->text = std::to_string(user.bestScoreDailyChallenge);
}

void UIDailyChallengeComplete::ButtonReplay() {
  if (AdsManager* ads = AdsManager::instance.get())
    ads->ShowRewardedVideo([](bool earned) {
      if (!earned) return;
      // Looked up again when the advertisement reports back, since the controller may have gone by
      // then.
      GameController* gc = GameController::instance.get();
      if (!gc) return;
      if (gc->dailyChallengeCon) gc->dailyChallengeCon->startButtonOnClick();
      gc->switchGameMode(static_cast<int32_t>(GameMode::DailyChallenge));
    });
  // Logged for every press, whether or not the reward is earned.
  services::AnalyticsService::current().logEvent("DailyMode_Restart");
}

void UIDailyChallengeComplete::ButtonQuit() {
  services::AnalyticsService::current().logEvent("DailyMode_Skip");
  if (GameController* gc = GameController::instance.get()) gc->goDefaultGameMode();
}

}  // namespace game
