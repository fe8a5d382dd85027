#include "game/board/solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tools/puzzle.h"
#include "tools/rng.h"
#include "puzzle_fixture.h"

namespace {

using tools::Move;
using tools::PlayBoard;
using tools::Puzzle;
using game::Solver;

using testing_support::puzzle;

bool replayWins(const Puzzle& p, const std::vector<Move>& moves) {
  PlayBoard board(p);
  for (const Move& m : moves) {
    if (board.won() || board.pour(m.source, m.target) == 0) return false;
  }
  return board.won();
}

// An independent, slow oracle written straight from the rules, with switches for the rule
// variations the solver must NOT follow. Breadth first, so it also gives the shortest length.
struct Variant {
  bool partialPours = true;          // false: a pour that does not fit whole is refused
  bool completedTubesPlay = false;   // true: completed tubes may still pour and receive
};

int oracleShortest(const Puzzle& p, Variant v = {}) {  // -1 when unwinnable
  struct State {
    std::vector<std::vector<int>> tubes;
    std::vector<bool> done;
    int completions = 0;
    bool operator<(const State& o) const {
      return std::tie(tubes, done, completions) < std::tie(o.tubes, o.done, o.completions);
    }
  };
  const int required = std::max(1, p.tubesToComplete);
  State start{p.tubes, std::vector<bool>(p.tubes.size(), false), 0};
  std::map<State, int> dist{{start, 0}};
  std::deque<State> queue{start};
  while (!queue.empty()) {
    const State s = queue.front();
    queue.pop_front();
    const int d = dist[s];
    const int n = static_cast<int>(s.tubes.size());
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) {
        if (a == b || s.tubes[a].empty() || s.tubes[b].size() >= 4) continue;
        if (!v.completedTubesPlay && (s.done[a] || s.done[b])) continue;
        const int colour = s.tubes[a].back();
        if (!s.tubes[b].empty() && s.tubes[b].back() != colour) continue;
        int run = 0;
        for (auto it = s.tubes[a].rbegin(); it != s.tubes[a].rend() && *it == colour; ++it) ++run;
        const int room = 4 - static_cast<int>(s.tubes[b].size());
        if (!v.partialPours && run > room) continue;
        State next = s;
        for (int k = 0; k < std::min(run, room); ++k) {
          next.tubes[a].pop_back();
          next.tubes[b].push_back(colour);
        }
        const auto& t = next.tubes[b];
        if (!next.done[b] && t.size() == 4 && std::count(t.begin(), t.end(), colour) == 4) {
          next.done[b] = true;
          ++next.completions;
        }
        if (next.completions >= required) return d + 1;
        if (dist.emplace(next, d + 1).second) queue.push_back(next);
      }
    }
  }
  return -1;
}

struct KnownCase {
  const char* name;
  std::vector<std::string> tubes;
  int toComplete;
  bool winnable;
  int shortest;  // when winnable
  friend void PrintTo(const KnownCase& c, std::ostream* os) { *os << c.name; }
};

class SolverKnownCases : public ::testing::TestWithParam<KnownCase> {};

