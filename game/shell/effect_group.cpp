/*
 * Plays and stops two optional effect trees through one recursive walk, whose count tells stop
 * whether a tree has particle systems at all.
 */
#include "game/shell/effect_group.h"

#include "engine/render/particle_system.h"

namespace game {

namespace {

// Calls `fn` on every particle system of the tree; the number found.
template <class F>
int forEachParticleSystem(engine::GameObject& o, const F& fn) {
  int found = 0;
  // Systems on an object about to be destroyed are neither called nor counted, but its children
  // are still visited.
  for (const auto& c : o.components())
    if (auto* ps = dynamic_cast<engine::ParticleSystem*>(c.get()); ps && !o.destroyPending()) {
      fn(*ps);
      ++found;
    }
  for (engine::GameObject* child : o.children()) found += forEachParticleSystem(*child, fn);
  return found;
}

void play(engine::GameObject* effect) {
  if (!effect) return;
  // Shown before playing, since a tree without particle systems was hidden by the last stop.
  effect->setActive(true);
  forEachParticleSystem(*effect, [](engine::ParticleSystem& ps) { ps.play(); });
}

void stop(engine::GameObject* effect) {
  if (!effect) return;
  if (forEachParticleSystem(*effect, [](engine::ParticleSystem& ps) { ps.stop(); }) == 0) effect->setActive(false);
}

}  // namespace

void EffectGroup::PlayEffectWin() {
  playing = true;
  play(effectWin1);
  play(effectWin2);
}

void EffectGroup::StopEffectWin() {
  playing = false;
  stop(effectWin1);
  stop(effectWin2);
}

}  // namespace game
