#include "game/shell/effect_group.h"

namespace game {

void EffectGroup::PlayEffectWin() {
  playing = true;
  if (effectWin1) effectWin1->setActive(true);
  if (effectWin2) effectWin2->setActive(true);
}

void EffectGroup::StopEffectWin() {
  playing = false;
  if (effectWin1) effectWin1->setActive(false);
  if (effectWin2) effectWin2->setActive(false);
}

}  // namespace game
