#include "game/progress/ui_tool_zone.h"

#include <functional>
#include <string>

#include "game/board/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/progress/game_manager.h"
#include "game/progress/ui_guide.h"
#include "game/shell/ads_manager.h"
#include "services/analytics.h"

namespace game {

namespace {

UserData* user() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->userData.get() : nullptr;
}

void logEvent(const char* name) { services::AnalyticsService::current().logEvent(name); }

// An allowance of 0 or less shows the ad badge and no count; otherwise the count without the badge.
void showAllowance(int32_t allowance, engine::Image* byAds, engine::Text* countText) {
  const bool used = allowance <= 0;
  if (byAds) byAds->gameObject().setActive(used);
  if (countText) countText->text = used ? std::string() : std::to_string(allowance);
}

// Offers a rewarded video; `onEarned` runs once the reward is earned, never when no ad is shown. The
// reward arrives in a later frame (the scene may have been reloaded since), so `onEarned` checks what
// it reaches.
void offerRewardedVideo(std::function<void()> onEarned) {
  if (AdsManager* ads = AdsManager::instance.get())
    ads->ShowRewardedVideo([onEarned = std::move(onEarned)](bool earned) {
      if (earned) onEarned();
    });
}

}  // namespace

void UIToolZone::Init() {
  MainUI::Init();
  RefreshUI();
}

void UIToolZone::start() {
  MainUI::start();
  RefreshUI();
}

void UIToolZone::RefreshUI() {
  RefreshExtraTubeUI();
  RefreshSkipUI();
  RefreshSpeedUpUI();
  RefreshUndoUI();
}

void UIToolZone::RefreshSkipUI() {
  if (UserData* u = user()) showAllowance(u->skipChance, skipByAds, skipCountText);
}

void UIToolZone::RefreshSpeedUpUI() {
  if (UserData* u = user()) showAllowance(u->speedChance, speedUpByAds, speedUpCountText);
}

void UIToolZone::RefreshUndoUI() {
  if (UserData* u = user()) showAllowance(u->undoChance, undoByAds, undoCountText);
}

void UIToolZone::RefreshExtraTubeUI() {
  UserData* u = user();
  if (!u) return;
  showAllowance(u->extraTubeChance, extraTubeByAds, extraTubeCountText);
  const GameController* gc = GameController::instance.get();
  const int32_t added = gc ? gc->extraTubeCount : 0;
  // A full board takes no more tubes, bought or watched for.
  const bool room = !gc || gc->boardHasRoom();
  const bool acts = room && (added < 5 || u->extraTubeChance < 1);
  if (extraTubeButton) extraTubeButton->interactable = acts;
  // The badge offers a video: a button that will not act offers nothing.
  if (!acts && extraTubeByAds) extraTubeByAds->gameObject().setActive(false);
  if (extraTubeCountBadge) extraTubeCountBadge->gameObject().setActive(acts || u->extraTubeChance > 0);
}

bool UIToolZone::showHintOnce(bool& flag, const char* hint, const engine::Button* button) {
  if (!flag) return false;
  flag = false;
  if (uiGuide) {
    uiGuide->openPanel();
    uiGuide->SetContent(hint);
    if (button) uiGuide->pointAt(button->gameObject());
  }
  return true;
}

void UIToolZone::SkipLevelButtonOnClick() {
  UserData* u = user();
  if (!u || showHintOnce(u->isTutorialSkip, kSkipHint, skipButton)) return;
  if (u->skipChance <= 0) {
    engine::Ref<UIToolZone> self(this);
    offerRewardedVideo([self] {
      if (UserData* r = user()) r->skipChance += 1;
      if (UIToolZone* z = self.get()) z->RefreshSkipUI();
    });
  } else if (GameController* gc = GameController::instance.get()) {
    gc->SkipLevel();
    logEvent("SkipLevel_ShowReward");
  }
  RefreshUI();
}

void UIToolZone::SpeedUpButtonClick() {
  UserData* u = user();
  if (!u || showHintOnce(u->isTutorialSpeedUp, kSpeedUpHint, speedUpButton)) return;
  if (u->speedChance <= 0) {
    engine::Ref<UIToolZone> self(this);
    offerRewardedVideo([self] {
      if (UserData* r = user()) r->speedChance += 1;
      if (UIToolZone* z = self.get()) z->RefreshSpeedUpUI();
      logEvent("Speedup_ShowReward");
    });
  } else if (GameController* gc = GameController::instance.get()) {
    gc->SpeedUp();
    u->speedChance -= 1;
  }
  RefreshUI();
}

void UIToolZone::ExtraTubeButtonClick() {
  UserData* u = user();
  if (!u || showHintOnce(u->isTutorialExtraTube, kExtraTubeHint, extraTubeButton)) return;
  if (u->extraTubeChance <= 0) {
    engine::Ref<UIToolZone> self(this);
    offerRewardedVideo([self] {
      if (GameController* gc = GameController::instance.get())
        gc->AddExtraTubeChance();
      else if (UserData* r = user())
        r->extraTubeChance += 1;
      if (UIToolZone* z = self.get()) z->RefreshExtraTubeUI();
    });
  } else if (GameController* gc = GameController::instance.get()) {
    gc->AddExtraTubeAddExtraTube();
  }
  RefreshUI();
}

void UIToolZone::UndoButtonClick() {
  UserData* u = user();
  if (!u || showHintOnce(u->isTutorialUndo, kUndoHint, undoButton)) return;
  if (u->undoChance <= 0) {
    engine::Ref<UIToolZone> self(this);
    offerRewardedVideo([self] {
      logEvent("Revert");
      if (UserData* r = user()) r->undoChance += 1;
      if (UIToolZone* z = self.get()) z->RefreshUndoUI();
    });
  } else {
    const GameController* gc = GameController::instance.get();
    if (gc && gc->moveRecorder) gc->moveRecorder->Undo();
    logEvent("Revert_ShowReward");
  }
  RefreshUI();
}

}  // namespace game
