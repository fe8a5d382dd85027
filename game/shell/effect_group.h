#pragma once
// The pair of win effects, one registered instance (a singleton of itself).
#include "engine/core/singleton.h"

namespace game {

class EffectGroup : public engine::Singleton<EffectGroup> {
 public:
  engine::GameObject* effectWin1 = nullptr;
  engine::GameObject* effectWin2 = nullptr;
  bool playing = false;

  void PlayEffectWin();
  void StopEffectWin();
};

}  // namespace game
