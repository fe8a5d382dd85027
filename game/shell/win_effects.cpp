#include "game/shell/win_effects.h"

#include <cstdint>

#include "engine/render/assets.h"
#include "engine/render/particle_system.h"
#include "engine/render/sorting_group.h"
#include "game/shell/explosion.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {

// A burst of confetti in the palette's spirit, thrown at `direction` degrees from `at`.
engine::GameObject* buildConfetti(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 at,
                                  float direction) {
  engine::GameObject* o = w.createObject(name, parent);
  o->transform().setLocalPosition({at.x, at.y, 0});
  const engine::Color colours[] = {{0.98f, 0.36f, 0.42f, 1}, {1.0f, 0.82f, 0.25f, 1}, {0.35f, 0.85f, 0.55f, 1},
                                   {0.35f, 0.62f, 1.0f, 1}, {0.78f, 0.45f, 1.0f, 1}};
  std::uint32_t seed = direction < 90 ? 11u : 29u;
  for (const engine::Color& c : colours) {
    auto* ps = w.createObject("Confetti", o)->addComponent<engine::ParticleSystem>();
    ps->sprite = engine::Assets::shared().sprite("images/particle_dot.png");
    ps->startColor = c;
    ps->looping = false;
    ps->duration = 1.2f;
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, 18}, {0.35f, 10}};
    ps->startSpeed = 15;
    ps->startSpeedSpread = 0.35f;
    ps->startLifetime = 2.4f;
    ps->startSize = 0.22f;
    ps->startSizeSpread = 0.5f;
    ps->direction = direction;
    ps->spreadAngle = 16;
    ps->gravity = {0, -9};
    ps->drag = 0.6f;
    ps->maxParticles = 64;
    ps->seed = seed++;
    ps->preparePool();  // now, not when the level is won
  }
  return o;
}

}  // namespace

EffectGroup* buildWinEffects(engine::World& w, engine::GameObject* root) {
  // Confetti thrown up from both lower corners, over the board and the result panel's backdrop, under
  // its card and buttons.
  engine::GameObject* effects = w.createObject("EffectGroup", root);
  auto* fx = effects->addComponent<EffectGroup>();
  effects->addComponent<engine::SortingGroup>()->sortingOrder = panels::kWinEffectOrder;
  fx->effectWin1 = buildConfetti(w, effects, "EffectWin1", {-5.0f, -9.0f}, 62);
  fx->effectWin2 = buildConfetti(w, effects, "EffectWin2", {5.0f, -9.0f}, 118);
  fx->effectWin1->setActive(false);
  fx->effectWin2->setActive(false);
  return fx;
}

engine::GameObject* buildExplosion(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("Explosion", parent);
  o->addComponent<Explosion>()->lifetime = 1.5f;
  auto* ps = o->addComponent<engine::ParticleSystem>();
  ps->sprite = engine::Assets::shared().sprite("images/sparkle.png");
  ps->startColor = {1, 0.95f, 0.75f, 1};
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 0;
  ps->bursts = {{0.0f, 26}};
  // Its reach is panels::kSparkleRadius: keep the two together.
  ps->startSpeed = 3.2f;
  ps->startSpeedSpread = 0.1f;
  ps->startLifetime = 0.8f;
  ps->startLifetimeSpread = 0.1f;
  ps->startSizeSpread = 0.3f;
  ps->startSize = 0.3f;
  ps->spreadAngle = 180;
  ps->angularSpeed = 240;
  ps->drag = 1.5f;
  ps->sortingOrder = panels::kWinEffectOrder;  // over the board and a panel's backdrop, under its card
  ps->playOnAwake = true;
  return o;
}

}  // namespace game