TEST_P(SolverKnownCases, AnswerAndShortestLength) {
  const KnownCase& c = GetParam();
  const Puzzle p = puzzle(c.tubes, c.toComplete);
  const Solver solver;
  const Solver::Result any = solver.solve(p);
  const Solver::Result best = solver.solveShortest(p);
  if (!c.winnable) {
    EXPECT_EQ(any.outcome, Solver::Outcome::Unsolvable);
    EXPECT_EQ(best.outcome, Solver::Outcome::Unsolvable);
    return;
  }
  ASSERT_EQ(any.outcome, Solver::Outcome::Solved);
  EXPECT_TRUE(replayWins(p, any.moves));
  ASSERT_EQ(best.outcome, Solver::Outcome::Solved);
  EXPECT_TRUE(best.optimal);
  EXPECT_TRUE(replayWins(p, best.moves));
  EXPECT_EQ(static_cast<int>(best.moves.size()), c.shortest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverKnownCases,
    ::testing::Values(
        KnownCase{"TwoColoursOneSpare", {"0011", "1100", ""}, 2, true, 3},
        // Tube 0 starts as four equal layers but is not completed: it must be poured into the empty
        // tube, and only then can tube 1 go into tube 0.
        KnownCase{"StartingFullIsNotCompleted", {"0000", "1111", ""}, 2, true, 2},
        KnownCase{"NoMoveAtAll", {"0101", "1010"}, 2, false, 0},
        // Two colours can never give three completions.
        KnownCase{"MoreCompletionsThanColours", {"0011", "1100", ""}, 3, false, 0},
        // The two zero pairs complete at once; that completed tube must then stay untouched, and
        // without it the rest is stuck.
        KnownCase{"CompletedTubeNeverPlays", {"00", "00", "1221", "1221"}, 2, false, 0},
        // Only reachable when a run longer than the room is split.
        KnownCase{"OnlyPartialPoursWin", {"0011", "221", "0", "2210"}, 1, true, 4},
        KnownCase{"WinAtRequiredCount", {"0011", "1100", ""}, 1, true, 2}),
    [](const ::testing::TestParamInfo<KnownCase>& info) { return std::string(info.param.name); });

TEST(Solver, RuleVariantsTellTheSpecialCasesApart) {
  // The oracle confirms what makes the special cases special, so they keep testing what they claim.
  EXPECT_EQ(oracleShortest(puzzle({"0011", "221", "0", "2210"}, 1), {.partialPours = false}), -1);
  EXPECT_GT(oracleShortest(puzzle({"00", "00", "1221", "1221"}, 2), {.completedTubesPlay = true}), 0);
}

TEST(Solver, AgreesWithOracleOnRandomSmallBoards) {
  tools::Rng rng(7);
  // The sliced shortest search, one object for every board (its kept room must not leak a board's
  // state into the next), a few states a slice.
  Solver::ShortestSearch sliced;
  int winnable = 0;
  int unwinnable = 0;
  for (int round = 0; round < 300; ++round) {
    const int colours = rng.between(2, 3);
    const int tubes = colours + rng.between(0, 2);
    std::vector<int> bag;
    for (int c = 0; c < colours; ++c) bag.insert(bag.end(), 4, c);
    for (std::size_t i = bag.size() - 1; i > 0; --i) std::swap(bag[i], bag[rng.below(i + 1)]);
    Puzzle p;
    p.tubes.resize(static_cast<std::size_t>(tubes));
    for (int c : bag) {
      std::size_t t;
      do {
        t = rng.below(static_cast<std::uint64_t>(tubes));
      } while (p.tubes[t].size() >= 4);
      p.tubes[t].push_back(c);
    }
    p.tubesToComplete = rng.between(0, 3) == 0 ? rng.between(1, colours) : colours;
    const int expected = oracleShortest(p);
    const Solver::Result any = Solver().solve(p);
    const Solver::Result best = Solver().solveShortest(p);
    sliced.begin(p, 3'000'000);
    while (!sliced.step(3)) {}
    EXPECT_TRUE(sliced.finished());
    if (expected < 0) {
      EXPECT_EQ(sliced.result().outcome, Solver::Outcome::Unsolvable) << round;
    } else if (sliced.result().outcome == Solver::Outcome::Solved) {
      EXPECT_TRUE(sliced.result().optimal);
      EXPECT_EQ(static_cast<int>(sliced.result().moves.size()), expected) << round;
      EXPECT_TRUE(replayWins(p, sliced.result().moves)) << round;
    } else {
      ADD_FAILURE() << "sliced search did not solve round " << round;
    }
    if (expected < 0) {
      ++unwinnable;
      EXPECT_EQ(any.outcome, Solver::Outcome::Unsolvable) << round;
      EXPECT_EQ(best.outcome, Solver::Outcome::Unsolvable) << round;
    } else {
      ++winnable;
      ASSERT_EQ(any.outcome, Solver::Outcome::Solved) << round;
      EXPECT_TRUE(replayWins(p, any.moves)) << round;
      ASSERT_EQ(best.outcome, Solver::Outcome::Solved) << round;
      EXPECT_TRUE(best.optimal);
      EXPECT_EQ(static_cast<int>(best.moves.size()), expected) << round;
    }
  }
  // The sample covers both answers.
  EXPECT_GT(winnable, 50);
  EXPECT_GT(unwinnable, 10);
}

TEST(Solver, MovesUseTubePositionsOfTheLevel) {
  // Tube order must not matter to the answer, but moves name the tubes where they stand.
  const Puzzle p = puzzle({"", "1100", "0011"}, 2);
  const Solver::Result r = Solver().solve(p);
  ASSERT_EQ(r.outcome, Solver::Outcome::Solved);
  EXPECT_TRUE(replayWins(p, r.moves));
}

TEST(Solver, SlicedShortestSearchStopsAtItsStateBudget) {
  Solver::ShortestSearch search;
  const Puzzle p = puzzle({"0123", "1230", "2301", "3012", "", ""}, 4);
  search.begin(p, 5);
  while (!search.step(1)) {}
  EXPECT_EQ(search.result().outcome, Solver::Outcome::OutOfBudget);
  EXPECT_FALSE(search.result().optimal);
  EXPECT_TRUE(search.result().moves.empty());
  // The same object searches again from scratch.
  search.begin(p, 3'000'000);
  EXPECT_TRUE(search.step(-1));
  EXPECT_EQ(search.result().outcome, Solver::Outcome::Solved);
  EXPECT_EQ(search.result().moves.size(), Solver().solveShortest(p).moves.size());
  // A board the encoding refuses finishes at once.
  search.begin(puzzle({"01234"}, 1), 100);
  EXPECT_TRUE(search.finished());
  EXPECT_EQ(search.result().outcome, Solver::Outcome::OutOfBudget);
}

TEST(Solver, GivesUpWhenTheBudgetRunsOut) {
  // Fourteen colours with one spare tube are almost never winnable; proving that takes more than
  // a handful of positions.
  Puzzle p;
  tools::Rng rng(3);
  std::vector<int> bag;
  for (int c = 0; c < 14; ++c) bag.insert(bag.end(), 4, c);
  for (std::size_t i = bag.size() - 1; i > 0; --i) std::swap(bag[i], bag[rng.below(i + 1)]);
  for (int t = 0; t < 14; ++t) p.tubes.emplace_back(bag.begin() + 4 * t, bag.begin() + 4 * t + 4);
  p.tubes.emplace_back();
  p.tubesToComplete = 14;
  const Solver::Result r = Solver(Solver::Limits{5}).solve(p);
  EXPECT_EQ(r.outcome, Solver::Outcome::OutOfBudget);
  EXPECT_LE(r.states, 5U);
}

// One workspace carried from search to search (the dead-end check does so after every move) answers
// each exactly as a fresh search does: boards of other sizes, budgets and outcomes in between.
TEST(Solver, AWorkspaceUsedBeforeSearchesAsAFreshOne) {
  struct Case {
    Puzzle puzzle;
    std::uint64_t budget;
  };
  std::vector<Case> cases = {{puzzle({"0011", "1100", ""}, 2), 1000},
                             {puzzle({"0101", "1010"}, 2), 1000},
                             {puzzle({"00", "00", "1221", "1221"}, 2), 1000},
                             {puzzle({"0011", "221", "0", "2210"}, 1), 1000},
                             {puzzle({"0000", "1111", ""}, 2), 1000}};
  Puzzle big;
  tools::Rng rng(3);
  std::vector<int> bag;
  for (int c = 0; c < 12; ++c) bag.insert(bag.end(), 4, c);
  for (std::size_t i = bag.size() - 1; i > 0; --i) std::swap(bag[i], bag[rng.below(i + 1)]);
  for (int t = 0; t < 12; ++t) big.tubes.emplace_back(bag.begin() + 4 * t, bag.begin() + 4 * t + 4);
  big.tubes.emplace_back();
  big.tubes.emplace_back();
  big.tubesToComplete = 12;
  cases.insert(cases.begin() + 2, {big, 50});
  cases.push_back({big, 20000});
  for (bool reversed : {false, true}) {
    if (reversed) std::reverse(cases.begin(), cases.end());
    Solver::Workspace ws;
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const Solver solver(Solver::Limits{cases[i].budget});
      const Solver::Result fresh = solver.solve(cases[i].puzzle);
      const Solver::Result& kept = solver.solve(cases[i].puzzle, ws);
      EXPECT_EQ(kept.outcome, fresh.outcome) << i;
      EXPECT_EQ(kept.moves, fresh.moves) << i;
      EXPECT_EQ(kept.states, fresh.states) << i;
      EXPECT_EQ(kept.expanded, fresh.expanded) << i;
      EXPECT_EQ(kept.deadEnds, fresh.deadEnds) << i;
    }
  }
}

TEST(Solver, ReportsWhatItCannotEncode) {
  EXPECT_FALSE(Solver::supports(puzzle({"0123", ""}, 1)).has_value());
  EXPECT_TRUE(Solver::supports(puzzle({"01234"}, 0)).has_value());
  Puzzle many;
  for (int c = 0; c < 16; ++c) many.tubes.push_back({c, c, c, c});
  EXPECT_TRUE(Solver::supports(many).has_value());
}

}  // namespace
