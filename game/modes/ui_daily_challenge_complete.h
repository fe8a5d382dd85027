#pragma once
// The daily result panel: the run's score, the best daily score (saved at once when beaten, with its
// marker shown), a replay bought with a rewarded advertisement, and the way back to the main levels.
#include <functional>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

class UIDailyChallengeComplete : public MainUI {
 public:
  engine::Text* scoreTxt = nullptr;             // configured
  engine::Text* bestscoreTxt = nullptr;         // configured
  engine::GameObject* iconBestScore = nullptr;  // configured

  void Init() override;
  // Asks for a rewarded advertisement; only an earned reward starts a new run (the panel stays otherwise).
  void ButtonReplay();
  void ButtonQuit();

  // Shows a rewarded advertisement and calls back once with true when the reward is earned, never
  // otherwise; the advertising manager is reached through it. Unset: no advertisement is ever ready.
  static inline std::function<void(std::function<void(bool)>)> showRewardedVideo;
};

}  // namespace game
