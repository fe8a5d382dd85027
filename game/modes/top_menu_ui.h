#pragma once
// The mode-state icons at the top of the level: one object per mode, the current mode's shown.
#include <vector>

#include "engine/core/object.h"

namespace game {

class TopMenuUI : public engine::Component {
 public:
  std::vector<engine::GameObject*> iconModeState;  // Default, Challenge, DailyChallenge, LuckyChallenge

  void RefreshUI() { RefreshModeState(); }
  void RefreshModeState();
  void onEnable() override { RefreshModeState(); }
};

}  // namespace game
