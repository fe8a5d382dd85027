#pragma once
// Random celebration explosions: while active, creates one `explosionPf` at a random point of the area
// between `minPos` and `maxPos` after every random pause of `minInterval` to `maxInterval` seconds
// (both included). A frame that overshoots the pause drops the overshoot.
#include <functional>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

// A template: builds an object tree under `parent` and returns its root (the board's template type).
using ObjectTemplate = std::function<engine::GameObject*(engine::World&, engine::GameObject* parent)>;

class ExplosionSpawner : public engine::Component {
 public:
  ObjectTemplate explosionPf;  // configured
  engine::Vec2 minPos{}, maxPos{};
  float minInterval = 1, maxInterval = 1;  // seconds
  float intervalTimer = 0;                 // seconds left until the next explosion

  // One explosion now, at a random point of the area, z 0, unrotated; null without a template.
  engine::GameObject* spawnExplosion();

  void start() override;
  void update() override;

 private:
  void drawInterval();
};

}  // namespace game
