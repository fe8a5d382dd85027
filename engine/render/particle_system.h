#pragma once
// A particle emitter. While playing it emits `rateOverTime` × rateMultiplier particles a second (and
// its bursts at their times in each cycle of `duration`), from a disc of `radius` around the owner, in
// a cone of ±`spreadAngle` degrees about `direction` (degrees, turned with the owner). Each particle
// starts with the start colour, size, speed (× startSpeedMultiplier) and lifetime
// (× startLifetimeMultiplier), each varied by its spread fraction; it then moves under `gravity` and
// `drag` and, with fadeOut, fades to transparent over its lifetime while its size goes towards
// startSize × endSizeFactor.
//
// Particles live in a pool of maxParticles made when the system first plays (a full pool emits no
// more). They are simulated in the every-frame step with the frame's game time and drawn oldest first.
// Random choices come from the system's own generator seeded with `seed`, so a run is repeatable and
// never disturbs the game's random numbers.
#include <cstdint>
#include <vector>

#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace engine {

class ParticleSystem : public Drawable {
 public:
  struct Burst {
    float time = 0;  // seconds into a cycle
    int count = 0;
  };

  // Emission.
  int maxParticles = 256;
  float duration = 1;
  bool looping = true;
  bool playOnAwake = false;
  float rateOverTime = 20;
  std::vector<Burst, PoolAllocator<Burst>> bursts;  // in order of time
  float rateMultiplier = 1;

  // Start values.
  Color startColor{1, 1, 1, 1};
  float startSpeed = 2;
  float startSpeedSpread = 0.2f;  // ± fraction
  float startSpeedMultiplier = 1;
  float startLifetime = 1;
  float startLifetimeSpread = 0.2f;
  float startLifetimeMultiplier = 1;
  float startSize = 0.2f;
  float startSizeSpread = 0.3f;
  float startRotationSpread = 0;  // ± degrees
  float angularSpeed = 0;         // degrees per second, ± at random

  // Shape and motion.
  float direction = -90;  // degrees; -90 = straight down
  float spreadAngle = 10;
  float radius = 0;
  Vec2 gravity{0, 0};  // units per second squared
  float drag = 0;      // fraction of speed lost per second
  bool simulateInWorldSpace = true;

  // Over the lifetime.
  bool fadeOut = true;
  float endSizeFactor = 1;

  Sprite sprite;  // none: a plain square
  std::uint32_t seed = 1;

  void play();
  // Makes the particle pool now, so that the first play allocates nothing (done while a level loads).
  void preparePool() { ensurePool(); }
  // Back to how it was made: no particles, not playing, and its random numbers from `seed` again.
  // The particle pool is kept. (The settings above are the owner's to put back.)
  void reset();
  // Stops emitting; particles already out live on and fade (all removed at once with clear).
  void stop(bool clear = false);
  bool isPlaying() const { return playing_; }
  void clear() { particles_.clear(); }
  // Emits `count` particles now (played or not).
  void emit(int count);
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Advances the system by `dt` seconds (the every-frame step calls it with the frame time).
  void simulate(float dt);

  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
    float rotation = 0;
    float spin = 0;
    Color color;
  };
  using ParticleList = std::vector<Particle, PoolAllocator<Particle>>;  // from the block pool: bursts made again reuse it
  const ParticleList& particles() const { return particles_; }

  void awake() override;
  void update() override;
  const Texture* drawTexture() const override { return sprite.texture.get(); }
  void writeQuads(QuadSink& out, float alpha) const override;

 private:
  float random01();
  void spawn();
  void ensurePool();

  ParticleList particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
  std::size_t nextBurst_ = 0;
  std::uint32_t rng_ = 0;
  bool seeded_ = false;
};

}  // namespace engine
