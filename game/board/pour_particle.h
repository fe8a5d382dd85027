#pragma once
// The pour stream: emitters coloured like the liquid, further emitters that keep their own colour, and
// a line drawn as the falling liquid. One per pour; a second after it stops it goes back to the pool it
// came from (PourStreamPool), or is removed when it has none.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace game {

class BoardController;
class PourStreamPool;

class PourParticle : public engine::Component {
 public:
  std::vector<engine::ParticleSystem*> mainParticles;
  std::vector<engine::ParticleSystem*> extraParticles;
  bool isPlaying = false;
  BoardController* gc = nullptr;
  engine::LineRenderer* lineRenderer = nullptr;
  // Where the stream lands: an emitter (one of mainParticles) that the stream keeps on the receiver's
  // surface. Optional.
  engine::ParticleSystem* splash = nullptr;
  engine::Ref<PourStreamPool> pool;  // where it goes back after its pour; none: it is destroyed

  void startUp(const engine::Color& color);
  void play();
  // Stops emitting; what is out fades for a second, then the stream goes (back to its pool).
  void stop();
  // The stream falls from `from` (the pouring rim) to `to` (where it lands), world points: the stream
  // stands at `from`, its line ends at `to` and the splash sits there.
  void aim(engine::Vec3 from, engine::Vec3 to);
  // The stream's drawing order (its line and every emitter).
  void setSortingOrder(int order);

  // What a pour changes, back to how the template built it: the colours, speeds and drawing orders,
  // no particles, nothing playing, every emitter's random numbers from their start again.
  void reset();
  // Makes every emitter's particle pool now.
  void preparePools();
  // As TubeController::preparePourRoutines, for the routine that takes `streams` streams back.
  void prepareRoutines(int streams);
  static constexpr int kPreparedRoutines = 8;

  void awake() override;

 private:
  // An emitter's settings as built (a pour colours it and may quicken it).
  struct EmitterAsBuilt {
    engine::Color startColor;
    float rateMultiplier, startSpeedMultiplier, startLifetimeMultiplier;
    int sortingOrder;
  };
  struct LineAsBuilt {
    engine::Color startColor, endColor;
    int sortingOrder;
    bool enabled;
  };
  engine::Routine goAfter(double seconds);
  template <class F>
  void forEachEmitter(F&& f) {
    for (auto* p : mainParticles) f(*p);
    for (auto* p : extraParticles) f(*p);
  }
  std::vector<EmitterAsBuilt, engine::PoolAllocator<EmitterAsBuilt>> emittersAsBuilt_;
  LineAsBuilt lineAsBuilt_{};
};

}  // namespace game
