#pragma once
// The daily start card: what the timed run is, whether today's run is still there, the best daily score,
// and the start button (the daily controller's `startButton`, interactable only while the run is
// available). The card follows the availability while it is open, so a new day shows within the check's
// five seconds.
#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

class DailyChallengeController;

class DailyStartUI : public MainUI {
 public:
  static constexpr const char* kAvailableText = "Today's run is ready";
  static constexpr const char* kUsedText = "Today's run is used. Come back tomorrow!";

  DailyChallengeController* daily = nullptr;  // configured
  engine::Text* statusText = nullptr;         // configured
  engine::Text* bestText = nullptr;           // configured

  void Init() override { refresh(); }
  void update() override;

 private:
  void refresh();
  bool shownAvailable_ = false;
};

}  // namespace game
