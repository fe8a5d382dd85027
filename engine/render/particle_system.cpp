/*
 * Spawns, ages and draws a pool of particles. Each frame update() hands the frame time to
 * simulate(), which first moves and compacts the live particles and then, while playing, emits new
 * ones; a fresh particle therefore first moves on the next step. Emission goes through spawn(),
 * which enforces the pool limit, and random choices through random01(). writeQuads() only reads
 * the result, turning each particle that still shows into one quad.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

void ParticleSystem::awake() {
  if (playOnAwake) play();
}

void ParticleSystem::update() { simulate(world().time().deltaTime); }

float ParticleSystem::random01() {
  if (!seeded_) {
    // xorshift never leaves zero, so a seed of 0 is replaced by a fixed nonzero one.
    rng_ = seed ? seed : 0x9e3779b9u;
    seeded_ = true;
  }
  // xorshift32
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result is at least 0 and strictly below 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::ensurePool() {
  const auto cap = static_cast<std::size_t>(std::max(0, maxParticles));
  if (particles_.capacity() < cap) particles_.reserve(cap);
}

void ParticleSystem::play() {
  ensurePool();
  // Calling play() while already playing does not restart the cycle.
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::reset() {
  particles_.clear();
  playing_ = false;
  cycleTime_ = 0;
  emitCarry_ = 0;
  nextBurst_ = 0;
  rng_ = 0;
  seeded_ = false;
}

void ParticleSystem::stop(bool clearAll) {
  playing_ = false;
  if (clearAll) clear();
}

void ParticleSystem::emit(int count) {
  ensurePool();
  for (int i = 0; i < count; ++i) spawn();
}

void ParticleSystem::spawn() {
  // A full pool returns before any random number is drawn. The order of the draws below is part of
  // what `seed` reproduces: reordering them changes the particles a given seed gives.
  if (particles_.size() >= static_cast<std::size_t>(std::max(0, maxParticles))) return;
  auto spread = [this](float base, float frac) { return base * (1 + frac * (2 * random01() - 1)); };
  Particle p;
  const float ownerRot = transform().rotation();
  const float angle = (direction + ownerRot + spreadAngle * (2 * random01() - 1)) * kDegToRad;
  const float speed = std::max(0.0f, spread(startSpeed, startSpeedSpread)) * startSpeedMultiplier;
  p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
  Vec2 offset{};
  if (radius > 0) {
    // The square root spreads points evenly over the disc's area: a draw of 0.25 lands at half the
    // radius, which encloses a quarter of the area.
    const float a = random01() * 6.2831853f, r = radius * std::sqrt(random01());
    offset = {std::cos(a) * r, std::sin(a) * r};
  }
  p.position = simulateInWorldSpace ? transform().position().xy() + offset : offset;
  // The floor keeps writeQuads from dividing by a zero lifetime.
  p.lifetime = std::max(0.01f, spread(startLifetime, startLifetimeSpread) * startLifetimeMultiplier);
  p.size = std::max(0.0f, spread(startSize, startSizeSpread));
  p.rotation = startRotationSpread * (2 * random01() - 1);
  p.spin = angularSpeed * (random01() < 0.5f ? -1.0f : 1.0f);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
  if (dt < 0) dt = 0;
  // Age and move what is out; drop the expired, keeping the order of the rest.
  std::size_t keep = 0;
  // Clamped so that strong drag stops a particle instead of reversing it: drag 3 over 0.5 s would
  // give -0.5.
  const float dragFactor = drag > 0 ? std::max(0.0f, 1 - drag * dt) : 1.0f;
  for (std::size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity = (p.velocity + gravity * dt) * dragFactor;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
    // `keep` never passes i, so compacting in place overwrites only entries already read.
    particles_[keep++] = p;
  }
  particles_.resize(keep);

  if (!playing_) return;
  // Emission over this frame, then the bursts whose time has come.
  const float cycle = duration > 0 ? duration : 1;
  float remaining = dt;
  while (playing_) {
    // A step goes no further than the cycle's end, so a long frame is split: 0.9 s into a 1 s
    // cycle, a 0.3 s frame runs 0.1 s, wraps, then runs 0.2 s.
    const float step = std::min(remaining, cycle - cycleTime_);
    // The fraction carries over between frames: at 20 a second and 0.02 s frames, 0.4 is added
    // each time and the third frame spawns one, leaving 0.2.
    emitCarry_ += std::max(0.0f, rateOverTime * rateMultiplier) * step;
    cycleTime_ += step;
    while (emitCarry_ >= 1) {
      emitCarry_ -= 1;
      spawn();
    }
    // Just the next burst is looked at, hence the need for time order; one timed after the cycle's
    // end is not reached.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= cycleTime_) {
      emit(bursts[nextBurst_].count);
      ++nextBurst_;
    }
    remaining -= step;
    if (cycleTime_ < cycle) break;
    // A cycle ended.
    if (!looping) {
      playing_ = false;
      break;
    }
    cycleTime_ = 0;
    nextBurst_ = 0;
    if (remaining <= 0) break;
  }
}

void ParticleSystem::writeQuads(QuadSink& out, float alpha) const {
  if (particles_.empty()) return;
  const Affine2 local = simulateInWorldSpace ? Affine2{} : Affine2::of(transform());
  Sprite s = sprite;
  const bool textured = s.texture && s.rect.width > 0 && s.rect.height > 0;
  const float tw = textured ? static_cast<float>(s.texture->width()) : 1;
  const float th = textured ? static_cast<float>(s.texture->height()) : 1;
  const float u0 = textured ? s.rect.x / tw : 0, u1 = textured ? (s.rect.x + s.rect.width) / tw : 1;
  const float vT = textured ? s.rect.y / th : 0, vB = textured ? (s.rect.y + s.rect.height) / th : 1;
  // Room for every particle at once; those faded out give theirs back at the end.
  Vertex* v = out.push(particles_.size());
  std::size_t unused = 0;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {vB, vB, vT, vT};
  const float lx[4] = {0, 1, 1, 0}, ly[4] = {0, 0, 1, 1};
  for (const Particle& p : particles_) {
    const float life = p.age / p.lifetime;
    const float a = p.color.a * alpha * (fadeOut ? 1 - life : 1);
    if (a <= 0) {
      ++unused;
      continue;
    }
    const float size = p.size * (1 + (endSizeFactor - 1) * life);
    const Vec2 c = local.apply(p.position);
    // Unturned particles (most) skip the turn: cos 0 and sin 0 are exact.
    float cs = size / 2, sn = 0;
    if (p.rotation != 0) {
      const float rad = p.rotation * kDegToRad;
      cs = std::cos(rad) * size / 2;
      sn = std::sin(rad) * size / 2;
    }
    // Half the square's width and height as turned axes; adding and subtracting them gives the
    // corners.
    const Vec2 ax{cs, sn}, ay{-sn, cs};
    const Vec2 pts[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
    const std::uint8_t r = colorByte(p.color.r), g = colorByte(p.color.g), b = colorByte(p.color.b), ab = colorByte(a);
    for (int k = 0; k < 4; ++k) v[k] = {pts[k].x, pts[k].y, us[k], vs[k], r, g, b, ab, lx[k], ly[k], 0, 0};
    // Moves on only past written quads, so the unused room gathers at the tail, where it can be
    // given back.
    v += 4;
  }
  out.unpush(unused);
}

}  // namespace engine
