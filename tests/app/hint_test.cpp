// The Hint booster as a player meets it: the pour it shows is the first of a shortest win from the
// position on the board, a lost position is said so for free, covers keep it away, and its allowance
// and rewarded video work as the other boosters'.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/color.h"
#include "game/board/move_recorder.h"
#include "game/modes/dead_end_watcher.h"
#include "game/progress/booster_table.h"
#include "game/progress/hint_controller.h"
#include "game/progress/ui_guide.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/main_ui.h"
#include "harness.h"
#include "services/scripted_ads.h"
#include "tools/puzzle.h"
#include "tools/puzzle.h"
#include "game/board/solver.h"

using testing_support::Game;
using testing_support::Lists;

namespace {

const game::Booster& hintRow() { return game::booster(game::BoosterId::Hint); }

// Four colours crossed over four full tubes, two empty ones: a shortest win of 13 pours.
const char* kFourColours =
    R"({"tubeDatas": [[0, 1, 2, 3], [1, 2, 3, 0], [2, 3, 0, 1], [3, 0, 1, 2]], "empetyTubeCount": 2, "tubeToComplete": 4})";
// Its first pour completes tube 0, which then stands first on the board but not in the solver's position.
const char* kCompletesFirst =
    R"({"tubeDatas": [[0, 0, 0], [1, 2, 1, 0], [2, 1, 2, 2], [1]], "empetyTubeCount": 1, "tubeToComplete": 3})";
// No pour at all, and two tubes short of the win.
const char* kLost = R"({"tubeDatas": [[0, 1, 0, 1], [1, 0, 1, 0], [2]], "empetyTubeCount": 0, "tubeToComplete": 2})";

// A fever level (no covers), its hint's first-press card already seen; the ad network pays every reward.
std::unique_ptr<Game> feverWith(const char* level, int allowance = 3) {
  auto g = testing_support::feverGame(level);
  g->player().hintFlag(hintRow()) = false;
  g->player().allowance(hintRow()) = allowance;
  g->gc().toolZone->RefreshUI();
  return g;
}

game::HintController& hint() { return *game::HintController::instance; }

// The board now in the solver's terms (completed tubes left out), and where each of its tubes stands.
struct Position {
  tools::Puzzle puzzle;
  std::vector<int> at;  // position index -> gc.tubes index
};

Position positionOf(Game& g) {
  Position p;
  std::vector<engine::Color> palette;
  for (std::size_t i = 0; i < g.gc().tubes.size(); ++i) {
    const game::TubeController& t = g.tube(i);
    if (t.isCompleted) continue;
    std::vector<int> layers;
    for (int l = 0; l < t.numberOfColorsInBottle; ++l) {
      const engine::Color& c = t.bottleColors[static_cast<std::size_t>(l)];
      std::size_t k = 0;
      while (k < palette.size() && !engine::sameColor(palette[k], c)) ++k;
      if (k == palette.size()) palette.push_back(c);
      layers.push_back(static_cast<int>(k));
    }
    p.puzzle.tubes.push_back(layers);
    p.at.push_back(static_cast<int>(i));
  }
  p.puzzle.tubesToComplete = g.gc().tubesToComplete - g.gc().completedTube;
  return p;
}

int shortest(const tools::Puzzle& p) {
  const game::Solver::Result r = game::Solver().solveShortest(p);
  EXPECT_TRUE(r.outcome == game::Solver::Outcome::Solved && r.optimal);
  return static_cast<int>(r.moves.size());
}

int indexIn(const std::vector<int>& at, int tube) {
  for (std::size_t i = 0; i < at.size(); ++i)
    if (at[i] == tube) return static_cast<int>(i);
  return -1;
}

// Presses the hint and runs frames until it shows or has said why not (at most two seconds).
void askForAHint(Game& g) {
  ASSERT_TRUE(g.click("HintButton"));
  for (int i = 0; i < 120 && hint().searching(); ++i) g.frames(1);
  ASSERT_FALSE(hint().searching());
}

struct BoardCase {
  const char* name;
  const char* level;
  std::vector<tools::Move> before;  // pours made before the hint is asked for
  friend void PrintTo(const BoardCase& c, std::ostream* os) { *os << c.name; }
};

class HintOfABoard : public ::testing::TestWithParam<BoardCase> {};

TEST_P(HintOfABoard, ItsPourShortensTheShortestWinByExactlyOne) {
  const BoardCase& c = GetParam();
  auto g = feverWith(c.level);
  for (const tools::Move& m : c.before) {
    g->tap(static_cast<std::size_t>(m.source));
    g->tap(static_cast<std::size_t>(m.target));
    g->settle();
  }
  const Position before = positionOf(*g);
  const int best = shortest(before.puzzle);
  ASSERT_GT(best, 1);
  const std::size_t events = g->app().analytics().events().size();

  askForAHint(*g);
  ASSERT_TRUE(hint().showing());
  const int from = hint().shownFrom(), to = hint().shownTo();
  EXPECT_EQ(hint().note->text, "Best pour: " + std::to_string(best - 1) + " more to the win");
  EXPECT_EQ(g->player().allowance(hintRow()), 2);
  EXPECT_EQ(g->app().analytics().events().size(), events + 1);
  EXPECT_EQ(g->app().analytics().events().back().name, "Hint");
  EXPECT_EQ(g->gc().toolZone->widgetsOf(game::BoosterId::Hint).countText->text, "2");
  // The source stands raised in its glow; the hand is out.
  EXPECT_TRUE(hint().glow->activeInHierarchy());
  EXPECT_EQ(hint().glow->parent(), g->tube(static_cast<std::size_t>(from)).body);
  EXPECT_TRUE(hint().hand->activeInHierarchy());

  // In the solver's own terms: one pour less to the win after it.
  tools::PlayBoard board(before.puzzle);
  ASSERT_GT(board.pour(indexIn(before.at, from), indexIn(before.at, to)), 0);
  tools::Puzzle after;
  for (int t = 0; t < board.tubeCount(); ++t)
    if (!board.isCompleted(t)) after.tubes.push_back(board.tube(t));
  after.tubesToComplete = before.puzzle.tubesToComplete - board.completions();
  EXPECT_EQ(after.tubesToComplete == 0 ? 0 : shortest(after), best - 1);

  // And on the board: the player pours it, the hint goes, and the game's position is one pour nearer.
  g->tap(static_cast<std::size_t>(from));
  EXPECT_TRUE(hint().showing()) << "lifting the hinted tube keeps the hint";
  g->tap(static_cast<std::size_t>(to));
  g->settle();
  EXPECT_FALSE(hint().showing());
  EXPECT_FALSE(hint().glow->activeInHierarchy());
  EXPECT_FALSE(hint().hand->activeInHierarchy());
  EXPECT_FALSE(hint().note->gameObject().activeInHierarchy());
  const Position now = positionOf(*g);
  if (now.puzzle.tubesToComplete > 0) {
    EXPECT_EQ(shortest(now.puzzle), best - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, HintOfABoard,
    ::testing::Values(BoardCase{"FromTheStart", kFourColours, {}},
                      BoardCase{"AfterAPourOffTheWay", kFourColours, {{0, 4}, {4, 5}}},
                      // A completed tube before the hinted ones: the hint names board positions.
                      BoardCase{"WithACompletedTubeFirst", kCompletesFirst, {{1, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hint, ALostPositionIsSaidSoWithUndoOfferedAndCostsNothing) {
  auto g = feverWith(kLost);
  const std::size_t events = g->app().analytics().events().size();
  askForAHint(*g);
  EXPECT_FALSE(hint().showing());
  EXPECT_EQ(hint().shownFrom(), -1);
  EXPECT_TRUE(hint().note->gameObject().activeInHierarchy());
  EXPECT_EQ(hint().note->text, game::HintController::kLostNote);
  EXPECT_EQ(g->player().allowance(hintRow()), 3);
  EXPECT_EQ(g->app().analytics().events().size(), events);
  g->frames(30);
  ASSERT_TRUE(hint().deadEnd->card->isOpen());
  bool undoOffered = false;
  for (auto& o : g->world().objects())
    if (o->name() == "DeadEndUndoButton") undoOffered = o->activeInHierarchy();
  EXPECT_TRUE(undoOffered);
}

TEST(Hint, ATapAnywhereElseTakesItAway) {
  auto g = feverWith(kFourColours);
  askForAHint(*g);
  ASSERT_TRUE(hint().showing());
  std::size_t other = 0;
  while (static_cast<int>(other) == hint().shownFrom() || static_cast<int>(other) == hint().shownTo()) ++other;
  g->tap(other);
  EXPECT_FALSE(hint().showing());
  EXPECT_FALSE(hint().note->gameObject().activeInHierarchy());
  EXPECT_EQ(g->player().allowance(hintRow()), 2);  // spent on the hint that showed
}

// A board changed without a tap on it (a tube added, a pour taken back as the driver's undo does) takes
// it away too.
TEST(Hint, ABoardChangedUnderItTakesItAway) {
  auto g = feverWith(kFourColours);
  askForAHint(*g);
  ASSERT_TRUE(hint().showing());
  g->gc().AddExtraTubeAddExtraTube();
  g->frames(3);
  EXPECT_FALSE(hint().showing());
  EXPECT_FALSE(hint().glow->activeInHierarchy());

  g->tap(0);
  g->tap(4);
  g->settle();
  askForAHint(*g);
  ASSERT_TRUE(hint().showing());
  g->player().isTutorialUndo = false;
  g->gc().toolZone->UndoButtonClick();
  g->frames(3);
  EXPECT_FALSE(hint().showing());
}

// A tube lifted when the hint is asked for goes down as the hint shows, instead of taking it away at once.
TEST(Hint, ATubeLiftedMeanwhileIsPutDown) {
  int source = -1;
  {
    auto g = feverWith(kFourColours);
    askForAHint(*g);
    source = hint().shownFrom();
  }
  ASSERT_GE(source, 0);
  auto g = feverWith(kFourColours);
  const std::size_t other = source == 0 ? 1 : 0;
  g->tap(other);
  ASSERT_EQ(g->lifted(), &g->tube(other));
  askForAHint(*g);
  g->frames(2);
  EXPECT_TRUE(hint().showing());
  EXPECT_EQ(hint().shownFrom(), source);
  EXPECT_EQ(g->lifted(), nullptr);
  EXPECT_FALSE(g->tube(other).selectedLook);
}

TEST(Hint, UnderCoversItWaitsForEveryLayerToShowAndCostsNothing) {
  Lists lists;
  while (lists.lucky.size() < 4) lists.lucky.push_back(kFourColours);
  Game g(lists);
  g.setPlayer(R"("bestLevel": 3, "isTutorial": false, "isTutorialHint": false)");
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  askForAHint(g);
  EXPECT_FALSE(hint().showing());
  EXPECT_EQ(hint().note->text, game::HintController::kCoveredNote);
  EXPECT_EQ(g.player().allowance(hintRow()), 3);
}

// Once pours have uncovered every layer of a mystery board, the hint plans as anywhere else.
TEST(Hint, AMysteryBoardUncoveredGetsItsHint) {
  Lists lists;
  while (lists.lucky.size() < 4)
    lists.lucky.push_back(R"({"tubeDatas": [[0, 1, 1, 1], [1, 0, 0, 0]], "empetyTubeCount": 2, "tubeToComplete": 2})");
  Game g(lists);
  g.setPlayer(R"("bestLevel": 3, "isTutorial": false, "isTutorialHint": false)");
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  // Each full tube poured down to its last layer: nothing stays covered.
  for (auto [from, to] : {std::pair{0, 2}, std::pair{1, 3}}) {
    g.tap(static_cast<std::size_t>(from));
    g.tap(static_cast<std::size_t>(to));
    g.settle();
  }
  askForAHint(g);
  ASSERT_TRUE(hint().showing()) << hint().note->text;
  EXPECT_EQ(hint().note->text, "Best pour: 1 more to the win");
  EXPECT_EQ(g.player().allowance(hintRow()), 2);
}

TEST(Hint, AUsedUpAllowanceOffersAVideoAndTheRewardIsSpentOnTheNextPress) {
  auto g = feverWith(kFourColours, 0);
  game::UIToolZone& z = *g->gc().toolZone;
  EXPECT_TRUE(z.widgetsOf(game::BoosterId::Hint).byAds->gameObject().activeInHierarchy());
  EXPECT_EQ(z.widgetsOf(game::BoosterId::Hint).countText->text, "");
  ASSERT_TRUE(g->click("HintButton"));
  g->frames(3);
  EXPECT_EQ(g->player().allowance(hintRow()), 1);
  EXPECT_FALSE(hint().showing()) << "the reward is not a hint";
  EXPECT_FALSE(z.widgetsOf(game::BoosterId::Hint).byAds->gameObject().activeInHierarchy());
  askForAHint(*g);
  EXPECT_TRUE(hint().showing());
  EXPECT_EQ(g->player().allowance(hintRow()), 0);
}

TEST(Hint, TheFirstPressOnlySaysWhatItDoes) {
  auto g = testing_support::feverGame(kFourColours);
  ASSERT_TRUE(g->click("HintButton"));
  g->frames(2);
  const game::UIGuide& guide = *g->gc().toolZone->uiGuide;
  EXPECT_TRUE(guide.isOpen());
  EXPECT_EQ(guide.title->text, "Hint");
  EXPECT_EQ(guide.content->text, "The best next pour");
  EXPECT_FALSE(hint().searching());
  EXPECT_FALSE(g->player().hintFlag(hintRow()));
  EXPECT_EQ(g->player().allowance(hintRow()), 3);
}

TEST(Hint, TheDailyRunHasNone) {
  auto g = feverWith(kFourColours);
  g->prefs().setInt("GameMode", 2);
  g->gc().ReloadScene();
  g->frames(10);
  ASSERT_EQ(g->gc().gameMode, game::GameMode::DailyChallenge);
  EXPECT_FALSE(g->gc().toolZone->widgetsOf(game::BoosterId::Hint).button->interactable);
  EXPECT_FALSE(hint().request());
}

}  // namespace
