#pragma once
// The level's sparkles and confetti, built in code:
//
//   EffectGroup            the EffectGroup, drawn over the board and a panel's backdrop, under its card
//     EffectWin1, EffectWin2
//                          confetti thrown up from the lower corners when a level is won (hidden)
//
// and the template of the ring of sparkles where a tube completes (an Explosion that removes itself).
#include "engine/core/world.h"
#include "game/shell/effect_group.h"

namespace game {

EffectGroup* buildWinEffects(engine::World& world, engine::GameObject* root);

// Where a tube completes: a ring of sparkles that fades, removing itself after its lifetime.
engine::GameObject* buildExplosion(engine::World& world, engine::GameObject* parent);

}  // namespace game
