// The board keeps its pour streams: a stream handed out again is exactly the one its template builds.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/world.h"
#include "game/board/pour_particle.h"
#include "game/board/pour_stream_pool.h"
#include "game/board/templates.h"
#include "game/progress/speed_up_controller.h"
#include "harness.h"

using testing_support::feverGame;

namespace {

// The looks the parameterised suite runs on. Each name must start with "pour_", because the
// suite's name generator cuts the first five characters. The last test walks the registered
// templates and fails for a "pour_" one that is absent here, so a new look has to be added to this
// table.
const char* const kLooks[] = {"pour_splash", "pour_sparkle", "pour_bubbles", "pour_glow", "pour_snow", "pour_petals"};

bool same(const engine::Color& a, const engine::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Floats are compared exactly, not within a tolerance: both emitters get the same calls in the
// same frames, so even a tiny drift means that some state was carried over.
void expectSameEmitter(const engine::ParticleSystem& got, const engine::ParticleSystem& want) {
  EXPECT_TRUE(same(got.startColor, want.startColor));
  EXPECT_EQ(got.rateMultiplier, want.rateMultiplier);
  EXPECT_EQ(got.startSpeedMultiplier, want.startSpeedMultiplier);
  EXPECT_EQ(got.startLifetimeMultiplier, want.startLifetimeMultiplier);
  EXPECT_EQ(got.sortingOrder, want.sortingOrder);
  EXPECT_EQ(got.isPlaying(), want.isPlaying());
  EXPECT_EQ(got.isActiveAndEnabled(), want.isActiveAndEnabled());
  // ASSERT leaves only this helper, not the test. It has to come before the loop, which runs over
  // got's particles and indexes want's with the same i.
  ASSERT_EQ(got.particleCount(), want.particleCount());
  for (std::size_t i = 0; i < got.particles().size(); ++i) {
    const auto &a = got.particles()[i], &b = want.particles()[i];
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.velocity, b.velocity);
    EXPECT_EQ(a.age, b.age);
    EXPECT_EQ(a.lifetime, b.lifetime);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_TRUE(same(a.color, b.color));
  }
}

// Everything the game reads of a stream and everything it draws.
void expectSameStream(const game::PourParticle& got, const game::PourParticle& want) {
  EXPECT_EQ(got.gameObject().name(), want.gameObject().name());
  EXPECT_EQ(got.gameObject().activeInHierarchy(), want.gameObject().activeInHierarchy());
  EXPECT_EQ(got.transform().position(), want.transform().position());
  EXPECT_EQ(got.isPlaying, want.isPlaying);
  EXPECT_EQ(got.gc, want.gc);
  // Both sizes are settled before the loops below, which use got's length to index want's lists.
  ASSERT_EQ(got.mainParticles.size(), want.mainParticles.size());
  ASSERT_EQ(got.extraParticles.size(), want.extraParticles.size());
  for (std::size_t i = 0; i < got.mainParticles.size(); ++i) expectSameEmitter(*got.mainParticles[i], *want.mainParticles[i]);
  for (std::size_t i = 0; i < got.extraParticles.size(); ++i) expectSameEmitter(*got.extraParticles[i], *want.extraParticles[i]);
  // Either both streams have a line or neither has. Past this check a null in got means a null in
  // want, so the early return skips no comparison and want's line can be dereferenced.
  ASSERT_EQ(got.lineRenderer != nullptr, want.lineRenderer != nullptr);
  if (!got.lineRenderer) return;
  EXPECT_TRUE(same(got.lineRenderer->startColor, want.lineRenderer->startColor));
  EXPECT_TRUE(same(got.lineRenderer->endColor, want.lineRenderer->endColor));
  EXPECT_EQ(got.lineRenderer->sortingOrder, want.lineRenderer->sortingOrder);
  EXPECT_EQ(got.lineRenderer->isActiveAndEnabled(), want.lineRenderer->isActiveAndEnabled());
  EXPECT_EQ(got.lineRenderer->positions, want.lineRenderer->positions);
}

// The parameter is a template name, used both to find the template and to tell the pool which look
// it hands out.
class ReusedStream : public ::testing::TestWithParam<const char*> {};

TEST_P(ReusedStream, IsTheStreamItsTemplateBuildsAndPlaysAlike) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  game::PourStreamPool& pool = *g->gc().pourStreams;
  const game::ObjectTemplate look = game::findTemplate(GetParam());
  ASSERT_TRUE(look);
  pool.setLook(GetParam(), look);
  const engine::Vec3 at{0.4f, 1.1f, 0};
  const engine::Color red{1, 0, 0, 1}, blue{0, 0.3f, 1, 1};
  // The speed-up is on throughout: a stream quickened once must not come back quickened.
  g->gc().speedUpCon->startSpeedUp();

