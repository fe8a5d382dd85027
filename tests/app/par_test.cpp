// Par: the fewest pours that win a level, the pours a win took and the stars it earns, on the result
// card, in the driver's state and kept in the player record.
#include <gtest/gtest.h>

#include <vector>

#include "game/progress/par_tracker.h"
#include "game/modes/game_result_controller.h"
#include "game/shell/main_ui.h"
#include "harness.h"
#include "tools/puzzle.h"
#include "tools/puzzle.h"
#include "game/board/solver.h"

using testing_support::Game;
using testing_support::Lists;

namespace {

// Four colours in four full tubes and two empty ones: a par long enough for every star band.
const char* kFourColours =
    R"({"tubeDatas": [[0, 1, 2, 3], [1, 2, 3, 0], [2, 3, 0, 1], [3, 0, 1, 2]], "empetyTubeCount": 2, "tubeToComplete": 4})";
constexpr int kFourColoursPar = 13;

Lists mainList(const char* level) {
  Lists lists;
  lists.lucky.push_back(level);
  lists.lucky.push_back(level);
  return lists;
}

// The shortest solution of the level after `detour` has been poured.
std::vector<tools::Move> shortestOf(const char* levelJson, const std::vector<tools::Move>& detour) {
  tools::Puzzle p;
  const nlohmann::json j = nlohmann::json::parse(levelJson);
  for (const auto& t : j["tubeDatas"]) p.tubes.push_back(t.get<std::vector<int>>());
  for (int i = 0; i < j["empetyTubeCount"].get<int>(); ++i) p.tubes.emplace_back();
  p.tubesToComplete = j["tubeToComplete"].get<int>();
  tools::PlayBoard board(p);
  for (const tools::Move& m : detour) EXPECT_GT(board.pour(m.source, m.target), 0);
  EXPECT_EQ(board.completions(), 0);
  for (int t = 0; t < board.tubeCount(); ++t) p.tubes[static_cast<std::size_t>(t)] = board.tube(t);
  const game::Solver::Result r = game::Solver().solveShortest(p);
  EXPECT_TRUE(r.optimal);
  return r.moves;
}

struct Play : Game {
  explicit Play(const char* level) : Game(mainList(level)) {
    setPlayer(R"("bestLevel": 2, "isTutorial": false, "isTutorialUndo": false)");
    launch();
  }
  void pour(int from, int to) {
    tap(static_cast<std::size_t>(from));
    tap(static_cast<std::size_t>(to));
    settle();
  }
  game::ParTracker& par() { return *game::ParTracker::instance; }
  std::string cardLine() { return par().cardLines.front().text->text; }
  int starsLit() {
    int n = 0;
    for (const engine::Image* s : par().cardLines.front().stars)
      if (s->gameObject().activeInHierarchy() && s->color.a > 0.95f && s->color.r > 0.9f) ++n;
    return n;
  }
};

struct WinCase {
  const char* name;
  std::vector<tools::Move> detour;  // pours off the shortest way, before the shortest solution from there
  int undone;       // wasted pours taken back by undo (they no longer count)
  int pours;
  int stars;
  friend void PrintTo(const WinCase& c, std::ostream* os) { *os << c.name; }
};

class ParOfAWin : public ::testing::TestWithParam<WinCase> {};

TEST_P(ParOfAWin, CountsThePoursAndAwardsTheStars) {
  const WinCase& c = GetParam();
  ASSERT_EQ(static_cast<int>(shortestOf(kFourColours, {}).size()), kFourColoursPar);
  const std::vector<tools::Move> best = shortestOf(kFourColours, c.detour);
  ASSERT_EQ(c.detour.size() + best.size(), static_cast<std::size_t>(c.pours));
  Play g(kFourColours);
  for (const tools::Move& m : c.detour) g.pour(m.source, m.target);
  for (int i = 0; i < c.undone; ++i) {
    g.pour(0, 4);
    ASSERT_TRUE(g.click("UndoButton"));
    g.settle();
  }
  for (const tools::Move& m : best) g.pour(m.source, m.target);
  g.settle();
  ASSERT_EQ(g.gc().gameResultCon->levelCompleteCount, 1);
  ASSERT_TRUE(g.par().lastResult.has_value());
  EXPECT_EQ(g.par().lastResult->pours, c.pours);
  EXPECT_EQ(g.par().lastResult->shortest, kFourColoursPar);
  EXPECT_EQ(g.par().lastResult->stars, c.stars);
  EXPECT_EQ(g.cardLine(), "Solved in " + std::to_string(c.pours) + " pours \u00b7 best 13");
  EXPECT_EQ(g.starsLit(), c.stars);
  EXPECT_EQ(game::ParTracker::bestStars(g.player(), game::GameMode::LuckyChallenge, 2), c.stars);
}

INSTANTIATE_TEST_SUITE_P(
    Wins, ParOfAWin,
    ::testing::Values(WinCase{"AtPar", {}, 0, 13, 3},
                      // Pours taken back by undo are off the record.
                      WinCase{"UndonePoursDoNotCount", {}, 2, 13, 3},
                      // floor(1.25 x 13) = 16: three pours over par still earn two stars, four do not.
                      WinCase{"ThreeOverPar", {{0, 4}, {4, 5}, {5, 4}, {4, 5}}, 0, 16, 2},
                      WinCase{"FourOverPar", {{0, 4}, {4, 5}, {5, 4}, {4, 5}, {5, 4}}, 0, 17, 1}),
    [](const ::testing::TestParamInfo<WinCase>& info) { return std::string(info.param.name); });

TEST(ParStars, BandsAtTheirEdges) {
  struct Row {
    int pours, par, stars;
  } rows[] = {{24, 24, 3}, {25, 24, 2}, {30, 24, 2}, {31, 24, 1}, {1, 1, 3}, {2, 1, 1}, {4, 3, 1}, {5, 4, 2}, {6, 4, 1}};
  for (const Row& r : rows) EXPECT_EQ(game::ParTracker::stars(r.pours, r.par), r.stars) << r.pours << " / " << r.par;
}

// The record keeps the best stars of each level; a poorer win later does not lower them, and they
// survive the round trip through the stored record.
TEST(ParStars, TheRecordKeepsTheBestPerLevelAndMode) {
  game::UserData user;
  game::ParTracker::keepBestStars(user, game::GameMode::LuckyChallenge, 12, 2);
  game::ParTracker::keepBestStars(user, game::GameMode::LuckyChallenge, 12, 1);
  game::ParTracker::keepBestStars(user, game::GameMode::Challenge, 12, 3);
  game::ParTracker::keepBestStars(user, game::GameMode::DailyChallenge, 3, 3);
  game::UserData read;
  read.fromJson(nlohmann::json::parse(user.ToJSonString()));
  // The save's own writer gives the same record.
  std::string written;
  user.writeJson(written);
  EXPECT_EQ(nlohmann::json::parse(written), nlohmann::json::parse(user.ToJSonString()));
  EXPECT_EQ(game::ParTracker::bestStars(read, game::GameMode::LuckyChallenge, 12), 2);
  EXPECT_EQ(game::ParTracker::bestStars(read, game::GameMode::Default, 12), 2);  // the same main list
  EXPECT_EQ(game::ParTracker::bestStars(read, game::GameMode::Challenge, 12), 3);
  EXPECT_EQ(game::ParTracker::bestStars(read, game::GameMode::Challenge, 11), 0);
  EXPECT_TRUE(read.luckyStars.count(3) == 0);
  // Entries a reader cannot use are passed over, the rest kept.
  game::UserData odd;
  odd.fromJson(nlohmann::json::parse(R"({"bestStars": {"lucky": {"4": 3, "x": 2, "5": 9, "6": "3"}, "challenge": 7}})"));
  EXPECT_EQ(odd.luckyStars, (std::map<int32_t, int32_t>{{4, 3}}));
  EXPECT_TRUE(odd.challengeStars.empty());
}

// A search that runs out of budget proves nothing: the card shows the count alone, and no stars.
class OutOfBudget final : public game::ParTracker::Search {
 public:
  void begin(const game::LevelData&) override {}
  bool step(std::int64_t) override { return true; }
  std::optional<int32_t> shortest() const override { return std::nullopt; }
};

TEST(ParOfAWin, NoParWhereTheSearchProvedNone) {
  const auto shipped = game::ParTracker::search;
  game::ParTracker::search = std::make_shared<OutOfBudget>();
  {
    Play g(R"({"tubeDatas": [[0], [0, 0, 0], [1, 1, 1, 1]], "empetyTubeCount": 0, "tubeToComplete": 1})");
    g.pour(0, 1);
    g.settle();
    ASSERT_TRUE(g.par().lastResult.has_value());
    EXPECT_EQ(g.par().lastResult->pours, 1);
    EXPECT_FALSE(g.par().lastResult->shortest.has_value());
    EXPECT_EQ(g.par().lastResult->stars, 0);
    EXPECT_EQ(g.cardLine(), "Solved in 1 pour");
    EXPECT_EQ(g.starsLit(), 0);
    EXPECT_TRUE(g.player().luckyStars.empty());
  }
  game::ParTracker::search = shipped;
}

}  // namespace
