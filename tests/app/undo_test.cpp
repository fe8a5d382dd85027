// Taking back pours: the exact state before the pour, completion included, and the refusals.
#include <gtest/gtest.h>

#include "game/board/move_recorder.h"
#include "game/board/pour_particle.h"
#include "harness.h"

using testing_support::Game;
using testing_support::feverGame;
using testing_support::Lists;

namespace {


struct Snapshot {
  std::vector<int> counts;
  std::vector<std::string> tops;
  std::vector<float> fills;
  std::vector<bool> completed;
  int completedTube;
  bool operator==(const Snapshot&) const = default;
};

Snapshot snap(Game& g) {
  Snapshot s;
  for (auto* t : g.gc().tubes) {
    s.counts.push_back(t->numberOfColorsInBottle);
    std::string layers;
    for (int i = 0; i < t->numberOfColorsInBottle; ++i) layers += engine::toHex(t->bottleColors[static_cast<std::size_t>(i)]);
    s.tops.push_back(layers);
    s.fills.push_back(t->fillAmount);
    s.completed.push_back(t->isCompleted);
  }
  s.completedTube = g.gc().completedTube;
  return s;
}

void pour(Game& g, std::size_t a, std::size_t b) {
  g.tap(a);
  g.tap(b);
  g.settle();
}

TEST(Undo, TakesBackTwoLayersAndThenTheOneBefore) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 1], [2, 0], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  const Snapshot s0 = snap(*g);
  pour(*g, 0, 3);  // two oranges into the empty tube
  const Snapshot s1 = snap(*g);
  pour(*g, 1, 0);  // red onto red
  pour(*g, 2, 3);  // an orange onto the oranges
  EXPECT_EQ(g->gc().moveRecorder->moveList.size(), 3u);
  g->gc().moveRecorder->Undo();
  g->gc().moveRecorder->Undo();
  EXPECT_EQ(snap(*g), s1);
  g->gc().moveRecorder->Undo();
  EXPECT_EQ(snap(*g), s0);
  EXPECT_EQ(g->player().undoChance, 0);
  g->gc().moveRecorder->Undo();  // nothing left
  EXPECT_EQ(snap(*g), s0);
  EXPECT_EQ(g->player().undoChance, 0);
  // The restored source pours again as before.
  EXPECT_EQ(g->tube(0).numberOfTopColorLayers, 2);
}

TEST(Undo, ACompletingPourUndoneLeavesTheLevelUnwon) {
  auto g = feverGame(R"({"tubeDatas": [[0, 2], [2, 2, 2], [1, 1, 1, 0]], "empetyTubeCount": 0, "tubeToComplete": 2})");
  pour(*g, 0, 1);
  ASSERT_TRUE(g->tube(1).isCompleted);
  ASSERT_EQ(g->gc().completedTube, 1);
  g->gc().moveRecorder->Undo();
  EXPECT_FALSE(g->tube(1).isCompleted);
  EXPECT_EQ(g->gc().completedTube, 0);
  EXPECT_EQ(g->layers(1), 3);
  EXPECT_EQ(g->layers(0), 2);
  EXPECT_FLOAT_EQ(g->tube(1).fillAmount, g->tube(1).fillAmounts[3]);
  // Pour again: the completion counts once more.
  pour(*g, 0, 1);
  EXPECT_EQ(g->gc().completedTube, 1);
}

TEST(Undo, IsRefusedWhileAStreamFlowsAndKeepsTheAllowance) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  pour(*g, 0, 2);
  g->tap(1);
  g->tap(2);  // a second pour into tube 2 is in flight
  g->frames(3);
  ASSERT_FALSE(g->tube(2).fillingTubes.empty());
  const int before = g->player().undoChance;
  g->gc().moveRecorder->Undo();
  EXPECT_EQ(g->player().undoChance, before);
  EXPECT_EQ(g->gc().moveRecorder->moveList.size(), 1u);
  EXPECT_TRUE(g->gc().moveRecorder->undoAllowed);
  g->settle();
  g->gc().moveRecorder->Undo();
  EXPECT_EQ(g->player().undoChance, before - 1);
  EXPECT_EQ(g->layers(1), 1);
}

TEST(Undo, NothingIsTakenBackAcrossARestart) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  pour(*g, 0, 2);
  g->gc().ReloadScene();
  g->frames(2);
  EXPECT_TRUE(g->gc().moveRecorder->moveList.empty());
  const Snapshot fresh = snap(*g);
  g->gc().moveRecorder->Undo();
  EXPECT_EQ(snap(*g), fresh);
  EXPECT_EQ(g->player().undoChance, 3);
}

