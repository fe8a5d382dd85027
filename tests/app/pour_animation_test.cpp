// The animated pour: pivots, tilt, stream and sound, release, drawing orders, the wave, the snap upright.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sound_player.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/dead_end_watcher.h"
#include "game/board/move_recorder.h"
#include "game/board/pour_particle.h"
#include "game/progress/speed_up_controller.h"
#include "harness.h"

using testing_support::Game;
using testing_support::feverGame;
using testing_support::Lists;

namespace {


// The journal keeps the requests made so far, so this is a running total for the game and not a
// count for the last frame. The tests here compare it with 0 and 1, which works because each makes
// its own game and starts one pour.
int pourSounds(Game& g) {
  int n = 0;
  for (const auto& r : g.app().sound().journal())
    if (r.kind == engine::SoundRequest::Kind::Effect && r.clip == "sounds/pourwater.ogg") ++n;
  return n;
}

// The two tables run in opposite directions: the tilt at index 0 belongs to fillAmounts[3] and the
// tilt at index 3 to fillAmounts[0]. The negative angles must give the same values, since a source
// tilts either way depending on where its receiver stands.
TEST(PourTemplate, TheFillCurveMeetsTheFillAmountsAtEveryTilt) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  const auto& t = g->tube(0);
  for (int i = 0; i < 4; ++i) {
    const float angle = t.rotationValues[static_cast<std::size_t>(i)];
    EXPECT_NEAR(t.fillAmountCurve.evaluate(angle), t.fillAmounts[static_cast<std::size_t>(3 - i)], 1e-6) << i;
    EXPECT_NEAR(t.fillAmountCurve.evaluate(-angle), t.fillAmounts[static_cast<std::size_t>(3 - i)], 1e-6) << i;
  }
  EXPECT_GT(t.rotationSpeedMultiplier.evaluate(-45), 0);
}

// The indices follow the level data, with the spare tubes after the filled ones: in the board used
// here 0 is [0, 1], 1 is [1] and 2 is the empty one.
struct PivotCase {
  const char* name;
  int source, target;
  bool tipsLeft;
};
class Pivot : public ::testing::TestWithParam<PivotCase> {};

