#pragma once
// The mode popup: one entry each for the daily run, the fever levels and the mystery levels. An entry
// the player's best level has not unlocked yet (Daily at 8, Fever at 10, Mystery at 15) is covered by a
// lock with its hint and cannot be pressed; the locks are decided each time the popup opens. What an
// entry opens is wired with the scene. A locked entry's own face (icon, name, line) is hidden under its
// cover, so nothing of it shows through while the popup fades in or out.
#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

class SelectModePopup : public MainUI {
 public:
  static constexpr int32_t kDailyUnlockLevel = 8;
  static constexpr int32_t kFeverUnlockLevel = 10;
  static constexpr int32_t kMysteryUnlockLevel = 15;

  engine::Button* btnDaily = nullptr;  // configured, as are all below
  engine::Button* btnFever = nullptr;
  engine::Button* btnMystery = nullptr;
  engine::GameObject* blockDaily = nullptr;
  engine::GameObject* blockFever = nullptr;
  engine::GameObject* blockMystery = nullptr;
  engine::Text* unlockTextDaily = nullptr;
  engine::Text* unlockTextFever = nullptr;
  engine::Text* unlockTextMystery = nullptr;
  engine::GameObject* faceDaily = nullptr;  // configured: an entry's icon and words, hidden while it is locked
  engine::GameObject* faceFever = nullptr;
  engine::GameObject* faceMystery = nullptr;

  // Whether the player's best level has reached `unlockLevel` (one of the three above); the mode row's
  // Daily button and the house ads' links ask too.
  static bool unlocked(int32_t unlockLevel);
  static bool dailyUnlocked() { return unlocked(kDailyUnlockLevel); }

  void CheckStatus();
  void Init() override { CheckStatus(); }
};

}  // namespace game
