// The dead-end card: it comes up once the last pour has settled and no pour can change the board (or
// the position is proved lost), never while liquid is moving, and Undo or Restart take it away.
#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/modes/dead_end_watcher.h"
#include "game/shell/main_ui.h"
#include "harness.h"

using testing_support::feverGame;

namespace {

game::MainUI& card(testing_support::Game& g) {
  for (auto& o : g.world().objects())
    if (o->name() == "DeadEnd")
      if (auto* ui = o->getComponent<game::MainUI>()) return *ui;
  throw std::runtime_error("no dead-end card");
}

bool pouring(testing_support::Game& g) {
  for (auto* t : g.gc().tubes)
    if (!t->interactable || !t->fillingTubes.empty()) return true;
  return false;
}

// Winnable, but after the pour of tube 2 into tube 0 no tube can take another's top colour.
const char* kLastPour = R"({"tubeDatas": [[0, 1, 2], [1, 1, 1, 2], [0, 2]], "empetyTubeCount": 0, "tubeToComplete": 1})";

TEST(DeadEnd, TheCardComesUpOnlyOnceThePourHasSettledAndUndoTakesItAway) {
  auto g = feverGame(kLastPour);
  g->frames(10);
  EXPECT_FALSE(card(*g).isOpen());
  g->tap(2);
  g->tap(0);
  int frames = 0;
  while (pouring(*g) && frames++ < 300) {
    EXPECT_FALSE(card(*g).isOpen()) << "frame " << frames;
    g->frames(1);
  }
  g->frames(2);
  ASSERT_TRUE(card(*g).isOpen());
  EXPECT_EQ(g->layers(0), 4);
  // The card takes the booster row's place: nothing of the row shows through it.
  auto* row = g->gc().undoButton->gameObject().parent();
  EXPECT_FALSE(row->activeInHierarchy());

  ASSERT_TRUE(g->click("DeadEndUndoButton"));
  g->frames(30);
  EXPECT_EQ(g->layers(0), 3);  // the pour is taken back
  EXPECT_EQ(g->layers(2), 2);
  EXPECT_FALSE(card(*g).isOpen());
  EXPECT_TRUE(row->activeInHierarchy()) << "the boosters are back";
}

TEST(DeadEnd, RestartStartsTheLevelAgain) {
  auto g = feverGame(kLastPour);
  g->tap(2);
  g->tap(0);
  g->settle();
  ASSERT_TRUE(card(*g).isOpen());
  ASSERT_TRUE(g->click("DeadEndRestartButton"));
  g->frames(10);
  EXPECT_EQ(g->layers(0), 3);
  EXPECT_FALSE(card(*g).isOpen());
}

// The card leaves the board in view: no dimming, nothing of the card over a tube; its extra tube is
// the booster's, spent at once (the card named it: no hint first), and the position it makes live again
// takes the card away.
TEST(DeadEnd, TheBoardStaysInViewAndTheExtraTubeGetsOutOfIt) {
  auto g = feverGame(kLastPour);
  g->tap(2);
  g->tap(0);
  g->settle();
  ASSERT_TRUE(card(*g).isOpen());
  g->frames(30);  // the card's opening has played
  engine::GameObject& panel = card(*g).panelObject();
  const auto* dim = panel.findChild("Backdrop")->getComponent<engine::Image>();
  EXPECT_EQ(dim->color.a, 0.0f) << "the board is not dimmed";
  const engine::Rect c = panel.findChild("Dialog")->getComponent<engine::RectTransform>()->canvasRect();
  for (std::size_t i = 0; i < g->gc().tubes.size(); ++i) {
    const engine::Vec3 at = g->tube(i).transform().position();  // world units: a tube is 1.1 x 3.0
    const float top = at.y * 100 + 150, left = at.x * 100 - 55, right = at.x * 100 + 55;
    EXPECT_LT(c.y + c.height, at.y * 100 - 150 + 1) << "the card reaches over tube " << i;
    EXPECT_TRUE(right < c.x || left > c.x + c.width || c.y + c.height < top) << i;
  }
  const int tubes = g->gc().tubeCount;
  const int allowance = g->player().extraTubeChance;
  ASSERT_TRUE(g->click("DeadEndExtraTubeButton"));
  g->frames(60);
  EXPECT_EQ(g->gc().tubeCount, tubes + 1);
  EXPECT_EQ(g->player().extraTubeChance, allowance - 1);
  EXPECT_FALSE(card(*g).isOpen()) << "an empty tube to pour into: not a dead end any more";
}

struct ProverCase {
  const char* name;
  std::optional<bool> answer;
  bool opens;
};
class DeadEndProver : public ::testing::TestWithParam<ProverCase> {};

TEST_P(DeadEndProver, WithPoursLeftOnlyAProvedLossOpensTheCard) {
  const ProverCase c = GetParam();
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 0, 1], [1, 0, 1, 0]], "empetyTubeCount": 1, "tubeToComplete": 1})");
  g->frames(5);
  ASSERT_FALSE(card(*g).isOpen());  // the shipped solver finds the start winnable
  const auto shipped = game::DeadEndWatcher::prover;
  game::DeadEndWatcher::prover = [&c](const std::vector<std::vector<int>>& tubes, int toComplete) {
    EXPECT_EQ(tubes.size(), 3u);
    EXPECT_EQ(toComplete, 1);
    return c.answer;
  };
  g->tap(0);
  g->tap(2);  // a layer into the empty tube: pours are left either way
  g->settle();
  EXPECT_EQ(card(*g).isOpen(), c.opens);
  game::DeadEndWatcher::prover = shipped;
}

