#pragma once
// The daily result panel: the run's score, the best daily score (saved at once when beaten, with its
// marker shown), a replay bought with a rewarded advertisement, and the way back to the main levels.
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
};

}  // namespace game
