/*
 * Runs one pour stream from template to pour and back. awake notes the built settings, startUp
 * colours and perhaps quickens the emitters, play and stop switch them together with the line, and
 * goAfter hands the stream to its pool. Since startUp multiplies the current settings, a reused
 * stream needs reset before the next startUp, or a fast pour would be quickened twice.
 */
#include "game/board/pour_particle.h"

#include <algorithm>
#include <array>

#include "engine/core/world.h"
#include "game/board/board_controller.h"
#include "game/board/pour_stream_pool.h"

namespace game {

void PourParticle::awake() {
  // The template's tree is complete when the creation hooks run.
  emittersAsBuilt_.clear();
  // Stored in forEachEmitter's order, main emitters first; reset matches them by position, so the
  // two lists must keep their order after this.
  forEachEmitter([this](engine::ParticleSystem& p) {
    emittersAsBuilt_.push_back({p.startColor, p.rateMultiplier, p.startSpeedMultiplier, p.startLifetimeMultiplier, p.sortingOrder});
  });
  if (lineRenderer)
    lineAsBuilt_ = {lineRenderer->startColor, lineRenderer->endColor, lineRenderer->sortingOrder, lineRenderer->enabled()};
}

void PourParticle::reset() {
  std::size_t i = 0;
  forEachEmitter([this, &i](engine::ParticleSystem& p) {
    p.reset();
    // An emitter beyond those noted in awake is still reset but keeps its current settings.
    if (i >= emittersAsBuilt_.size()) return;
    const EmitterAsBuilt& b = emittersAsBuilt_[i++];
    p.startColor = b.startColor;
    p.rateMultiplier = b.rateMultiplier;
    p.startSpeedMultiplier = b.startSpeedMultiplier;
    p.startLifetimeMultiplier = b.startLifetimeMultiplier;
    p.sortingOrder = b.sortingOrder;
  });
  if (lineRenderer) {
    lineRenderer->startColor = lineAsBuilt_.startColor;
    lineRenderer->endColor = lineAsBuilt_.endColor;
    lineRenderer->sortingOrder = lineAsBuilt_.sortingOrder;
    lineRenderer->setEnabled(lineAsBuilt_.enabled);
  }
  isPlaying = false;
  gc = nullptr;
  // Ends a goAfter still waiting, so an old timer can't give the stream back in the middle of a
  // later pour.
  stopAllRoutines();
}

void PourParticle::preparePools() {
  forEachEmitter([](engine::ParticleSystem& p) { p.preparePool(); });
}

void PourParticle::prepareRoutines(int streams) {
  // The routines are held side by side so that they exist at the same time; made one by one, each
  // could reuse the memory of the last. None is passed to startRoutine. Asking for 12 makes 8.
  std::array<engine::Routine, kPreparedRoutines> made;
  for (int i = 0; i < std::min(streams, kPreparedRoutines); ++i) made[static_cast<std::size_t>(i)] = goAfter(1.0);
}

void PourParticle::startUp(const engine::Color& color) {
  gc = BoardController::instance.get();
  const bool faster = gc && gc->fastPours;
  if (lineRenderer) {
    lineRenderer->startColor = color;
    lineRenderer->endColor = color;
  }
  // Twice the speed for half the lifetime covers the same distance at a steady speed, so the
  // stream keeps its length while it runs faster.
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
  if (pool)
    startRoutine(goAfter(1.0));
  else
    world().destroy(&gameObject(), 1.0);
}

engine::Routine PourParticle::goAfter(double seconds) {
  // As a delayed destroy would: in the first frame `seconds` later, after that frame is drawn.
  co_await engine::seconds(seconds);
  co_await engine::endOfFrame();
  // Looked up after the wait, so a pool that has gone in the meantime leads to destruction
  // instead.
  if (PourStreamPool* p = pool.get())
    p->giveBack(*this);
  else
    world().destroy(&gameObject());
}

void PourParticle::aim(engine::Vec3 from, engine::Vec3 to) {
  // The position is set first because the next line converts the landing point into the stream's
  // own space, which moves with it.
  transform().setPosition(from);
  const engine::Vec3 end = transform().inverseTransformPoint(to);
  if (lineRenderer && lineRenderer->positions.size() >= 2) {
    // The first point stays at the rim; the others share the fall evenly.
    std::vector<engine::Vec3>& p = lineRenderer->positions;
    const engine::Vec3 start = p.front();
    // With four points n is 3: a fall from 0 to -3 puts them at 0, -1, -2 and -3. The check for
    // two points above keeps n from being 0.
    const std::size_t n = p.size() - 1;
    for (std::size_t i = 1; i <= n; ++i)
      p[i] = start + (end - start) * (static_cast<float>(i) / static_cast<float>(n));
  }
  if (splash) splash->transform().setLocalPosition(end);
}

void PourParticle::setSortingOrder(int order) {
  if (lineRenderer) lineRenderer->sortingOrder = order;
  for (auto* p : mainParticles) p->sortingOrder = order;
  for (auto* p : extraParticles) p->sortingOrder = order;
}

}  // namespace game
