#pragma once
// The booster panel under the board: undo, extra tube, skip and speed-up, each a button with a count
// label showing its allowance and an ad badge shown instead when the allowance is used up.
//
// A press, for every booster:
//   1. its one-time hint flag set: clear it, open the guide with the hint, and nothing else;
//   2. no allowance left: offer a rewarded video; when the reward is earned the allowance rises by one
//      and the booster's display refreshes (the player presses again to use it);
//   3. otherwise use it (the game controller or the move recorder spends the allowance);
//   4. after 2 or 3 every display refreshes.
// Hints and allowances change in memory only; they reach the store at the next save.
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

class UIGuide;

class UIToolZone : public MainUI {
 public:
  // The hint texts shown in the guide on a booster's first press: the booster, and what it does.
  static constexpr const char* kSkipHint = "Skip: go on to the next level";
  static constexpr const char* kSpeedUpHint = "Speed up: faster pours for two levels";
  static constexpr const char* kExtraTubeHint = "Extra tube: one more empty tube";
  static constexpr const char* kUndoHint = "Undo: take back your last pour";

  // All configured, in the order extra tube, speed-up, skip, undo: ad badge, button, count label.
  UIGuide* uiGuide = nullptr;
  engine::Image* extraTubeByAds = nullptr;
  engine::Button* extraTubeButton = nullptr;
  engine::Text* extraTubeCountText = nullptr;
  // The disc behind the extra tube's count (optional): hidden with the ad badge on a button that will
  // not act and has no count to show.
  engine::Image* extraTubeCountBadge = nullptr;
  engine::Image* speedUpByAds = nullptr;
  engine::Button* speedUpButton = nullptr;
  engine::Text* speedUpCountText = nullptr;
  engine::Image* skipByAds = nullptr;
  engine::Button* skipButton = nullptr;
  engine::Text* skipCountText = nullptr;
  engine::Image* undoByAds = nullptr;
  engine::Button* undoButton = nullptr;
  engine::Text* undoCountText = nullptr;

  // Runs on every opening: the base's Init, then RefreshUI.
  void Init() override;
  // A panel the scene starts with shown (it is opened only in the main progression) shows its counts
  // from the first frame too.
  void start() override;
  // Extra tube, skip, speed-up, undo, in that order.
  void RefreshUI();
  // Each: allowance 0 or less shows the ad badge and an empty count; otherwise the count in decimal.
  void RefreshSkipUI();
  void RefreshSpeedUpUI();
  void RefreshUndoUI();
  // Also: the button takes presses while fewer than 5 extra tubes stand on the board or no allowance
  // is left (then it offers the ad); with 5 extra tubes and an allowance left it is disabled.
  void RefreshExtraTubeUI();

  void SkipLevelButtonOnClick();
  void SpeedUpButtonClick();
  void ExtraTubeButtonClick();
  void UndoButtonClick();

 private:
  // Opens the guide with `hint`, its tail over `button`, when `flag` is still set (and clears it); true
  // when it did.
  bool showHintOnce(bool& flag, const char* hint, const engine::Button* button);
};

}  // namespace game