TEST_P(Pivot, TheSourceTipsTowardsTheReceiverAndPoursIntoItsMouthFromAbove) {
  const auto& c = GetParam();
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  auto& s = g->tube(static_cast<std::size_t>(c.source));
  auto& t = g->tube(static_cast<std::size_t>(c.target));
  g->tap(static_cast<std::size_t>(c.source));
  if (std::string(c.name) == "EqualXTipsRight") {
    t.transform().setPosition(s.transform().position() + engine::Vec3{0, -1, 0});
    g->gc().interactTube(&t);
  } else {
    g->tap(static_cast<std::size_t>(c.target));
  }
  EXPECT_EQ(s.directionMultiplier, c.tipsLeft ? -1.0f : 1.0f);
  EXPECT_EQ(s.choosenRotationPoint, c.tipsLeft ? s.leftRotationPoint : s.rightRotationPoint);
  const engine::Vec3 rim = (c.tipsLeft ? t.rightRotationPoint : t.leftRotationPoint)->transform().position();
  // Mid-tilt the angle has the direction's sign (counter-clockwise positive), and the pouring rim stands
  // over the receiver's mouth, on the source's side of its middle, above its rim.
  g->frames(20);
  EXPECT_EQ(s.transform().rotation() > 0, c.tipsLeft);
  const engine::Vec3 mouth = s.choosenRotationPoint->transform().position();
  const float middle = t.transform().position().x, half = std::abs(rim.x - middle);
  EXPECT_LT(std::abs(mouth.x - middle), half * 0.5f);
  EXPECT_EQ(mouth.x > middle, c.tipsLeft);
  EXPECT_GE(mouth.y, rim.y + game::TubeController::kLowestPour - 1e-4f);
  g->settle();
  EXPECT_FLOAT_EQ(s.transform().rotation(), 0);
  EXPECT_EQ(s.transform().position(), s.originalPos);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pivot,
                         ::testing::Values(PivotCase{"SourceOnTheLeftTipsRight", 0, 2, false},
                                           PivotCase{"SourceOnTheRightTipsLeft", 1, 0, true},
                                           // The middle tube, so its body has the screen's room on either side.
                                           PivotCase{"EqualXTipsRight", 1, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PourAnimation, CountsSettleFirstThenTheStreamStartsOnlyWhenTheLevelReachesTheRim) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  auto& s = g->tube(0);
  auto& t = g->tube(1);
  g->tap(0);
  g->tap(1);
  EXPECT_EQ(s.numberOfColorsInBottle, 1);  // before any animation frame
  EXPECT_EQ(t.numberOfColorsInBottle, 1);
  EXPECT_FALSE(s.interactable);
  EXPECT_FALSE(t.canMove);
  // While pouring, both tubes leave their resting orders, which are their indices 0 and 1 here,
  // and get them back once the pour is over.
  EXPECT_EQ(s.sortingOrder, 100);
  EXPECT_EQ(t.sortingOrder, g->gc().tubeCount + 2);
  EXPECT_FLOAT_EQ(t.fillAmount, 0);  // the receiver rises only during the stream

  // Half full (two layers): nothing flows until the tilt passes the angle where the curve drops below 0.5.
  const float half = s.fillAmounts[2];
  bool flowedEarly = false;
  int frames = 0;
  // The limit of 200 frames keeps a pour that never starts from hanging the test; the count of one
  // sound expected below then fails. The flag is only set in the frame where the sound first
  // appears, and is true if the curve at that tilt still lies at or above the half-full level.
  while (pourSounds(*g) == 0 && frames < 200) {
    const float angle = std::fabs(s.transform().rotation());
    g->frames(1);
    ++frames;
    if (pourSounds(*g) > 0) flowedEarly = s.fillAmountCurve.evaluate(std::fabs(s.transform().rotation())) >= half;
    (void)angle;
  }
  EXPECT_EQ(pourSounds(*g), 1);
  EXPECT_FALSE(flowedEarly);
  EXPECT_GT(t.fillAmount, 0);
  g->settle();
  EXPECT_EQ(pourSounds(*g), 1);  // once per pour
  EXPECT_FLOAT_EQ(t.fillAmount, t.fillAmounts[1]);  // snapped to the exact level at the release
  EXPECT_FLOAT_EQ(s.fillAmount, s.fillAmounts[1]);
  EXPECT_EQ(s.sortingOrder, 0);
  EXPECT_EQ(t.sortingOrder, 1);
  EXPECT_TRUE(s.interactable);
  EXPECT_TRUE(s.collider->enabled());
}

// Each source gives its two layers of colour 2, so the empty tube ends with 2 + 2 = 4 layers of
// one colour and completes. The second pour starts six frames after the first, so both are in
// flight together.
TEST(PourAnimation, TwoSourcesIntoOneTubeReleaseItAfterTheSecondAndHideTheWaveThen) {
  auto g = feverGame(R"({"tubeDatas": [[0, 2, 2], [1, 2, 2]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  auto& a = g->tube(0);
  auto& b = g->tube(1);
  auto& t = g->tube(2);
  ASSERT_TRUE(t.useWave);
  g->tap(0);
  g->tap(2);
  g->frames(6);
  g->tap(1);
  g->tap(2);
  ASSERT_EQ(t.fillingTubes.size(), 2u);
  // Run until the first source has released: the receiver is still held by the second.
  int guard = 0;
  while (t.fillingTubes.size() == 2 && guard++ < 300) g->frames(1);
  // One release must not free the receiver: canMove, the raised drawing order and the wave all
  // stay until fillingTubes is empty.
  ASSERT_EQ(t.fillingTubes.size(), 1u);
  EXPECT_FALSE(t.canMove);
  EXPECT_EQ(t.sortingOrder, g->gc().tubeCount + 2);
  EXPECT_TRUE(t.waveFx->activeSelf());
  while (!t.fillingTubes.empty() && guard++ < 600) g->frames(1);
  EXPECT_TRUE(t.canMove);
  EXPECT_TRUE(t.waveFx->activeSelf());  // hidden 0.2 s after the last release
  // At sixty frames a second, 14 frames last about 0.23 s, just past the 0.2 s delay.
  g->frames(14);
  EXPECT_FALSE(t.waveFx->activeSelf());
  g->settle();
  EXPECT_TRUE(t.isCompleted);
  EXPECT_EQ(t.sortingOrder, t.instanceIndex);
  EXPECT_EQ(a.sortingOrder, 0);
  EXPECT_EQ(b.sortingOrder, 1);
}

TEST(PourAnimation, TheSourceStandsExactlyUprightWhateverTheFrameTimes) {
  // The lengths run from short frames to ones long enough to step far past the end of a glide or
  // tilt. Even at 1/144 s, 400 frames give about 2.8 s for the pour to finish. The position is
  // compared exactly, so coming to rest merely near home fails.
  for (double dt : {1.0 / 144, 1.0 / 30, 0.11, 0.3}) {
    auto g = feverGame(R"({"tubeDatas": [[0, 1, 1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
    g->tap(0);
    g->tap(1);
    for (int i = 0; i < 400; ++i) g->app().frame(dt);
    auto& s = g->tube(0);
    EXPECT_FLOAT_EQ(s.transform().rotation(), 0) << dt;
    EXPECT_EQ(s.transform().position(), s.originalPos) << dt;
    EXPECT_FLOAT_EQ(s.sarm, s.scaleAndRotationMultiplierCurve.evaluate(0));
  }
}

TEST(PourAnimation, TheStreamIsRemovedASecondAfterItStops) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  g->tap(0);
  g->tap(1);
  int streams = 0;
  // The count starts afresh each frame because it is of streams alive now; the loop stops at the
  // first frame that has one, leaving that frame's count for the check.
  for (int i = 0; i < 60; ++i) {
    g->frames(1);
    streams = 0;
    g->world().forEach<game::PourParticle>([&](game::PourParticle&) { ++streams; });
    if (streams) break;
  }
  EXPECT_EQ(streams, 1);
  g->frames(200);
  streams = 0;
  g->world().forEach<game::PourParticle>([&](game::PourParticle&) { ++streams; });
  EXPECT_EQ(streams, 0);
}

}  // namespace

namespace {

// Frames from the pour's start until the source stands at home again.
int pourFrames(Game& g, game::TubeController& s) {
  int n = 0;
  // The n == 0 test makes at least one frame run even if the source is already free. Called in
  // mid-pour, it counts only the frames that remain.
  while ((!s.interactable || n == 0) && n < 2000) {
    g.frames(1);
    ++n;
  }
  return n;
}

// The two timed pours are alike: each moves one layer out of a two-layer tube into an empty tube
// two places further on, so their frame counts can be compared.
TEST(PourAnimation, TheSpeedUpHalvesTheGlidesAndTiltsAndQuickensFreshStreams) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [2, 3]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  g->tap(0);
  g->tap(2);
  const int normal = pourFrames(*g, g->tube(0));

  g->gc().speedUpCon->startSpeedUp();
  g->tap(1);
  g->tap(3);
  game::PourParticle* stream = nullptr;
  int searched = 0;
  // The counter also advances after the pass that finds the stream, so it equals the frames run:
  // found in the fifth frame, it ends at 5. Only a playing stream counts, as one left from the
  // first pour may still exist after it has stopped.
  for (; searched < 60 && !stream; ++searched) {
    g->frames(1);
    g->world().forEach<game::PourParticle>([&](game::PourParticle& p) {
      if (p.isPlaying) stream = &p;
    });
  }
  ASSERT_NE(stream, nullptr);
  ASSERT_FALSE(stream->mainParticles.empty());
  // Doubled speed with halved lifetime multiplies to 1, so a particle in straight flight still
  // covers the same distance.
  EXPECT_FLOAT_EQ(stream->mainParticles[0]->rateMultiplier, 2);
  EXPECT_FLOAT_EQ(stream->mainParticles[0]->startSpeedMultiplier, 2);
  EXPECT_FLOAT_EQ(stream->mainParticles[0]->startLifetimeMultiplier, 0.5f);
  const int fast = searched + pourFrames(*g, g->tube(1));
  // The margin is 15% of the normal count, not of its half: a normal pour of 100 frames accepts 35
  // to 65.
  EXPECT_NEAR(static_cast<double>(fast), normal / 2.0, normal * 0.15);
}

}  // namespace