TEST(Undo, ALiftedTubeIsPutDownFirstSoNothingPoursFromAnEmptiedTube) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [2]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  pour(*g, 0, 2);  // the orange into tube 2
  g->tap(2);       // lift it
  ASSERT_EQ(g->lifted(), &g->tube(2));
  g->gc().moveRecorder->Undo();  // tube 2 is empty again
  EXPECT_EQ(g->lifted(), nullptr);
  EXPECT_FALSE(g->tube(2).selectedLook);
  g->tap(3);  // nothing lifted, an empty tube: nothing happens
  g->settle();
  EXPECT_EQ(g->lifted(), nullptr);
  const std::vector<int> counts{g->layers(0), g->layers(1), g->layers(2), g->layers(3)};
  EXPECT_EQ(counts, (std::vector<int>{2, 1, 0, 0}));
  EXPECT_TRUE(g->gc().moveRecorder->moveList.empty());
}

// The undo button acts only while an allowance is left; an empty allowance is never spent.
struct UndoButtonCase {
  int allowance;
  bool takesBack;
  int allowanceAfter;
};

class UndoButton : public ::testing::TestWithParam<UndoButtonCase> {};

TEST_P(UndoButton, SpendsOnlyAnAllowanceItHas) {
  const UndoButtonCase& c = GetParam();
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  pour(*g, 0, 2);
  g->player().undoChance = c.allowance;
  // Two presses: the second finds nothing recorded or no allowance left, and spends nothing.
  g->click("UndoButton");
  g->click("UndoButton");
  EXPECT_EQ(g->player().undoChance, c.allowanceAfter);
  EXPECT_EQ(g->layers(0), c.takesBack ? 2 : 1);
  EXPECT_GE(g->player().undoChance, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, UndoButton,
                         ::testing::Values(UndoButtonCase{0, false, 0}, UndoButtonCase{1, true, 0},
                                           UndoButtonCase{3, true, 2}),
                         [](const auto& info) { return "Allowance" + std::to_string(info.param.allowance); });


// The daily run takes a completed tube away; its pour can no longer be taken back, and nothing may
// appear from nothing in the tube that poured.
TEST(Undo, RefusedWhenATubeOfThePourIsGone) {
  Lists lists;
  lists.daily = {testing_support::kTutorial0,
                 R"({"tubeDatas": [[0], [0, 0, 0], [1, 2]], "empetyTubeCount": 1, "tubeToComplete": 0})"};
  Game g(lists);
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  g.gc().switchGameMode(2);
  g.frames(2);
  ASSERT_EQ(g.gc().gameMode, game::GameMode::DailyChallenge);
  auto total = [&g] {
    int n = 0;
    for (auto* t : g.gc().tubes) n += t->numberOfColorsInBottle;
    return n;
  };
  ASSERT_EQ(g.gc().tubes.size(), 4u);
  game::TubeController* source = &g.tube(0);
  pour(g, 0, 1);  // completes tube 1, which the daily run then removes
  ASSERT_EQ(g.gc().moveRecorder->moveList.size(), 1u);
  const int before = total();
  const int sourceLayers = source->numberOfColorsInBottle;
  g.gc().moveRecorder->Undo();
  g.frames(30);
  EXPECT_EQ(total(), before);
  EXPECT_EQ(source->numberOfColorsInBottle, sourceLayers);
  EXPECT_EQ(g.gc().moveRecorder->moveList.size(), 1u);
}

}  // namespace

