/*
 * Steps a particle emitter by hand and checks how many particles live, how they move and how they
 * fade. Most tests share a fixture whose emitter has no random spread and adds one particle per
 * 0.02 s step, so counts can be worked out exactly. Settings are changed first, then play() or
 * emit() starts particles and simulate() moves time on. The last two tests cover the random seed
 * and an emitter driven by the world's own step.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {

class Emitter : public ::testing::Test {
 protected:
  void SetUp() override {
    ps = world.createObject("Stream")->addComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    ps->startLifetime = 1;
    ps->startLifetimeSpread = 0;
    ps->startSpeed = 2;
    ps->startSpeedSpread = 0;
    ps->spreadAngle = 0;
    ps->direction = -90;
  }
  void run(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) ps->simulate(dt);
  }
  World world;
  ParticleSystem* ps = nullptr;
};

}  // namespace

TEST_F(Emitter, EmitsAtItsRateOnlyWhilePlaying) {
  run(10);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
  run(10);  // 0.2 s at 50 a second
  EXPECT_EQ(ps->particleCount(), 10);
  // Two particles a step from here on: 10 + 10 * 2 = 30.
  ps->rateMultiplier = 2;
  run(10);
  EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(Emitter, StoppedParticlesFadeOutOverTheirLifetimeAndThenGo) {
  ps->startColor = {1, 0.5f, 0, 1};
  ps->play();
  run(5);  // 5 particles, each moving straight down
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  const int out = ps->particleCount();
  EXPECT_EQ(out, 5);
  // The oldest particle is now about 0.6 s into its 1 s life, so its alpha is near 0.4 * 255 =
  // 102, under the 128 checked below.
  run(25);  // 0.5 s later: still all there, none new
  EXPECT_EQ(ps->particleCount(), out);
  const auto& p = ps->particles().front();
  EXPECT_LT(p.velocity.y, 0);
  EXPECT_NEAR(p.velocity.x, 0, 1e-5);

  // Drawn alpha falls with age: the oldest is the faintest.
  VertexList v;
  QuadSink sink(v);
  ps->writeQuads(sink, 1);
  ASSERT_EQ(v.size(), static_cast<std::size_t>(out) * 4);
  // Particles are written oldest first, four vertices each, so v.size() - 4 is the first corner of
  // the youngest.
  EXPECT_LT(v[0].a, v[v.size() - 4].a);
  EXPECT_LT(v[0].a, 128);
  EXPECT_EQ(v[0].r, 255);
  EXPECT_EQ(v[0].g, 128);

  run(30);  // every one past its second of life
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Emitter, StopWithClearRemovesEverythingAtOnce) {
  ps->play();
  run(10);
  ps->stop(true);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Emitter, MultipliersScaleSpeedAndLifetimeOfNewParticles) {
  ps->startSpeedMultiplier = 2;
  ps->startLifetimeMultiplier = 0.5f;
  // emit() works without play(): the emitter has not been started here.
  ps->emit(1);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].velocity.y, -4.0f, 1e-5);
  EXPECT_NEAR(ps->particles()[0].lifetime, 0.5f, 1e-6);
}

TEST_F(Emitter, GravityPullsParticlesDown) {
  ps->direction = 0;  // sideways
  ps->gravity = {0, -10};
  ps->emit(1);
  run(10, 0.01f);
  // Ten steps of 0.01 s make 0.1 s: -10 * 0.1 = -1 down, and 2 * 0.1 = 0.2 sideways.
  EXPECT_NEAR(ps->particles()[0].velocity.y, -1.0f, 1e-4);
  EXPECT_GT(ps->particles()[0].position.x, 0.19f);
  EXPECT_LT(ps->particles()[0].position.y, 0);
}

TEST_F(Emitter, ThePoolCapsTheCount) {
  ps->maxParticles = 8;
  ps->play();
  run(50);
  EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(Emitter, BurstsFireOncePerCycleAndAOneShotStopsAfterItsDuration) {
  ps->rateOverTime = 0;
  ps->looping = false;
  ps->duration = 0.5f;
  ps->bursts = {{0, 12}, {0.25f, 3}};
  ps->play();
  run(1);
  EXPECT_EQ(ps->particleCount(), 12);
  run(20);  // 0.42 s in total
  EXPECT_EQ(ps->particleCount(), 15);
  EXPECT_TRUE(ps->isPlaying());
  run(5);
  EXPECT_FALSE(ps->isPlaying());
  // Looping, every cycle bursts again; the first particles (1 s lifetime) are gone by the end.
  ps->looping = true;
  // Long enough that no new particle dies during the run. Those already out keep their 1 s and are
  // gone after 0.52 + 0.8 = 1.32 s, leaving 12 + 3 + 12 + 3 = 30.
  ps->startLifetime = 10;
  ps->play();
  run(40);  // 0.8 s: bursts at 0, 0.25, 0.5 and 0.75
  EXPECT_EQ(ps->particleCount(), 30);
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
  World world;
  auto make = [&](std::uint32_t seed) {
    auto* ps = world.createObject("P")->addComponent<ParticleSystem>();
    ps->seed = seed;
    ps->spreadAngle = 30;
    ps->radius = 0.2f;
    ps->play();
    for (int i = 0; i < 20; ++i) ps->simulate(1.0f / 60);
    return ps;
  };
  const auto* a = make(7);
  const auto* b = make(7);
  const auto* c = make(8);
  ASSERT_EQ(a->particleCount(), b->particleCount());
  ASSERT_GT(a->particleCount(), 0);
  for (int i = 0; i < a->particleCount(); ++i) {
    EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
    EXPECT_EQ(a->particles()[i].size, b->particles()[i].size);
  }
  EXPECT_NE(a->particles()[0].position, c->particles()[0].position);
}

TEST(ParticleSystem, RunsInTheEveryFrameStepWithGameTime) {
  World world;
  auto* ps = world.createObject("P")->addComponent<ParticleSystem>();
  ps->rateOverTime = 60;
  ps->playOnAwake = false;
  ps->play();
  for (int i = 0; i < 30; ++i) world.step(1.0 / 60);
  // 30 steps of 1/60 s at 60 a second; the tolerance of one allows for rounding in the summed
  // time.
  EXPECT_NEAR(ps->particleCount(), 30, 1);
  world.time().timeScale = 0;
  const int before = ps->particleCount();
  for (int i = 0; i < 30; ++i) world.step(1.0 / 60);
  EXPECT_EQ(ps->particleCount(), before);
}
