#pragma once
// The pair of win effects, one registered instance (a singleton of itself).
//
// Each effect is an object tree: playing shows it and starts every particle system in it; stopping
// stops their emission, so particles already out fade on their own. An effect without particle systems
// is simply shown and hidden.
#include "engine/core/singleton.h"

namespace game {

class EffectGroup : public engine::Singleton<EffectGroup> {
 public:
  engine::GameObject* effectWin1 = nullptr;  // configured
  engine::GameObject* effectWin2 = nullptr;  // configured
  bool playing = false;

  // Starts both effects (a level is won).
  void PlayEffectWin();
  // Stops both (before the level scene is reloaded).
  void StopEffectWin();
};

}  // namespace game
