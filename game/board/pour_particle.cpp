#include "game/board/pour_particle.h"

#include "engine/core/world.h"
#include "game/board/game_controller.h"
#include "game/progress/speed_up_controller.h"

namespace game {

void PourParticle::startUp(const engine::Color& color) {
  gc = GameController::instance.get();
  const bool faster = gc && gc->speedUpCon && gc->speedUpCon->isActive;
  if (lineRenderer) {
    lineRenderer->startColor = color;
    lineRenderer->endColor = color;
  }
  auto speedUp = [faster](engine::ParticleSystem* p) {
    if (!faster) return;
    p->rateMultiplier *= 2;
    p->startSpeedMultiplier *= 2;
    p->startLifetimeMultiplier *= 0.5f;
  };
  for (auto* p : mainParticles) {
    p->startColor = color;
    speedUp(p);
  }
  for (auto* p : extraParticles) speedUp(p);
}

void PourParticle::play() {
  for (auto* p : mainParticles) p->play();
  for (auto* p : extraParticles) p->play();
  if (lineRenderer) lineRenderer->setEnabled(true);
  isPlaying = true;
}

void PourParticle::stop() {
  for (auto* p : mainParticles) p->stop();
  for (auto* p : extraParticles) p->stop();
  if (lineRenderer) lineRenderer->setEnabled(false);
  isPlaying = false;
  world().destroy(&gameObject(), 1.0);
}

void PourParticle::setSortingOrder(int order) {
  if (lineRenderer) lineRenderer->sortingOrder = order;
  for (auto* p : mainParticles) p->sortingOrder = order;
  for (auto* p : extraParticles) p->sortingOrder = order;
}

}  // namespace game