// What an undo looks like: the counts settle at the press, the layers pour back on screen.
namespace {

// Frames until every tube stands in its place, upright, with no reverse pour or pour running.
int framesToRest(Game& g, int limit = 300) {
  int n = 0;
  auto busy = [&g] {
    for (auto* t : g.gc().tubes)
      if (t->pouringBack() || !t->interactable || t->transform().rotation() != 0) return true;
    return false;
  };
  while (busy() && n < limit) {
    g.frames(1);
    ++n;
  }
  return n;
}

bool streamPlaying(Game& g) {
  bool playing = false;
  g.world().forEach<game::PourParticle>([&](game::PourParticle& p) { playing |= p.isPlaying; });
  return playing;
}

TEST(UndoLook, TheReceiverPoursTheLayersBackQuickerThanAPourAndTheLevelsMoveTogether) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 1], [2, 0], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  auto& s = g->tube(0);
  auto& t = g->tube(3);
  g->tap(0);
  g->tap(3);
  const int pourFrames = 2 + framesToRest(*g);
  ASSERT_EQ(g->layers(3), 2);
  g->gc().moveRecorder->Undo();
  // Settled at the press; shown as before.
  EXPECT_EQ(g->layers(0), 3);
  EXPECT_EQ(g->layers(3), 0);
  EXPECT_FLOAT_EQ(t.shownFill(), t.fillAmounts[2]);
  EXPECT_FLOAT_EQ(s.shownFill(), s.fillAmounts[1]);
  ASSERT_TRUE(t.pouringBack());
  const float total = s.shownFill() + t.shownFill();
  float away = 0, lastT = t.shownFill(), lastS = s.shownFill();
  bool tilted = false, streamed = false;
  int frames = 0;
  while (t.pouringBack() && frames < 200) {
    g->frames(1);
    ++frames;
    away = std::max(away, engine::distance(t.transform().position(), t.originalPos));
    tilted |= t.transform().rotation() != 0;
    streamed |= streamPlaying(*g);
    EXPECT_LE(t.shownFill(), lastT + 1e-6f) << "frame " << frames;
    EXPECT_GE(s.shownFill(), lastS - 1e-6f) << "frame " << frames;
    EXPECT_NEAR(s.shownFill() + t.shownFill(), total, 1e-5f) << "frame " << frames << ": liquid lost or made";
    lastT = t.shownFill();
    lastS = s.shownFill();
  }
  EXPECT_GT(away, 2.0f);
  EXPECT_TRUE(tilted);
  EXPECT_TRUE(streamed);
  EXPECT_LT(frames, pourFrames * 2 / 3) << "a pour took " << pourFrames << " frames";
  EXPECT_EQ(t.transform().position(), t.originalPos);
  EXPECT_FLOAT_EQ(t.transform().rotation(), 0);
  EXPECT_FLOAT_EQ(t.shownFill(), t.fillAmount);
  EXPECT_FLOAT_EQ(s.shownFill(), s.fillAmount);
  EXPECT_EQ(t.sortingOrder, t.instanceIndex);
}

TEST(UndoLook, ASecondUndoOrATapCutsTheReversePourShort) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 1], [2, 0], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  pour(*g, 0, 3);
  pour(*g, 1, 0);
  g->gc().moveRecorder->Undo();
  g->frames(8);  // tube 0 is on its way over tube 1
  ASSERT_TRUE(g->tube(0).pouringBack());
  ASSERT_NE(g->tube(0).transform().position(), g->tube(0).originalPos);
  g->gc().moveRecorder->Undo();
  EXPECT_FALSE(g->tube(0).pouringBack());
  EXPECT_EQ(g->tube(0).transform().position(), g->tube(0).originalPos);
  EXPECT_FLOAT_EQ(g->tube(0).transform().rotation(), 0);
  EXPECT_FLOAT_EQ(g->tube(1).shownFill(), g->tube(1).fillAmount);
  EXPECT_TRUE(g->tube(3).pouringBack());  // the second one runs
  // A tap ends it too, and is a tap as ever: it lifts the tube the layers went back to.
  g->frames(6);
  g->tap(0);
  EXPECT_FALSE(g->tube(3).pouringBack());
  EXPECT_EQ(g->tube(3).transform().position(), g->tube(3).originalPos);
  EXPECT_FLOAT_EQ(g->tube(0).shownFill(), g->tube(0).fillAmount);
  EXPECT_EQ(g->lifted(), &g->tube(0));
  EXPECT_EQ(g->layers(0), 3);
  EXPECT_EQ(g->layers(3), 0);
}

TEST(UndoLook, WhileTheSourceIsStillOnItsWayHomeOnlyTheLevelsMove) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 1], [2, 0], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  auto& s = g->tube(0);
  auto& t = g->tube(3);
  g->tap(0);
  g->tap(3);
  int guard = 0;
  while (!t.fillingTubes.empty() && guard++ < 300) g->frames(1);
  g->frames(2);
  ASSERT_FALSE(s.interactable);  // tilting back
  g->gc().moveRecorder->Undo();
  ASSERT_EQ(g->layers(3), 0);
  ASSERT_TRUE(t.pouringBack());
  const float total = s.shownFill() + t.shownFill();
  while (t.pouringBack() && guard++ < 600) {
    g->frames(1);
    EXPECT_EQ(t.transform().position(), t.originalPos);
    EXPECT_NEAR(s.shownFill() + t.shownFill(), total, 1e-5f);
  }
  g->settle();
  EXPECT_FLOAT_EQ(t.shownFill(), t.fillAmounts[0]);
  EXPECT_FLOAT_EQ(s.shownFill(), s.fillAmounts[3]);
  EXPECT_EQ(s.transform().position(), s.originalPos);
}

}  // namespace