INSTANTIATE_TEST_SUITE_P(Cases, DeadEndProver,
                         ::testing::Values(ProverCase{"Lost", false, true}, ProverCase{"Winnable", true, false},
                                           ProverCase{"NotKnown", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the prover cannot decide a position (over its budget) or is not installed, the card goes by the
// rule alone: a pour of a whole one-colour tube, not full, into an empty one only swaps two tubes.
struct RuleCase {
  const char* name;
  const char* level;
  bool dead;
};
class DeadEndRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(DeadEndRule, WithoutAnAnswerFromTheProverOnlyPoursThatChangeNothingMakeADeadEnd) {
  const RuleCase& c = GetParam();
  const auto shipped = game::DeadEndWatcher::prover;
  const game::DeadEndWatcher::Prover overBudget = [](const std::vector<std::vector<int>>&, int) {
    return std::optional<bool>();
  };
  for (const game::DeadEndWatcher::Prover& prover : {game::DeadEndWatcher::Prover(), overBudget}) {
    // As feverGame, with the prover replaced before the fever level's board is first looked at.
    testing_support::Lists lists;
    lists.challenge = {c.level};
    auto g = std::make_unique<testing_support::Game>(lists);
    g->setPlayer(R"("bestLevel": 1, "isTutorial": false)");
    g->launch();
    game::DeadEndWatcher::prover = prover;
    g->gc().switchGameMode(1);
    g->frames(10);
    ASSERT_EQ(g->gc().gameMode, game::GameMode::Challenge);
    EXPECT_EQ(game::DeadEndWatcher::noUsefulPour(g->gc()), c.dead) << (prover ? "over budget" : "no prover");
    EXPECT_EQ(card(*g).isOpen(), c.dead) << (prover ? "over budget" : "no prover");
  }
  game::DeadEndWatcher::prover = shipped;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DeadEndRule,
    ::testing::Values(
        RuleCase{"OneColourTubesIntoAnEmptyOne", R"({"tubeDatas": [[0, 0], [1]], "empetyTubeCount": 1, "tubeToComplete": 2})", true},
        RuleCase{"NoPourAtAll", R"({"tubeDatas": [[0, 1, 0, 1], [1, 0, 1, 0]], "empetyTubeCount": 0, "tubeToComplete": 2})", true},
        RuleCase{"AFullOneColourTubeCompletesTheEmptyOne", R"({"tubeDatas": [[0, 0, 0, 0], [1]], "empetyTubeCount": 1, "tubeToComplete": 2})", false},
        RuleCase{"AMixedTubesTopIntoTheEmptyOne", R"({"tubeDatas": [[0, 1], [0]], "empetyTubeCount": 1, "tubeToComplete": 2})", false},
        RuleCase{"OneColourOntoTheSameColour", R"({"tubeDatas": [[0, 0], [0, 0]], "empetyTubeCount": 1, "tubeToComplete": 1})", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeadEnd, TheShippedSolverDecidesADeadPositionWithPoursLeft) {
  // Two colours crossed over with one empty tube that is never enough: every pour just moves a layer
  // back and forth.
  app::GameApp::installDeadEndProver();
  const auto& prove = game::DeadEndWatcher::prover;
  ASSERT_TRUE(prove);
  EXPECT_EQ(prove({{0, 1, 0, 1}, {1, 0, 1, 0}, {}}, 2), std::optional<bool>(true));
  EXPECT_EQ(prove({{0, 1, 0, 1}, {1, 0, 1, 0}, {2}}, 2), std::optional<bool>(false));
}

}  // namespace