namespace {

// One pour watched frame by frame: whether the stream plays and how far the receiver's level moved.
struct PourCase {
  const char* name;
  const char* level;
  int source, target;
};
class StreamAndFill : public ::testing::TestWithParam<PourCase> {};

TEST_P(StreamAndFill, TheReceiverRisesExactlyWhileTheStreamPlaysAndNothingJumpsAtTheRelease) {
  const auto& c = GetParam();
  auto g = feverGame(c.level);
  auto& s = g->tube(static_cast<std::size_t>(c.source));
  auto& t = g->tube(static_cast<std::size_t>(c.target));
  // The starting levels must be read before the taps and the end levels after them, because the
  // layer counts that index fillAmounts change at the second tap, before any level moves.
  const float sourceStart = s.fillAmount, targetStart = t.fillAmount;
  g->tap(static_cast<std::size_t>(c.source));
  g->tap(static_cast<std::size_t>(c.target));
  const float targetEnd = t.fillAmounts[static_cast<std::size_t>(t.numberOfColorsInBottle)];
  const float sourceEnd = s.fillAmounts[static_cast<std::size_t>(s.numberOfColorsInBottle)];
  int streamFrames = 0, risingFrames = 0;
  float last = t.fillAmount, lastSource = s.fillAmount;
  for (int f = 0; f < 150; ++f) {
    // Read before the frame runs, so that a receiver held before it and free after it marks the
    // frame of the release. That frame must land on the end level and skips the stream comparison.
    const bool held = !t.fillingTubes.empty();
    g->frames(1);
    bool playing = false;
    g->world().forEach<game::PourParticle>([&](game::PourParticle& p) { playing |= p.isPlaying; });
    const float rise = t.fillAmount - last, drop = lastSource - s.fillAmount;
    last = t.fillAmount;
    lastSource = s.fillAmount;
    // Every frame, the frame of the release included, the receiver gains what the source gave up.
    EXPECT_NEAR(rise, drop, 1e-5f) << "frame " << f;
    if (held && t.fillingTubes.empty()) {
      EXPECT_NEAR(t.fillAmount, targetEnd, 1e-5f);
      continue;
    }
    if (playing) ++streamFrames;
    if (rise > 1e-6f) ++risingFrames;
    EXPECT_EQ(rise > 1e-6f, playing) << "frame " << f << ": rise " << rise;
  }
  // Without this, a pour in which no stream ever played would satisfy the equal counts below with
  // 0 and 0.
  EXPECT_GT(streamFrames, 2);
  EXPECT_EQ(risingFrames, streamFrames);
  EXPECT_NEAR(t.fillAmount - targetStart, sourceStart - sourceEnd, 1e-4f);
}

// Layer counts go 4 to 3 and 0 to 1, 3 to 2 and 2 to 3, 1 to 0 and 3 to 4, and 4 to 2 and 1 to 3.
// The first two pour to the right in tube order, the last two to the left.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamAndFill,
    ::testing::Values(PourCase{"FullSourceIntoEmpty", R"({"tubeDatas": [[0, 1, 2, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})", 0, 1},
                      PourCase{"ThreeLayersOneMoves", R"({"tubeDatas": [[0, 1, 2], [5, 2]], "empetyTubeCount": 0, "tubeToComplete": 0})", 0, 1},
                      PourCase{"LastLayerIntoThree", R"({"tubeDatas": [[2, 2, 2], [2]], "empetyTubeCount": 0, "tubeToComplete": 0})", 1, 0},
                      PourCase{"RunOfTwoLeftward", R"({"tubeDatas": [[1], [0, 3, 1, 1]], "empetyTubeCount": 0, "tubeToComplete": 0})", 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The tube's outline as points (its body and the cap on its rim), world.
std::vector<engine::Vec3> outlinePoints(const game::TubeController& t) {
  const engine::Vec3 corner = t.rightRotationPoint->transform().localPosition();
  const float cap = game::TubeController::kCapHeight / t.transform().lossyScale().y;
  std::vector<engine::Vec3> pts;
  for (int i = 0; i <= 6; ++i)
    for (int j = 0; j <= 24; ++j)
      pts.push_back(t.transform().transformPoint(
          {corner.x * (-1 + 2 * static_cast<float>(i) / 6), -corner.y + (2 * corner.y + cap) * static_cast<float>(j) / 24, 0}));
  return pts;
}

// Whether `p` is inside tube `t` standing upright in its place (body and cap).
bool insideUpright(const game::TubeController& t, engine::Vec3 p) {
  const engine::Vec3 c = t.transform().position(), s = t.transform().lossyScale();
  const engine::Vec3 corner = t.rightRotationPoint->transform().localPosition();
  return std::abs(p.x - c.x) < corner.x * s.x && p.y > c.y - corner.y * s.y &&
         p.y < c.y + corner.y * s.y + game::TubeController::kCapHeight;
}

struct ClearCase {
  const char* name;
  int source, target;
};
class ClearPath : public ::testing::TestWithParam<ClearCase> {};

TEST_P(ClearPath, ThePourNeverPassesOverAnotherTubeOfTheRow) {
  // One row of five: the source goes up out of the row, across above the tubes between and pours
  // from above the receiver's mouth, its tilted body over the row's caps; then home the same way.
  const auto& c = GetParam();
  auto g = feverGame(R"({"tubeDatas": [[1, 2, 0], [4, 5, 6, 7], [8, 9, 10, 11], [12, 13, 1, 0]], "empetyTubeCount": 1,
                         "tubeToComplete": 0})");
  auto& s = g->tube(static_cast<std::size_t>(c.source));
  g->tap(static_cast<std::size_t>(c.source));
  g->tap(static_cast<std::size_t>(c.target));
  ASSERT_FALSE(s.interactable);
  int frames = 0;
  float highest = -1e9f;
  while (!s.interactable && frames < 400) {
    g->frames(1);
    ++frames;
    highest = std::max(highest, s.transform().position().y);
    for (std::size_t i = 0; i < g->gc().tubes.size(); ++i) {
      if (&g->tube(i) == &s) continue;
      for (const engine::Vec3& p : outlinePoints(s))
        ASSERT_FALSE(insideUpright(g->tube(i), p)) << "frame " << frames << ": over tube " << i << " at " << p.x << ", " << p.y;
    }
  }
  EXPECT_GT(highest, s.originalPos.y + 3);  // it did leave the row
  EXPECT_EQ(g->layers(static_cast<std::size_t>(c.target)), c.target == 4 ? 1 : 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClearPath,
                         ::testing::Values(ClearCase{"RightwardOverThree", 0, 4}, ClearCase{"LeftwardOverTwo", 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PourAnimation, TheStreamFallsFromTheMouthToTheReceiversSurfaceInEveryFrameAndSplashesThere) {
  // Rightward onto the bottom of an empty tube, then leftward onto a surface three layers up.
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 3], [4, 5, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  for (auto [from, to] : {std::pair{1, 2}, std::pair{2, 0}}) {
    auto& s = g->tube(static_cast<std::size_t>(from));
    auto& t = g->tube(static_cast<std::size_t>(to));
    g->tap(static_cast<std::size_t>(from));
    g->tap(static_cast<std::size_t>(to));
    int streaming = 0;
    for (int f = 0; f < 150; ++f) {
      g->frames(1);
      game::PourParticle* stream = nullptr;
      g->world().forEach<game::PourParticle>([&](game::PourParticle& p) {
        if (p.isPlaying) stream = &p;
      });
      if (!stream) continue;
      ++streaming;
      ASSERT_NE(stream->lineRenderer, nullptr);
      ASSERT_NE(stream->splash, nullptr);
      const engine::Vec3 mouth = s.choosenRotationPoint->transform().position();
      const engine::Vec3 surface = t.waveFx->parent()->transform().transformPoint({0, t.fillAmount, 0});
      const engine::Vec3 start = stream->transform().transformPoint(stream->lineRenderer->positions.front());
      const engine::Vec3 end = stream->transform().transformPoint(stream->lineRenderer->positions.back());
      EXPECT_NEAR(start.x, mouth.x, 1e-3f) << "frame " << f;
      EXPECT_NEAR(start.y, mouth.y + 0.05f, 1e-3f) << "frame " << f;
      EXPECT_NEAR(end.x, mouth.x, 1e-3f) << "frame " << f;
      EXPECT_NEAR(end.y, surface.y, 1e-3f) << "frame " << f << ": the stream ends " << (end.y - surface.y) * 100 << " px off the surface";
      const engine::Vec3 splash = stream->splash->transform().position();
      EXPECT_NEAR(splash.y, surface.y, 1e-3f) << "frame " << f;
      EXPECT_TRUE(stream->splash->isPlaying());
    }
    EXPECT_GT(streaming, 5);
    g->settle();
  }
}

TEST(PourAnimation, TheWaveStandsOnTheLevelInEveryFrameAndNeverRisesOverTheBrim) {
  // Two layers into two: the receiver fills to the brim; then it pours out and is filled again, so the
  // wave appears where the level stands now, not where it last was.
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 1], [1, 1], [2]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  auto& t = g->tube(1);
  ASSERT_TRUE(t.useWave);
  ASSERT_GT(t.waveCrest, 0);
  int shown = 0;
  auto watch = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      g->frames(1);
      if (!t.waveFx->activeInHierarchy()) continue;
      ++shown;
      const engine::Vec3 at = t.waveFx->transform().localPosition();
      ASSERT_NEAR(at.y, t.fillAmount, 1e-6f) << "frame " << f << ": the wave is " << (at.y - t.fillAmount) << " off the level";
      const float crest = at.y + t.waveCrest * t.waveFx->transform().localScale().y;
      ASSERT_LE(crest, 1 + 1e-4f) << "frame " << f << ": the crest is over the brim";
    }
  };
  g->tap(0);
  g->tap(1);
  watch(150);
  EXPECT_EQ(g->layers(1), 4);
  EXPECT_GT(shown, 5);
  g->gc().moveRecorder->Undo();  // two layers back
  g->settle();
  g->tap(1);
  g->tap(3);  // its two out, into the empty tube
  g->settle();
  g->tap(0);
  g->tap(1);  // and into it again from the bottom
  shown = 0;
  watch(150);
  EXPECT_GT(shown, 5);
}

}  // namespace

namespace {

int soundsOf(Game& g, const char* clip) {
  int n = 0;
  for (const auto& r : g.app().sound().journal())
    if (r.kind == engine::SoundRequest::Kind::Effect && r.clip == clip) ++n;
  return n;
}

TEST(MysteryReveal, ACoveredLayerShowsWithAPopAndASoundAsTheLiquidAboveItLeaves) {
  Lists lists;
  lists.lucky.push_back(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 7]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  Game g(lists);
  g.setPlayer(R"("bestLevel": 2, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  auto& s = g.tube(0);
  const engine::Color grey{0.5f, 0.5f, 0.5f, 1};
  ASSERT_TRUE(s.coverLooks[2]->activeSelf());
  g.tap(0);
  g.tap(2);
  // The rules uncover the layer at once; it is still drawn covered, the liquid above it in place.
  EXPECT_FALSE(s.blocks[2]->activeSelf());
  EXPECT_TRUE(s.coverLooks[2]->activeSelf());
  EXPECT_TRUE(engine::sameColor(s.layerColors[2], grey));
  const float top = s.fillAmounts[3];
  int revealedAt = -1;
  for (int f = 0; f < 150 && revealedAt < 0; ++f) {
    const float before = s.shownFill();
    g.frames(1);
    if (!engine::sameColor(s.layerColors[2], grey)) {
      revealedAt = f;
      EXPECT_GT(before, top + 1e-4f) << "the liquid above had left a frame earlier";
      EXPECT_LE(s.shownFill(), top + 1e-4f);
      EXPECT_EQ(soundsOf(g, "sounds/reveal.ogg"), 1);
      EXPECT_TRUE(s.coverLooks[2]->activeSelf());  // popping away
    } else {
      EXPECT_EQ(soundsOf(g, "sounds/reveal.ogg"), 0) << "frame " << f;
    }
  }
  ASSERT_GE(revealedAt, 5) << "revealed at the pour's start";
  g.frames(20);
  EXPECT_FALSE(s.coverLooks[2]->activeSelf());
  EXPECT_FLOAT_EQ(s.coverLooks[2]->transform().localScale().x, 1);
  EXPECT_TRUE(s.coverLooks[1]->activeSelf());  // the layer under it stays covered
  EXPECT_TRUE(engine::sameColor(s.layerColors[2], s.bottleColors[2]));
  g.settle();
  EXPECT_EQ(soundsOf(g, "sounds/reveal.ogg"), 1);
}

}  // namespace

namespace {

// Whether world point `p` lies inside tube `t` as it stands now (tilted or not): its body and cap.
bool insideTube(const game::TubeController& t, engine::Vec3 p) {
  const engine::Vec3 local = t.transform().inverseTransformPoint(p);
  const engine::Vec3 corner = t.rightRotationPoint->transform().localPosition();
  const float cap = game::TubeController::kCapHeight / t.transform().lossyScale().y;
  return std::abs(local.x) < corner.x && local.y > -corner.y && local.y < corner.y + cap;
}

struct TwoPoursCase {
  const char* name;
  const char* level;
  int a, to, b, bTo;
};
class TwoPours : public ::testing::TestWithParam<TwoPoursCase> {};

TEST_P(TwoPours, TwoPoursAtOnceNeverCrossEachOther) {
  const auto& c = GetParam();
  auto g = feverGame(c.level);
  auto& a = g->tube(static_cast<std::size_t>(c.a));
  auto& b = g->tube(static_cast<std::size_t>(c.b));
  g->tap(static_cast<std::size_t>(c.a));
  g->tap(static_cast<std::size_t>(c.to));
  g->frames(3);
  g->tap(static_cast<std::size_t>(c.b));
  g->tap(static_cast<std::size_t>(c.bTo));
  ASSERT_FALSE(b.interactable) << "the second pour started";
  int both = 0;
  for (int f = 0; f < 200 && (!a.interactable || !b.interactable); ++f) {
    g->frames(1);
    if (!a.interactable && !b.interactable) ++both;
    // Nor does either pass over a tube standing in its place.
    for (std::size_t i = 0; i < g->gc().tubes.size(); ++i) {
      const auto& t = g->tube(i);
      for (const game::TubeController* m : {&a, &b}) {
        if (&t == m) continue;
        for (const engine::Vec3& p : outlinePoints(*m)) {
          ASSERT_FALSE(insideTube(t, p)) << "frame " << f << ": tube " << i;
        }
      }
    }
  }
  EXPECT_GT(both, 40);  // they did pour at the same time
  g->settle();
  EXPECT_EQ(g->layers(static_cast<std::size_t>(c.to)), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoPours,
    ::testing::Values(
        // Both from the left into one tube: the second pours from its other side.
        TwoPoursCase{"IntoOneTube", R"({"tubeDatas": [[0, 2, 2], [1, 2]], "empetyTubeCount": 1, "tubeToComplete": 0})", 0, 2, 1, 2},
        // Across each other: 0 into 3 over the middle, 4 into 1 over the middle.
        TwoPoursCase{"AcrossEachOther",
                     R"({"tubeDatas": [[5, 6, 1], [7, 8, 2], [9, 10, 11, 12], [13, 1], [3, 4, 2]], "empetyTubeCount": 0, "tubeToComplete": 0})",
                     0, 3, 4, 1},
        // Three rows: the top row into the middle one while the middle row's first tube goes down to the
        // lone tube of the bottom row.
        TwoPoursCase{"OnThreeRows",
                     R"({"tubeDatas": [[0, 1, 2, 3], [7, 8, 9, 5], [8, 9, 10, 11], [12, 13, 0, 4], [1, 5, 9, 13], [2, 6, 10, 0],
                                       [3, 7, 11, 1], [4, 8, 12, 2], [5, 9, 13, 3], [6, 10, 0, 7], [11, 12, 8, 6], [5, 5]],
                        "empetyTubeCount": 1, "tubeToComplete": 0})",
                     1, 11, 6, 12}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(PourAnimation, TheStreamNeverRunsDownInFrontOfATubeOfTheRowAbove) {
  // Two rows of four; the empty tubes 6 and 7 stand under tubes 2 and 3. A pour into either must start
  // its stream under the tube above it, just over the receiver's rim.
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 7], [8, 9, 10, 11], [12, 13, 0, 4], [1, 5, 9, 13], [2, 6, 10, 3]],
                         "empetyTubeCount": 2, "tubeToComplete": 0})");
  ASSERT_LT(g->tube(6).transform().position().y, g->tube(2).transform().position().y);
  for (auto [from, to] : {std::pair{0, 6}, std::pair{5, 7}}) {
    g->tap(static_cast<std::size_t>(from));
    g->tap(static_cast<std::size_t>(to));
    int streaming = 0;
    for (int f = 0; f < 150; ++f) {
      g->frames(1);
      game::PourParticle* stream = nullptr;
      g->world().forEach<game::PourParticle>([&](game::PourParticle& p) {
        if (p.isPlaying) stream = &p;
      });
      if (!stream) continue;
      ++streaming;
      const engine::Vec3 a = stream->transform().transformPoint(stream->lineRenderer->positions.front());
      const engine::Vec3 b = stream->transform().transformPoint(stream->lineRenderer->positions.back());
      for (std::size_t i = 0; i < g->gc().tubes.size(); ++i) {
        if (static_cast<int>(i) == from || static_cast<int>(i) == to) continue;
        for (int k = 0; k <= 40; ++k)
          ASSERT_FALSE(insideUpright(g->tube(i), a + (b - a) * (static_cast<float>(k) / 40)))
              << "pour " << from << " into " << to << ", frame " << f << ": the stream runs in front of tube " << i;
      }
      // Under the tube above: over the receiver's rim by no more than the room between the rows.
      const auto& above = g->tube(static_cast<std::size_t>(to - 4));
      EXPECT_LT(a.y, above.transform().position().y - above.rightRotationPoint->transform().localPosition().y * above.transform().lossyScale().y);
    }
    EXPECT_GT(streaming, 5);
    g->settle();
  }
}

}  // namespace

