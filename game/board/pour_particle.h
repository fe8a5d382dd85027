#pragma once
// The pour stream: emitters coloured like the liquid, further emitters that keep their own colour, and
// a line drawn as the falling liquid. One instance per pour, removed a second after it stops.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace game {

class GameController;

class PourParticle : public engine::Component {
 public:
  std::vector<engine::ParticleSystem*> mainParticles;
  std::vector<engine::ParticleSystem*> extraParticles;
  bool isPlaying = false;
  GameController* gc = nullptr;
  engine::LineRenderer* lineRenderer = nullptr;

  void startUp(const engine::Color& color);
  void play();
  void stop();
  // The stream's drawing order (its line and every emitter).
  void setSortingOrder(int order);
};

}  // namespace game