  // One pour's use: coloured, quickened, drawn above the tubes, played, stopped, a second to fade.
  game::PourParticle* used = pool.take(at);
  ASSERT_NE(used, nullptr);
  // Red and order 77 differ from the blue and 5 given to both streams later, so a value left over
  // from this use stands out against the fresh stream.
  used->startUp(red);
  used->setSortingOrder(77);
  used->play();
  g->frames(20);
  used->stop();
  // The end of the fade is bracketed: 40 frames after stop() the stream must still be active, and
  // 80 frames after it must be parked and inactive.
  g->frames(40);
  EXPECT_TRUE(used->gameObject().activeSelf()) << "still fading";
  g->frames(40);
  EXPECT_TRUE(used->gameObject().parked());
  EXPECT_FALSE(used->gameObject().activeSelf());
  // Counted while the used stream is parked, so an unchanged count after the next take() proves
  // that nothing was built for it.
  const int streams = pool.streamCount();

  game::PourParticle* again = pool.take(at);
  EXPECT_EQ(again, used) << "the kept stream, not a new one";
  EXPECT_EQ(pool.streamCount(), streams);
  // The serial is read from the line where the look has one, otherwise from the first main
  // emitter. A look without a line therefore needs at least one main emitter here.
  EXPECT_GT(again->lineRenderer ? again->lineRenderer->serial() : again->mainParticles[0]->serial(),
            g->tube(0).borderSR->serial())
      << "drawn as a new stream: after older drawables of its order";
  // Built straight from the template, around the pool, and put at the same place because positions
  // are compared. No frame runs between take() and the comparison, so neither stream has aged.
  engine::GameObject* root = g->world().instantiate(look, nullptr);
  root->transform().setLocalPosition(at);
  const auto* fresh = root->getComponentInChildren<game::PourParticle>();
  ASSERT_NE(fresh, nullptr);
  expectSameStream(*again, *fresh);

  // Both streams get the same calls in the same order, and share every frame of the loop below.
  for (game::PourParticle* s : {again, const_cast<game::PourParticle*>(fresh)}) {
    s->startUp(blue);
    s->setSortingOrder(5);
    s->play();
  }
  for (int f = 0; f < 30; ++f) {
    g->frames(1);
    expectSameStream(*again, *fresh);
    // Stops at the first frame that differs, which would otherwise be reported again for each
    // later one. An earlier failed EXPECT also ends the loop after one frame.
    if (::testing::Test::HasFailure()) break;
  }
}

// Turns "pour_splash" into the test name "splash". The test framework needs these names to be
// unique.
INSTANTIATE_TEST_SUITE_P(Looks, ReusedStream, ::testing::ValuesIn(kLooks),
                         [](const auto& info) { return std::string(info.param).substr(5); });

TEST(PourStreamPool, CoversEveryLookAndKeepsStreamsReadyAcrossPours) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [2, 3]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  for (const std::string& name : game::templateNames()) {
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    if (name.rfind("pour_", 0) != 0) continue;
    EXPECT_NE(std::find(std::begin(kLooks), std::end(kLooks), name), std::end(kLooks)) << name << " is not in the table above";
  }
  game::PourStreamPool& pool = *g->gc().pourStreams;
  EXPECT_EQ(pool.idleCount(), game::PourStreamPool::kReady) << "made while the level loaded";
  const int streams = pool.streamCount();
  // The two filled tubes come first, so 2 and 3 are the empty ones: 0 pours into 2, then 1 into 3.
  g->tap(0);
  g->tap(2);
  g->tap(1);
  g->tap(3);
  g->settle();
  // Extra frames let the last stream fade out and park; until then it is not idle and the count
  // below would fall short.
  g->frames(60);
  EXPECT_EQ(pool.streamCount(), streams) << "two pours took kept streams";
  EXPECT_EQ(pool.idleCount(), game::PourStreamPool::kReady);

  // Another look: the idle streams of the old one go, the new look's are made.
  pool.setLook("pour_snow", game::findTemplate("pour_snow"));
  pool.prepare(2);
  // Exactly 2: idle streams of the old look left in the pool would raise the count.
  EXPECT_EQ(pool.idleCount(), 2);
  game::PourParticle* s = pool.take({0, 0, 0});
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject().name(), "PourStream_snow");
}

}  // namespace
