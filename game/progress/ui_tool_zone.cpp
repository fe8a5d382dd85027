/*
 * Shows each booster's allowance and handles presses on its button. A press goes one of three
 * ways: the first shows the booster's hint, a later one uses the booster if any allowance is left,
 * and otherwise it offers a rewarded video that adds one. Counts are read from the user data on
 * every refresh, so a change to an allowance must be followed by a refresh to be seen.
 */
#include "game/progress/ui_tool_zone.h"

#include <functional>
#include <string>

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

void UIToolZone::onBoardChanged(BoardChange change) {
  if (change == BoardChange::Placed) {
    RefreshExtraTubeUI();
  } else if (change == BoardChange::PourUndone) {
    // The undo is paid for when the board reports the pour taken back, so the count is refreshed
    // after the subtraction.
    if (UserData* u = GameManager::instance ? GameManager::instance->userData.get() : nullptr) u->undoChance -= 1;
    RefreshUndoUI();
  }
}

void UIToolZone::RefreshUI() {
  for (const Booster& b : boosters()) refresh(b);
}

void UIToolZone::refresh(const Booster& b) {
  const UserData* u = user();
  if (!u) return;
  const BoosterWidgets& w = widgetsOf(b.id);
  const int32_t allowance = u->allowance(b);
  // An allowance of 2 shows "2" without the badge; 0 shows the badge and an empty count.
  const bool used = allowance <= 0;
  if (w.byAds) w.byAds->gameObject().setActive(used);
  if (w.countText) w.countText->text = used ? std::string() : std::to_string(allowance);
  if (b.refresh) b.refresh(*this, *u);
}

bool UIToolZone::showHintOnce(bool& flag, const char* hint, const engine::Button* button) {
  if (!flag) return false;
  // The flag is cleared whether or not a guide is set, so the hint takes up one press at most.
  flag = false;
  if (uiGuide) {
    uiGuide->openPanel();
    uiGuide->SetContent(hint);
    if (button) uiGuide->pointAt(button->gameObject());
  }
  return true;
}

void UIToolZone::press(const Booster& b) {
  UserData* u = user();
  // A press that shows the hint ends here: it neither uses the booster nor offers a video.
  if (!u || showHintOnce(u->hintFlag(b), b.hint, widgetsOf(b.id).button)) return;
  if (u->allowance(b) <= 0) {
    // The panel may be gone when the reward arrives, so it is held by a Ref and the user data is
    // looked up again. The row `b` is captured by reference and must outlive the wait.
    engine::Ref<UIToolZone> self(this);
    offerRewardedVideo([self, &b] {
      // The row decides whether its event is logged before the allowance is raised or after the
      // display is refreshed.
      if (b.rewardEvent && b.rewardEventFirst) services::AnalyticsService::current().logEvent(b.rewardEvent);
      if (UserData* r = user()) r->allowance(b) += 1;
      if (UIToolZone* z = self.get()) z->refresh(b);
      if (b.rewardEvent && !b.rewardEventFirst) services::AnalyticsService::current().logEvent(b.rewardEvent);
    });
  } else {
    b.use(*this, *u);
  }
  RefreshUI();
}

}  // namespace game