namespace {

// Boards of one to three rows in the fever mode and in the daily run: every pour on the list, one
// after the other, frame by frame from the tap until the source is home. A full tube (the tallest pose
// at the start of its tilt) pours its top layer onto a one-layer receiver (or into the empty tube).
struct BoardPourCase {
  const char* name;
  int mode;     // 1 fever, 2 daily
  int filled;   // the level's tubes: `filled` full ones and an empty one
  int extra;    // extra tubes added to the level (empty)
  engine::Vec2 screen;
  std::vector<std::pair<int, int>> pours;  // source, receiver
  bool undo = false;                       // each pour taken back after it
};

void PrintTo(const BoardPourCase& c, std::ostream* os) { *os << c.name; }

std::string boardLevel(const BoardPourCase& c) {
  std::vector<std::vector<int>> tubes(static_cast<std::size_t>(c.filled));
  for (int i = 0; i < c.filled; ++i) tubes[static_cast<std::size_t>(i)] = {i % 7, 7 + i % 7, i % 7, 7 + i % 7};
  int colour = 0;
  for (auto [s, r] : c.pours) {
    const int k = colour++ % 14;
    auto& src = tubes.at(static_cast<std::size_t>(s));
    src = {(k + 3) % 14, (k + 5) % 14, (k + 3) % 14, k};
    if (r < c.filled) tubes.at(static_cast<std::size_t>(r)) = {k};
  }
  std::string out = R"({"tubeDatas": [)";
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    out += i ? ", [" : "[";
    for (std::size_t j = 0; j < tubes[i].size(); ++j) out += (j ? ", " : "") + std::to_string(tubes[i][j]);
    out += "]";
  }
  return out + R"(], "empetyTubeCount": 1, "tubeToComplete": 0})";
}

