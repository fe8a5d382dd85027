#include "game/board/pour_particle.h"

#include "engine/core/world.h"
#include "game/board/game_controller.h"

namespace game {

void PourParticle::startUp(const engine::Color& color) {
  gc = GameController::instance.get();
  lineColor = color;
}

void PourParticle::play() {
  lineVisible = true;
  isPlaying = true;
}

void PourParticle::stop() {
  lineVisible = false;
  isPlaying = false;
  world().destroy(&gameObject(), 1.0);
}

}  // namespace game
