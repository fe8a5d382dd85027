// The board through a whole game: level start, taps through the real hit test, keys, pours and
// completion, in every mode the board distinguishes.
#include <gtest/gtest.h>

#include "engine/core/color.h"
#include <set>

#include "game/board/move_recorder.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/lucky_challenge_controller.h"
#include "game/progress/tube_pointer.h"
#include "game/progress/user_data.h"
#include "game/shell/main_ui.h"
#include "game/progress/tutorial_controller.h"
#include "game/progress/ui_tool_zone.h"
#include "harness.h"
#include "services/analytics.h"

using testing_support::Game;
using testing_support::feverGame;
using testing_support::Lists;

namespace {


std::string hex(const engine::Color& c) { return engine::toHex(c); }
const std::string kRed = "#E53935FF", kOrange = "#FF8A1FFF", kYellow = "#FFDA3AFF";

TEST(TubeRules, TopValuesAfterFilling) {
  auto g = feverGame(R"({"tubeDatas": [[0, 2, 2, 2], [2, 0, 2, 2], [3]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  EXPECT_EQ(hex(g->tube(0).topColor), kYellow);
  EXPECT_EQ(g->tube(0).numberOfTopColorLayers, 3);
  EXPECT_EQ(g->tube(0).rotationIndex, 2);
  EXPECT_EQ(g->tube(1).numberOfTopColorLayers, 2);
  EXPECT_EQ(g->tube(1).rotationIndex, 1);
  EXPECT_EQ(g->tube(2).rotationIndex, 3);
  // An empty tube keeps its previous values when refreshed.
  auto& empty = g->tube(3);
  empty.rotationIndex = 7;
  empty.updateTopColorValues();
  EXPECT_EQ(empty.rotationIndex, 7);
}

struct PourCase {
  const char* name;
  const char* level;  // tube 0 pours into tube 1
  int moved, sourceAfter, targetAfter;
};

class PourAmounts : public ::testing::TestWithParam<PourCase> {};

TEST_P(PourAmounts, MovesTheTopRunOrAsMuchAsFits) {
  const PourCase& c = GetParam();
  auto g = feverGame(c.level);
  g->tap(0);
  g->tap(1);
  auto& s = g->tube(0);
  EXPECT_EQ(g->layers(1), c.targetAfter) << "counts settle the moment the pour begins";
  g->settle();
  EXPECT_EQ(s.numberOfColorsToTransfer, c.moved);
  EXPECT_EQ(g->layers(0), c.sourceAfter);
  EXPECT_EQ(g->layers(1), c.targetAfter);
  EXPECT_EQ(g->gc().moveRecorder->moveList.size(), 1u);
  EXPECT_EQ(g->gc().moveRecorder->moveList.back().colorAmount, c.moved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PourAmounts,
    ::testing::Values(
        PourCase{"RunOfThreeIntoEmpty", R"({"tubeDatas": [[0, 2, 2, 2]], "empetyTubeCount": 1, "tubeToComplete": 0})", 3, 1, 3},
        PourCase{"RunOfThreeIntoTwoFree", R"({"tubeDatas": [[0, 2, 2, 2], [1, 2]], "empetyTubeCount": 0, "tubeToComplete": 0})", 2, 2, 4},
        PourCase{"RunOfThreeIntoOneFree", R"({"tubeDatas": [[0, 2, 2, 2], [1, 1, 2]], "empetyTubeCount": 0, "tubeToComplete": 0})", 1, 3, 4},
        PourCase{"SingleOntoMatchingTop", R"({"tubeDatas": [[3, 2], [2]], "empetyTubeCount": 0, "tubeToComplete": 0})", 1, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TubeRules, AFullOneColourTubeEmptiesIntoAnEmptyOneWhichCompletes) {
  // Tube 0 starts full of one colour: not completed, so it may pour; the receiver completes.
  auto g = feverGame(R"({"tubeDatas": [[2, 2, 2, 2], [0, 0, 0, 0]], "empetyTubeCount": 1, "tubeToComplete": 1})");
  EXPECT_FALSE(g->tube(0).isCompleted);
  g->tap(0);
  g->tap(2);
  EXPECT_EQ(g->layers(0), 0);
  EXPECT_FALSE(g->tube(2).isCompleted) << "completion waits for the source to stand upright again";
  g->settle();
  EXPECT_TRUE(g->tube(2).isCompleted);
  EXPECT_EQ(g->gc().completedTube, 1);
  EXPECT_EQ(g->gc().gameResultCon->levelCompleteCount, 1);
  EXPECT_TRUE(g->gc().moveRecorder->moveList.back().secondTubeIsCompleted);
}

TEST(TubeRules, TwoSourcesIntoOneReceiverCompleteItOnlyWithTheSecond) {
  auto g = feverGame(R"({"tubeDatas": [[0, 2, 2], [1, 2, 2]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  g->tap(0);
  g->tap(2);
  EXPECT_EQ(g->layers(2), 2);
  EXPECT_FALSE(g->tube(2).isCompleted);
  g->tap(1);
  g->tap(2);
  EXPECT_EQ(g->layers(2), 4);
  EXPECT_EQ(g->tube(2).fillingTubes.size(), 2u);
  EXPECT_FALSE(g->tube(2).canMove);
  g->settle();
  EXPECT_TRUE(g->tube(2).isCompleted);
  EXPECT_TRUE(g->tube(2).fillingTubes.empty());
  EXPECT_TRUE(g->tube(2).canMove);
  EXPECT_EQ(g->gc().completedTube, 1);
  EXPECT_EQ(g->gc().tubesToComplete, 2);
  EXPECT_EQ(g->gc().gameResultCon->levelCompleteCount, 0);
  // The newest pour into the receiver carries the completion.
  const auto& moves = g->gc().moveRecorder->moveList;
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_FALSE(moves[0].secondTubeIsCompleted);
  EXPECT_TRUE(moves[1].secondTubeIsCompleted);
}

// ---- the tap table ----------------------------------------------------------------------------------
// Tubes: 0 [red, orange], 1 [orange x3], 2 [green, teal, green, teal] (full), 3 empty.
const char* kTapLevel = R"({"tubeDatas": [[0, 1], [1, 1, 1], [4, 5, 4, 5]], "empetyTubeCount": 1, "tubeToComplete": 0})";

struct TapCase {
  const char* name;
  std::vector<int> taps;  // -1: complete tube 1 first (pour 0 into 1)
  int selected;           // list position of the lifted tube, -1 none
  std::vector<int> layersAfter;
};

class TapTable : public ::testing::TestWithParam<TapCase> {};

TEST_P(TapTable, EachStateAndTapDoesWhatTheTableSays) {
  const TapCase& c = GetParam();
  auto g = feverGame(kTapLevel);
  for (int t : c.taps) {
    if (t == -1) {
      g->tap(0);
      g->tap(1);
      g->settle();
      ASSERT_TRUE(g->tube(1).isCompleted);
    } else {
      // What `liftable` said before the tap is what the tap did.
      game::TubeController& tube = g->tube(static_cast<std::size_t>(t));
      const bool liftable = g->gc().liftable(tube);
      const bool wasLifted = g->lifted() == &tube;
      g->tap(static_cast<std::size_t>(t));
      EXPECT_EQ(g->lifted() == &tube && !wasLifted, liftable) << "tap on " << t;
    }
  }
  game::TubeController* sel = g->lifted();
  EXPECT_EQ(sel ? sel->instanceIndex : -1, c.selected);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(g->layers(i), c.layersAfter[i]) << "tube " << i;
    EXPECT_EQ(g->tube(i).selectedLook, static_cast<int>(i) == c.selected) << "tube " << i;
  }
  EXPECT_EQ(g->gc().secondBottle, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TapTable,
    ::testing::Values(TapCase{"NothingSelectedTapFilledSelects", {0}, 0, {2, 3, 4, 0}},
                      TapCase{"NothingSelectedTapEmptySelectsNothing", {3}, -1, {2, 3, 4, 0}},
                      TapCase{"NothingSelectedTapCompletedSelectsNothing", {-1, 1}, -1, {1, 4, 4, 0}},
                      TapCase{"SelectedTapItselfDrops", {0, 0}, -1, {2, 3, 4, 0}},
                      TapCase{"SelectedTapCompletedKeepsSelection", {-1, 0, 1}, 0, {1, 4, 4, 0}},
                      TapCase{"SelectedTapReceiverPours", {0, 3}, -1, {1, 3, 4, 1}},
                      TapCase{"SelectedTapFullOtherTopMovesSelection", {0, 2}, 2, {2, 3, 4, 0}},
                      TapCase{"SelectionMovedToFullTubeWithoutTheFirstRowTests", {3, 0, 2, 2}, -1, {2, 3, 4, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TapTable, ATubeBeingFilledCannotBeLiftedAndAMissedTapIsIgnored) {
  auto g = feverGame(kTapLevel);
  g->tube(1).canMove = false;
  g->tap(1);
  EXPECT_EQ(g->gc().firstBottle, nullptr);
  // A tap on empty space with nothing given changes nothing.
  g->world().input().queuePointer({engine::PointerEvent::Type::Down, {5, 5}, 0});
  g->world().input().queuePointer({engine::PointerEvent::Type::Up, {5, 5}, 0});
  g->frames(1);
  EXPECT_EQ(g->gc().firstBottle, nullptr);
  g->tap(0);
  g->tube(0).interactable = false;  // a pouring tube ignores taps
  g->tap(0);
  EXPECT_EQ(g->gc().firstBottle, &g->tube(0));
}

// A tap beside every tube puts the lifted tube down; in the tutorial, where the hand alone taps, it
// changes nothing.
TEST(TapTable, ATapOnEmptySpacePutsTheLiftedTubeDown) {
  auto tapSpace = [](Game& g) {
    g.world().input().queuePointer({engine::PointerEvent::Type::Down, {5, 5}, 0});
    g.world().input().queuePointer({engine::PointerEvent::Type::Up, {5, 5}, 0});
    g.frames(1);
  };
  {
    auto g = feverGame(kTapLevel);
    g->tap(0);
    ASSERT_EQ(g->lifted(), &g->tube(0));
    tapSpace(*g);
    EXPECT_EQ(g->lifted(), nullptr);
    EXPECT_FALSE(g->tube(0).anim->getBool("Selected"));
  }
  Game tutorial;
  tutorial.launch();
  tutorial.frames(30);
  tutorial.gc().tutorialController->pointer->release();  // the hand lifts tube 0
  ASSERT_EQ(tutorial.lifted(), &tutorial.tube(0));
  tapSpace(tutorial);
  EXPECT_EQ(tutorial.lifted(), &tutorial.tube(0));
}

// ---- what may be lifted --------------------------------------------------------------------------
// Tubes: 0 A [red x3], 1 B [red], 2 C [yellow], 3 empty. B pours into A, which then holds four reds:
// while that pour streams, and in the frames between its landing and B standing upright again (when
// A's completion test runs), A may not become the lifted tube by any row of the tap table.
const char* kFillLevel = R"({"tubeDatas": [[0, 0, 0], [0], [2]], "empetyTubeCount": 1, "tubeToComplete": 2})";

enum class Phase { Streaming, LandedAwaitingTest };

struct LiftCase {
  const char* name;
  Phase phase;
  bool liftCFirst;  // C lifted before the tap on A (else nothing is lifted)
};

class LiftDuringPour : public ::testing::TestWithParam<LiftCase> {};

// Runs frames until the pour into A has landed (A released) but B is not yet upright.
void untilLanded(Game& g) {
  for (int i = 0; i < 120 && !g.tube(0).fillingTubes.empty(); ++i) g.frames(1);
  ASSERT_TRUE(g.tube(0).fillingTubes.empty());
  ASSERT_TRUE(g.tube(0).canMove);
  ASSERT_FALSE(g.tube(0).isCompleted) << "the completion test waits for B to stand upright";
}

TEST_P(LiftDuringPour, AFullTubeAwaitingItsCompletionIsNeverLifted) {
  const LiftCase& c = GetParam();
  auto g = feverGame(kFillLevel);
  g->tap(1);
  g->tap(0);  // B pours its red into A
  ASSERT_EQ(g->layers(0), 4);
  if (c.phase == Phase::LandedAwaitingTest) untilLanded(*g);
  if (c.liftCFirst) g->tap(2);
  if (c.phase == Phase::LandedAwaitingTest) {
    EXPECT_TRUE(g->tube(0).interactable && g->tube(0).canMove);  // and yet a tap would not lift it:
  }
  EXPECT_FALSE(g->gc().liftable(g->tube(0)));
  g->tap(0);
  game::TubeController* expected = c.liftCFirst ? &g->tube(2) : nullptr;
  EXPECT_EQ(g->lifted(), expected) << "the tap on A changes nothing";
  EXPECT_FALSE(g->tube(0).selectedLook);
  EXPECT_EQ(g->tube(2).selectedLook, c.liftCFirst);
  g->settle();
  EXPECT_TRUE(g->tube(0).isCompleted);
  EXPECT_EQ(g->gc().completedTube, 1);
  // An empty tube takes C's yellow, never a red out of the completed A.
  if (!c.liftCFirst) g->tap(2);
  g->tap(3);
  g->settle();
  EXPECT_EQ(g->layers(0), 4);
  EXPECT_EQ(g->layers(3), 1);
  EXPECT_EQ(g->gc().gameResultCon->levelCompleteCount, 0) << "one colour sorted does not win a level of two";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LiftDuringPour,
    ::testing::Values(LiftCase{"StreamingMoveSelection", Phase::Streaming, true},
                      LiftCase{"StreamingNothingLifted", Phase::Streaming, false},
                      LiftCase{"LandedMoveSelection", Phase::LandedAwaitingTest, true},
                      LiftCase{"LandedNothingLifted", Phase::LandedAwaitingTest, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiftDuringPour, AReceiverThatIsNotOneColourMayBeLiftedOnceReleased) {
  // B's red lands on A [yellow, red, red]: four layers but two colours, so A is an ordinary tube again
  // the moment it is released, and the lift moves to it.
  auto g = feverGame(R"({"tubeDatas": [[2, 0, 0], [0], [1]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  g->tap(1);
  g->tap(0);
  untilLanded(*g);
  g->tap(2);
  EXPECT_TRUE(g->gc().liftable(g->tube(0)));
  g->tap(0);
  EXPECT_EQ(g->lifted(), &g->tube(0));
}

TEST(Liftable, NoTubeUnderAnOpenPanelOrUnderAnotherTubeOrWhileTheGameIsPaused) {
  auto g = feverGame(kTapLevel);
  EXPECT_TRUE(g->gc().liftable(g->tube(0)));
  g->app().pause(true);  // in the background taps are dropped
  EXPECT_FALSE(g->gc().liftable(g->tube(0)));
  g->app().pause(false);
  g->frames(2);
  EXPECT_TRUE(g->gc().liftable(g->tube(0)));
  g->key("Escape");  // the settings panel over the board
  g->frames(30);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(g->gc().liftable(g->tube(i))) << "tube " << i;
  g->tap(0);
  EXPECT_EQ(g->lifted(), nullptr);
  g->key("Escape");
  g->frames(30);
  ASSERT_TRUE(g->gc().liftable(g->tube(0)));
  // A tube standing on another's place: the hit test finds only one of them.
  g->tube(1).transform().setPosition(g->tube(0).transform().position());
  EXPECT_NE(g->gc().liftable(g->tube(0)), g->gc().liftable(g->tube(1)));
}

TEST(LiftDuringPour, InTheDailyRunTheCompletedTubeLeavesWithoutBeingReachedAgain) {
  Lists lists;
  lists.daily = {testing_support::kTutorial0, kFillLevel};
  for (Phase phase : {Phase::Streaming, Phase::LandedAwaitingTest}) {
    Game g(lists);
    g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
    g.launch();
    g.gc().switchGameMode(2);
    g.frames(2);
    ASSERT_EQ(g.gc().level, 1);
    g.gc().maxTubeCount = 3;  // no refill after the completion: the board is the three tubes left
    g.tap(1);
    g.tap(0);
    if (phase == Phase::LandedAwaitingTest) untilLanded(g);
    g.tap(2);
    g.tap(0);
    EXPECT_EQ(g.lifted(), &g.tube(2));
    g.settle();
    ASSERT_EQ(g.gc().tubes.size(), 3u) << "the completed A has left the board";
    // C is still lifted; the now-empty B takes its yellow.
    EXPECT_EQ(g.lifted(), &g.tube(1));
    g.tap(0);  // B (first in the list now), empty: C pours into it
    g.settle();
    EXPECT_EQ(g.lifted(), nullptr);
    EXPECT_EQ(g.layers(0) + g.layers(1) + g.layers(2), 1);
  }
}

TEST(Shortcuts, EveryTubeHasAKeyOfItsOwnInReadingOrder) {
  // Eighteen tubes (sixteen of the level, two extra): "1".."9", "0", then the letter row "Q".."I".
  // Key 9 taps the ninth tube alone.
  std::string tubes;
  for (int i = 0; i < 16; ++i) tubes += (i ? ", [" : "[") + std::to_string(i % 14) + "]";
  Lists lists;
  lists.challenge = {R"({"tubeDatas": [)" + tubes + R"(], "empetyTubeCount": 0, "tubeToComplete": 0})"};
  Game g(lists);
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  g.prefs().setInt("ExtraTubeCount1", 2);
  g.gc().switchGameMode(1);
  g.frames(40);
  ASSERT_EQ(g.gc().tubes.size(), 18u);
  const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "Q", "W", "E", "R", "T", "Y", "U", "I"};
  for (std::size_t i = 0; i < 16; ++i) {
    g.key(keys[i]);
    EXPECT_EQ(g.lifted(), &g.tube(i)) << "key " << keys[i];
    g.key(keys[i]);  // and puts it down again
    EXPECT_EQ(g.lifted(), nullptr) << "key " << keys[i];
  }
  // The two extra tubes are empty: their keys take a pour.
  for (std::size_t i : {16u, 17u}) {
    g.key(keys[i - 16]);  // the first, then the second tube, into them
    g.key(keys[i]);
    g.settle();
    EXPECT_EQ(g.layers(i), 1) << "key " << keys[i];
  }
  EXPECT_EQ(g.layers(0) + g.layers(1), 0);
  EXPECT_EQ(g.layers(9), 1);  // no key but its own reached the tenth tube
}

struct CompleteCase {
  int tubeToComplete, expected;
};
class WinningCount : public ::testing::TestWithParam<CompleteCase> {};
TEST_P(WinningCount, ZeroOrLessMeansOnePerFilledTube) {
  const auto& c = GetParam();
  auto g = feverGame(R"({"tubeDatas": [[0,0,0,1], [1,1,1,2], [2,2,2,3], [3,3,3,0], [4,4,4,4]], "empetyTubeCount": 2, "tubeToComplete": )" +
                     std::to_string(c.tubeToComplete) + "}");
  EXPECT_EQ(g->gc().tubesToComplete, c.expected);
  EXPECT_EQ(g->gc().tubeCount, 7);
}
INSTANTIATE_TEST_SUITE_P(Cases, WinningCount, ::testing::Values(CompleteCase{0, 5}, CompleteCase{-1, 5}, CompleteCase{3, 3}));

// ---- mode choice -----------------------------------------------------------------------------------

struct ModeCase {
  int stored, bestLevel;
  game::GameMode mode;
};
class ModeChoice : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeChoice, StoredModeAgainstTheBestLevel) {
  const auto& c = GetParam();
  Lists lists;
  lists.lucky.push_back(R"({"tubeDatas": [[0, 1], [1, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  lists.daily = {testing_support::kTutorial0, testing_support::kTutorial1, testing_support::kTutorial1};
  Game g(lists);
  g.setPlayer(R"("bestLevel": )" + std::to_string(c.bestLevel) + R"(, "isTutorial": true)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  g.gc().switchGameMode(c.stored);
  g.frames(2);
  EXPECT_EQ(g.gc().gameMode, c.mode);
  EXPECT_EQ(g.gc().luckyChallengeCon->isActive, c.mode == game::GameMode::LuckyChallenge);
  if (c.bestLevel >= 2) {
    EXPECT_FALSE(g.player().isTutorial);
  }
  if (c.mode == game::GameMode::LuckyChallenge) {
    EXPECT_EQ(g.gc().level, 2);
  }
  if (c.mode == game::GameMode::DailyChallenge) {
    EXPECT_GE(g.gc().level, 1);
    EXPECT_LE(g.gc().level, 2);
  }
  if (c.mode == game::GameMode::Default) {
    EXPECT_EQ(g.gc().level, c.bestLevel);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ModeChoice,
                         ::testing::Values(ModeCase{0, 0, game::GameMode::Default}, ModeCase{1, 0, game::GameMode::Challenge},
                                           ModeCase{2, 1, game::GameMode::DailyChallenge},
                                           ModeCase{3, 1, game::GameMode::LuckyChallenge},
                                           ModeCase{7, 1, game::GameMode::Default},
                                           // From best level 2 a chosen fever or daily mode is played;
                                           // 0 (every launch) and 3 play the main, mystery levels.
                                           ModeCase{1, 2, game::GameMode::Challenge},
                                           ModeCase{2, 2, game::GameMode::DailyChallenge},
                                           ModeCase{3, 2, game::GameMode::LuckyChallenge},
                                           ModeCase{7, 2, game::GameMode::LuckyChallenge},
                                           ModeCase{0, 2, game::GameMode::LuckyChallenge}));

TEST(ModeChoice, DailyLevelsNeverDrawEntryZero) {
  Lists lists;
  lists.daily = {testing_support::kTutorial0, testing_support::kTutorial1, testing_support::kTutorial1};
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Game g(lists, seed);
    g.setPlayer(R"("bestLevel": 1)");
    g.launch();
    g.gc().switchGameMode(2);
    g.frames(2);
    seen.insert(g.gc().level);
    EXPECT_TRUE(g.gc().dailyChallengeCon->isActive);
    EXPECT_FALSE(g.gc().undoButton->interactable);
    EXPECT_FALSE(g.gc().restartButton->interactable);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

// Fever and mystery mode remove the daily button at start; the daily availability check that runs
// when the day changes must find it gone, not write through what is left of it.
class RemovedDailyButton : public ::testing::TestWithParam<int> {};

TEST_P(RemovedDailyButton, IsNotReachedWhenTheDayChanges) {
  Game g;
  g.setPlayer(GetParam() == 3 ? R"("bestLevel": 2, "isTutorial": false)" : R"("bestLevel": 1, "isTutorial": false)");
  g.prefs().setString("lastLoginDate", "2026-12-24 09:00:00");
  g.world().clock().setLocalNowTicks(engine::DateTime::parse("2026-12-24T23:59:50")->ticks());
  g.launch();
  g.gc().switchGameMode(GetParam());
  g.frames(2);
  ASSERT_EQ(static_cast<int>(g.gc().gameMode), GetParam());
  EXPECT_FALSE(g.gc().dailyChallengeButton) << "the removed button reads as none";
  // The daily start button is the start card's, which no mode removes.
  ASSERT_TRUE(g.gc().dailyChallengeCon->startButton);
  EXPECT_FALSE(g.gc().dailyChallengeCon->startButton->interactable);
  g.frames(1200);  // past midnight: the check marks the daily run available again
  EXPECT_TRUE(g.gc().dailyChallengeCon->isAvailable);
  EXPECT_TRUE(g.gc().dailyChallengeCon->startButton->interactable);
  EXPECT_EQ(g.prefs().getInt("DailyChAvailable"), 1);
  EXPECT_EQ(g.prefs().getString("lastLoginDate").substr(0, 10), "2026-12-25");
}

INSTANTIATE_TEST_SUITE_P(Modes, RemovedDailyButton, ::testing::Values(1, 3),
                         [](const auto& info) { return info.param == 1 ? "Fever" : "Mystery"; });

// The covers are explained once, by a card at the first level played with them: not in the tutorial,
// not again after it was seen (the flag is stored with the record), and for a record written before
// the flag existed (no key) at its next mystery level.
TEST(MysteryMode, TheFirstMysteryLevelExplainsTheCoversOnce) {
  auto intro = [](Game& g) -> game::MainUI* {
    for (auto& o : g.world().objects())
      if (o->name() == "MysteryIntro") return o->getComponent<game::MainUI>();
    return nullptr;
  };
  struct Case {
    const char* record;
    bool shown;
    bool stillToExplain;  // the flag afterwards
  };
  for (const Case c : {Case{R"("bestLevel": 2, "isTutorial": false, "isTutorialMystery": true)", true, false},
                       Case{R"("bestLevel": 0, "isTutorialMystery": true)", false, true},
                       Case{R"("bestLevel": 2, "isTutorial": false, "isTutorialMystery": false)", false, false}}) {
    Lists lists;
    lists.lucky.push_back(R"({"tubeDatas": [[0, 1, 0, 1], [1, 0, 1, 0]], "empetyTubeCount": 2, "tubeToComplete": 0})");
    Game g(lists);
    g.setPlayer(c.record);
    g.prefs().setInt("ChallengeLevel3", 2);
    g.launch();
    g.frames(30);  // the board in place, then the card
    ASSERT_NE(intro(g), nullptr);
    EXPECT_EQ(intro(g)->isOpen(), c.shown) << c.record;
    EXPECT_EQ(g.player().isTutorialMystery, c.stillToExplain) << c.record;
    if (!c.shown) continue;
    ASSERT_TRUE(g.click("MysteryIntroButton"));
    g.frames(30);
    EXPECT_FALSE(intro(g)->isOpen());
    g.gc().ReloadScene();
    g.frames(60);
    EXPECT_FALSE(intro(g)->isOpen()) << "once only";
  }
  // A record without the key is one that has not seen the card.
  EXPECT_TRUE(game::UserData::FromJSonString(R"({"bestLevel": 40})").isTutorialMystery);
}

TEST(MysteryMode, CoversLiftAsPoursExposeLowerLayers) {
  Lists lists;
  lists.lucky.push_back(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5]], "empetyTubeCount": 3, "tubeToComplete": 0})");
  Game g(lists);
  g.setPlayer(R"("bestLevel": 2, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  auto covered = [&](std::size_t i) {
    std::vector<int> out;
    for (int s = 0; s < 3; ++s)
      if (g.tube(i).blocks[static_cast<std::size_t>(s)]->activeSelf()) out.push_back(s);
    return out;
  };
  const std::string grey = "#808080FF";
  EXPECT_EQ(covered(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(covered(1), (std::vector<int>{0, 1}));  // a short tube has every layer covered
  EXPECT_EQ(hex(g.tube(0).layerColors[2]), grey);
  EXPECT_EQ(hex(g.tube(0).layerColors[3]), "#A6E22EFF");

  const std::vector<std::vector<int>> expected{{0, 1}, {0}, {}};
  for (std::size_t k = 0; k < 3; ++k) {
    g.tap(0);
    g.tap(2 + k);
    EXPECT_EQ(covered(0), expected[k]) << "after pour " << k;
    g.settle();
  }
  EXPECT_EQ(hex(g.tube(0).layerColors[0]), kRed);
  // Pours into a tube never cover or uncover it.
  EXPECT_TRUE(covered(2).empty());
  EXPECT_EQ(covered(1), (std::vector<int>{0, 1}));
}

TEST(MysteryMode, ATubeFinishedOverACoveredLayerShowsItsWholeColour) {
  // Tube 0 is red, red, blue, green from the bottom; tube 1 ends in two reds. Pouring green and blue
  // away leaves a shown red over a covered red; the two reds of tube 1 then finish tube 0.
  Lists lists;
  lists.lucky.push_back(R"({"tubeDatas": [[0, 0, 1, 2], [3, 3, 0, 0]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  Game g(lists);
  g.setPlayer(R"("bestLevel": 2, "isTutorial": false, "isTutorialMystery": false)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  auto covered = [&] {
    std::vector<int> out;
    for (int s = 0; s < 3; ++s)
      if (g.tube(0).blocks[static_cast<std::size_t>(s)]->activeSelf()) out.push_back(s);
    return out;
  };
  for (std::size_t to : {2u, 3u}) {
    g.tap(0);
    g.tap(to);
    g.settle();
  }
  ASSERT_EQ(covered(), (std::vector<int>{0}));
  g.tap(1);
  g.tap(0);
  g.settle();
  ASSERT_TRUE(g.tube(0).isCompleted);
  EXPECT_TRUE(covered().empty()) << "a finished tube keeps no cover";
  for (int s = 0; s < 4; ++s) EXPECT_EQ(hex(g.tube(0).layerColors[static_cast<std::size_t>(s)]), kRed) << "layer " << s;
}

TEST(LevelStart, ANewPlayerGetsTheTutorialLevelAndTheStarterItems) {
  Game g;
  g.launch();
  EXPECT_EQ(g.world().activeScene(), 1);
  EXPECT_EQ(g.gc().gameMode, game::GameMode::Default);
  EXPECT_EQ(g.gc().level, 0);
  EXPECT_EQ(g.gc().levelText->text, "Level 0");
  EXPECT_FALSE(g.gc().toolZone->gameObject().activeSelf());  // booster panel closed
  EXPECT_EQ(g.prefs().getString("JsonSaveData"), R"({"ownedItems":[1,202,101]})");
  EXPECT_EQ(g.prefs().getInt("DailyChAvailable"), 1);
  EXPECT_FALSE(g.prefs().getString("lastLoginDate").empty());

  const auto& events = g.app().analytics().events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "Level_Start");
  ASSERT_EQ(events.back().params.size(), 2u);
  EXPECT_EQ(events.back().params[0].name, "level");
  EXPECT_EQ(std::get<int64_t>(events.back().params[0].value), 0);
  EXPECT_EQ(std::get<std::string>(events.back().params[1].value), "Default");

  // Every load of a tutorial level appends the starter items again.
  const std::size_t before = events.size();
  g.gc().ReloadScene();
  g.frames(2);
  EXPECT_EQ(g.prefs().getString("JsonSaveData"), R"({"ownedItems":[1,202,101,1,202,101]})");
  EXPECT_EQ(g.app().analytics().events()[before].name, "Level_Restart");
}

TEST(LevelStart, ExtraTubesAreStoredPerModeAndComeBackOnRestart) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [1, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  EXPECT_EQ(g->gc().tubeCount, 3);
  g->prefs().setInt("ExtraTubeCount1", 2);
  g->gc().ReloadScene();
  g->frames(2);
  EXPECT_EQ(g->gc().tubeCount, 5);
  EXPECT_EQ(g->gc().extraTubeCount, 2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g->tube(static_cast<std::size_t>(i)).instanceIndex, i);
  EXPECT_EQ(g->gc().getTubeByInstanceIndex(4), &g->tube(4));
  EXPECT_EQ(g->gc().getTubeByInstanceIndex(5), nullptr);
}

TEST(LevelStart, TubesStandOnTheirSlotsAfterTheFirstFrame) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1], [1, 0], [2], [3]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  for (std::size_t i = 0; i < g->gc().tubes.size(); ++i) {
    auto& t = g->tube(i);
    const engine::Vec3 slot = t.posPoint->transform().position();
    EXPECT_FLOAT_EQ(t.transform().position().x, slot.x);
    EXPECT_FLOAT_EQ(t.transform().position().y, slot.y);
  }
  EXPECT_NE(g->tube(0).transform().position().x, g->tube(1).transform().position().x);
}

TEST(DailyRun, CompletedTubesLeaveTheBoardWithTheirRewards) {
  Lists lists;
  lists.daily = {testing_support::kTutorial0, R"({"tubeDatas": [[2, 2, 2], [0, 2]], "empetyTubeCount": 1, "tubeToComplete": 0})"};
  Game g(lists);
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g.launch();
  g.gc().switchGameMode(2);
  g.frames(2);
  ASSERT_EQ(g.gc().level, 1);
  for (auto* t : g.gc().tubes) EXPECT_TRUE(t->extraScore == 100 || t->extraScore == 1000);
  const int reward = g.tube(0).extraScore;
  const float timeBefore = g.gc().dailyChallengeCon->timer;
  const float timeReward = g.tube(0).extraTime;
  g.gc().maxTubeCount = 2;  // no room for a refill: only the removal shows
  const int64_t frame0 = g.world().time().frameCount;
  g.tap(1);
  g.tap(0);  // the fourth yellow completes tube 0
  g.settle();
  const auto elapsed = static_cast<float>(g.world().time().frameCount - frame0) / 60;
  EXPECT_EQ(g.gc().tubeCount, 2);
  ASSERT_EQ(g.gc().tubes.size(), 2u);
  EXPECT_EQ(g.gc().dailyChallengeCon->score, reward);
  EXPECT_NEAR(g.gc().dailyChallengeCon->timer, timeBefore + timeReward - elapsed, 1e-3);
  EXPECT_EQ(g.gc().getTubeByInstanceIndex(0), nullptr);
  EXPECT_EQ(g.gc().completedTube, 0);  // daily completions are not counted towards a win
}

}  // namespace

namespace {

TEST(Tutorial, TheFirstLevelIsPlayedThroughTheHandAlone) {
  Game g;
  g.launch();
  g.frames(30);
  auto* pointer = g.gc().tutorialController->pointer;
  ASSERT_TRUE(pointer->gameObject().activeSelf());
  EXPECT_EQ(g.gc().tutorialController->textHint->text, g.gc().tutorialController->hints[0]);
  g.tap(1);  // tubes take no taps while the tutorial runs (the hand is over tube 0)
  EXPECT_EQ(g.gc().firstBottle, nullptr);
  EXPECT_EQ(g.gc().tutorialController->currentStep(), 0);
  pointer->release();  // step 1: lifts tube 0, points at tube 1
  EXPECT_EQ(g.gc().firstBottle, &g.tube(0));
  EXPECT_EQ(g.gc().tutorialController->curTube, &g.tube(1));
  pointer->release();  // step 2: pours, and the level is won
  g.settle();
  EXPECT_TRUE(g.tube(1).isCompleted);
  EXPECT_EQ(g.gc().gameResultCon->levelCompleteCount, 1);
  EXPECT_FALSE(pointer->gameObject().activeSelf());
}

// The praise for a pour shows in the frame its tube completes, not while the liquid still runs.
TEST(Tutorial, PraiseComesWhenTheTubeIsComplete) {
  struct Case {
    int bestLevel;
    int releases;  // taps on the hand, the last one pouring
    int praiseStep;
    std::size_t completes;
  };
  for (const Case c : {Case{0, 2, 2, 1}, Case{1, 2, 5, 1}}) {
    Game g;
    g.setPlayer(R"("bestLevel": )" + std::to_string(c.bestLevel));
    g.launch();
    g.frames(30);
    auto* tut = g.gc().tutorialController;
    for (int i = 0; i < c.releases; ++i) tut->pointer->release();
    ASSERT_EQ(tut->currentStep(), c.praiseStep);
    const std::string praise = tut->hints.at(static_cast<std::size_t>(c.praiseStep));
    EXPECT_NE(tut->textHint->text, praise) << "shown as the pour began, level " << c.bestLevel;
    for (int i = 0; i < 150 && !g.tube(c.completes).isCompleted; ++i) {
      EXPECT_NE(tut->textHint->text, praise) << "frame " << i << " before the completion";
      g.frames(1);
    }
    ASSERT_TRUE(g.tube(c.completes).isCompleted);
    EXPECT_EQ(tut->textHint->text, praise) << "level " << c.bestLevel;
  }
}

TEST(Tutorial, TheHandTakesNoTapWhileItsPourRunsSoEveryStepActs) {
  Game g;
  g.setPlayer(R"("bestLevel": 1)");
  g.launch();
  g.frames(30);
  auto* tut = g.gc().tutorialController;
  auto* p = tut->pointer;
  p->release();  // 4: lifts tube 0; the hand hides, the marks show, and the pointer still takes the tap
  p->release();  // 5: pours tube 0 into tube 1
  ASSERT_EQ(tut->currentStep(), 5);
  for (int i = 0; i < 20; ++i) {
    p->release();  // while the pour runs: ignored
    g.frames(3);
  }
  EXPECT_EQ(tut->currentStep(), 5);
  g.settle();
  ASSERT_TRUE(p->iconPointer->activeSelf()) << "the hand shows again once the tube is back";
  p->release();  // 6: lifts tube 0 again
  EXPECT_EQ(g.lifted(), &g.tube(0));
  p->release();  // 7: pours into tube 2
  EXPECT_EQ(tut->currentStep(), 7);
  p->release();  // the pour runs: ignored
  EXPECT_EQ(tut->currentStep(), 7);
  g.settle();
  EXPECT_EQ(g.gc().completedTube, 2);
  EXPECT_EQ(g.gc().gameResultCon->levelCompleteCount, 1);
}

TEST(Tutorial, TheSecondLevelMarksTheRightAndWrongTargets) {
  Game g;
  g.setPlayer(R"("bestLevel": 1)");
  g.launch();
  g.frames(30);
  ASSERT_EQ(g.gc().level, 1);
  auto* tut = g.gc().tutorialController;
  auto* p = tut->pointer;
  EXPECT_EQ(tut->currentStep(), 3);
  p->release();  // 4
  EXPECT_FALSE(p->iconPointer->activeSelf());
  EXPECT_NEAR(p->iconTrue->transform().position().x, g.tube(1).transform().position().x, 1e-4);
  EXPECT_NEAR(p->iconFalse->transform().position().x, g.tube(2).transform().position().x, 1e-4);
  p->release();  // 5: pours into tube 1
  g.settle();
  EXPECT_TRUE(g.tube(1).isCompleted);
  p->release();  // 6
  EXPECT_NEAR(p->iconTrue->transform().position().x, g.tube(2).transform().position().x, 1e-4);
  EXPECT_NEAR(p->iconFalse->transform().position().x, g.tube(1).transform().position().x, 1e-4);
  p->release();  // 7: pours into tube 2, the level is won
  g.settle();
  EXPECT_TRUE(g.tube(2).isCompleted);
  EXPECT_EQ(g.gc().completedTube, 2);
  EXPECT_EQ(g.gc().gameResultCon->levelCompleteCount, 1);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(g.tube(i).collider->enabled()) << "tube " << i;
  // The winning pour home, the closing step shows by itself: no hand over the finished tube, no "Pour
  // it!" left over; the hidden pointer takes no further tap.
  EXPECT_EQ(tut->currentStep(), 8);
  EXPECT_FALSE(p->iconPointer->activeSelf());
  EXPECT_EQ(tut->textHint->text, tut->hints.at(8));
  p->release();
  EXPECT_EQ(tut->currentStep(), 8);
}

}  // namespace