// The world rectangle of a named control or plate shown now (x0, y0, x1, y1), if any.
std::optional<std::array<float, 4>> shownRect(Game& g, const std::string& name) {
  for (auto& o : g.world().objects()) {
    if (o->name() != name || o->destroyPending() || !o->activeInHierarchy()) continue;
    const auto* rt = o->getComponent<engine::RectTransform>();
    if (!rt || !rt->canvas()) continue;
    const engine::Rect r = rt->canvasRect();
    const engine::Vec3 a = rt->canvas()->canvasToWorld({r.x, r.y});
    const engine::Vec3 b = rt->canvas()->canvasToWorld({r.x + r.width, r.y + r.height});
    return std::array<float, 4>{a.x, a.y, b.x, b.y};
  }
  return std::nullopt;
}

class BoardPour : public ::testing::TestWithParam<BoardPourCase> {};

TEST_P(BoardPour, NoPourCoversAnotherTubeABarOrTheStripAtAnyFrame) {
  const BoardPourCase& c = GetParam();
  Lists lists;
  (c.mode == 2 ? lists.daily : lists.challenge) = c.mode == 2 ? std::vector<std::string>{testing_support::kTutorial0, boardLevel(c)}
                                                              : std::vector<std::string>{boardLevel(c)};
  Game g(lists);
  g.setPlayer(R"("bestLevel": 9, "isTutorial": false)");
  g.world().setScreenSize(c.screen);
  g.launch();
  g.prefs().setInt("ExtraTubeCount" + std::to_string(c.mode), c.extra);
  g.gc().switchGameMode(c.mode);
  g.frames(30);
  ASSERT_EQ(g.gc().tubeCount, c.filled + 1 + c.extra);
  // The boards are made for their pours, not to be won: no dead-end card over them.
  g.world().forEach<game::DeadEndWatcher>([](game::DeadEndWatcher& w) { w.setEnabled(false); });
  const char* hud[] = {"RestartButton", "SettingsButton", "LevelShopButton", "TitlePlate", "SelectModeButton",
                       "ChallengeButton", "ChallengeQuitButton", "DailyChallengeButton", "DailyChallengeQuitButton",
                       "ScoreChip", "ClockChip", "BestChip", "UndoButton", "ExtraTubeButton", "SpeedUpButton", "SkipButton"};
  std::vector<std::pair<std::string, std::array<float, 4>>> rects;
  for (const char* name : hud)
    if (auto r = shownRect(g, name)) rects.emplace_back(name, *r);
  ASSERT_GE(rects.size(), 8u);
  if (c.mode == 2) {
    ASSERT_TRUE(shownRect(g, "ClockChip"));
  }

  // Every frame while `moving` flies: no point of its outline inside another tube or a control, or off
  // the screen's sides.
  auto watch = [&](const game::TubeController& moving, const auto& flying) {
    int frames = 0;
    float tilt = 0;
    while (flying() && frames < 400) {
      g.frames(1);
      ++frames;
      tilt = std::max(tilt, std::abs(moving.transform().rotation()));
      const std::vector<engine::Vec3> outline = outlinePoints(moving);
      for (std::size_t i = 0; i < g.gc().tubes.size(); ++i) {
        if (&g.tube(i) == &moving) continue;
        for (const engine::Vec3& p : outline)
          if (insideTube(g.tube(i), p)) {
            ADD_FAILURE() << "frame " << frames << ": over tube " << i << " at " << p.x << ", " << p.y;
            return tilt;
          }
      }
      for (const engine::Vec3& p : outline)
        if (std::abs(p.x) > 5.4f + 1e-3f) {
          ADD_FAILURE() << "frame " << frames << ": off the screen at " << p.x << ", " << p.y;
          return tilt;
        }
      for (const auto& [name, r] : rects)
        for (const engine::Vec3& p : outline)
          if (p.x > r[0] && p.x < r[2] && p.y > r[1] && p.y < r[3]) {
            ADD_FAILURE() << "frame " << frames << ": over " << name << " at " << p.x << ", " << p.y;
            return tilt;
          }
    }
    return tilt;
  };
  for (auto [from, to] : c.pours) {
    SCOPED_TRACE("pour " + std::to_string(from) + " into " + std::to_string(to));
    auto& s = g.tube(static_cast<std::size_t>(from));
    auto& r = g.tube(static_cast<std::size_t>(to));
    const int before = g.layers(static_cast<std::size_t>(to));
    g.tap(static_cast<std::size_t>(from));
    ASSERT_EQ(g.lifted(), &s);
    g.tap(static_cast<std::size_t>(to));
    ASSERT_FALSE(s.interactable) << "the pour started";
    EXPECT_GT(watch(s, [&] { return !s.interactable; }), 50.0f) << "it poured";
    EXPECT_EQ(g.layers(static_cast<std::size_t>(to)), before + 1);
    g.frames(5);
    if (c.undo) {
      SCOPED_TRACE("taken back");
      // The reverse pour flies the other way, by the same lanes.
      g.gc().moveRecorder->Undo();
      ASSERT_TRUE(r.pouringBack());
      EXPECT_GT(watch(r, [&] { return r.pouringBack(); }), 50.0f) << "it poured back";
      EXPECT_EQ(g.layers(static_cast<std::size_t>(to)), before);
      g.frames(5);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardPour,
    ::testing::Values(
        // Rows of five and five: up a row, down a row, along the bottom row into the empty tube.
        BoardPourCase{"TwoRowsOfTen", 1, 9, 0, {1080, 1920}, {{7, 1}, {0, 8}, {5, 9}}},
        // Rows of six: into a neighbour from either end of a row (its body kept on the screen).
        BoardPourCase{"TwoRowsOfTwelve", 1, 11, 0, {1080, 1920}, {{0, 1}, {5, 4}, {6, 7}, {10, 11}}, true},
        // Six, six and one: the lone tube into the top row, the top row into the middle one and back up,
        // the top row into the lone tube.
        BoardPourCase{"ThreeRowsOfThirteen", 1, 12, 0, {1080, 1920}, {{11, 0}, {5, 9}, {7, 2}, {1, 12}}, true},
        // Three rows of six, the last two tubes extra ones; on the narrowest screen shape too.
        BoardPourCase{"ThreeRowsOfEighteen", 1, 15, 2, {1080, 1920}, {{14, 0}, {2, 16}, {8, 17}, {12, 5}}, true},
        BoardPourCase{"EighteenOnANarrowScreen", 1, 15, 2, {720, 1920}, {{14, 0}, {2, 16}}},
        BoardPourCase{"EighteenOnAWideScreen", 1, 15, 2, {1920, 1080}, {{14, 0}, {2, 16}}},
        // The daily run: the top row stands under its strip.
        BoardPourCase{"DailyTwoRows", 2, 9, 0, {1080, 1920}, {{6, 0}, {3, 9}, {2, 4}}},
        BoardPourCase{"DailyThreeRows", 2, 12, 0, {1080, 1920}, {{11, 0}, {5, 9}, {3, 12}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
