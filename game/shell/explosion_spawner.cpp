/*
 * Counts a timer down by frame time and, at zero or below, spawns one explosion and draws the next
 * pause.
 */
#include "game/shell/explosion_spawner.h"

#include "engine/core/world.h"

namespace game {

void ExplosionSpawner::start() { drawInterval(); }

void ExplosionSpawner::update() {
  intervalTimer -= world().time().deltaTime;
  if (intervalTimer <= 0) {
    spawnExplosion();
    drawInterval();
  }
}

void ExplosionSpawner::drawInterval() { intervalTimer = world().random().range(minInterval, maxInterval); }

engine::GameObject* ExplosionSpawner::spawnExplosion() {
  // Without a template update still draws a new pause and simply tries again later.
  if (!explosionPf) return nullptr;
  engine::Random& random = world().random();
  // Both coordinates are drawn before the template runs, so one that returns null has still used
  // two random numbers.
  const float x = random.range(minPos.x, maxPos.x);
  const float y = random.range(minPos.y, maxPos.y);
  engine::GameObject* e = world().instantiate(explosionPf, nullptr);
  if (!e) return nullptr;
  e->transform().setPosition({x, y, 0});
  e->transform().setRotation(0);
  return e;
}

}  // namespace game
