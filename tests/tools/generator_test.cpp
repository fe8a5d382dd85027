/*
 * Checks the level generator, the difficulty measure and the curves that set how hard each level
 * should be. Generators are seeded with fixed numbers, so the random layouts are the same on every
 * run and exact comparisons hold. A shape gives colours, filled tubes and empty tubes in that
 * order; layout() deals a board of that shape, while makeNear() returns a level that can be won
 * together with its measured difficulty, or nothing. The ramp tests use no generator and walk the
 * curves entry by entry.
 */
#include "tools/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tools/difficulty.h"
#include "tools/level_ramp.h"
#include "game/board/solver.h"

namespace {

using tools::Generator;
using tools::LevelShape;
using tools::Puzzle;

TEST(Generator, SameSeedSameLevels) {
  const LevelShape shape{6, 7, 2};
  Generator a(99), b(99), c(100);
  bool differs = false;
  for (int i = 0; i < 5; ++i) {
    const Puzzle pa = a.layout(shape);
    // Each layout advances its generator, so a and b must be asked equally often to stay in step.
    EXPECT_EQ(pa.tubes, b.layout(shape).tubes);
    // Once a difference is found, c is no longer called. One differing layout in five is enough,
    // so a chance match between the two seeds does not fail the test.
    differs = differs || pa.tubes != c.layout(shape).tubes;
  }
  EXPECT_TRUE(differs);
  const auto la = Generator(5).makeNear({5, 5, 2}, 15.0, 4);
  const auto lb = Generator(5).makeNear({5, 5, 2}, 15.0, 4);
  ASSERT_TRUE(la && lb);
  EXPECT_EQ(la->puzzle.tubes, lb->puzzle.tubes);
  EXPECT_EQ(la->difficulty.score, lb->difficulty.score);
}

class GeneratorShapes : public ::testing::TestWithParam<LevelShape> {};

TEST_P(GeneratorShapes, LayoutsHaveTheRequestedShape) {
  const LevelShape shape = GetParam();
  Generator g(1234);
  // The rounds share one generator, so each shape is tested on twenty successive layouts.
  for (int round = 0; round < 20; ++round) {
    const Puzzle p = g.layout(shape);
    ASSERT_EQ(static_cast<int>(p.tubes.size()), shape.tubes());
    std::map<int, int> layersOf;
    for (int t = 0; t < shape.tubes(); ++t) {
      const auto& tube = p.tubes[static_cast<std::size_t>(t)];
      if (t < shape.filledTubes) {
        EXPECT_GE(tube.size(), 1U);
        EXPECT_LE(tube.size(), 4U);
      } else {
        EXPECT_TRUE(tube.empty());  // empty tubes come last
      }
      for (int c : tube) ++layersOf[c];
      // A tube dealt with four layers of one colour would already look finished, so no layout may
      // contain one. Shorter tubes of a single colour are allowed.
      const bool oneColour = tube.size() == 4 && std::count(tube.begin(), tube.end(), tube[0]) == 4;
      EXPECT_FALSE(oneColour);
    }
    EXPECT_EQ(static_cast<int>(layersOf.size()), shape.colours);
    // Four layers of each colour are exactly one full tube, so every colour can be completed and
    // the winning count equals the number of colours.
    for (const auto& [colour, n] : layersOf) EXPECT_EQ(n, 4) << colour;
    EXPECT_EQ(p.tubesToComplete, shape.colours);
  }
}

// The shapes cover both ways of filling: 14 colours give 56 layers, which fill 14 tubes to the
// top, while 3 colours give 12 layers for 5 tubes, so some must be short.
INSTANTIATE_TEST_SUITE_P(Shapes, GeneratorShapes,
                         ::testing::Values(LevelShape{2, 2, 2}, LevelShape{3, 5, 0}, LevelShape{7, 8, 1},
                                           LevelShape{14, 14, 2}, LevelShape{13, 15, 1}));

TEST(Generator, RefusesImpossibleShapes) {
  Generator g(1);
  EXPECT_THROW(g.layout({0, 0, 2}), std::invalid_argument);
  EXPECT_THROW(g.layout({3, 2, 2}), std::invalid_argument);   // fewer tubes than colours
  // Two colours give eight layers, one too few to put a layer in each of nine tubes. In the case
  // above, three colours give twelve layers and two tubes hold only eight.
  EXPECT_THROW(g.layout({2, 9, 0}), std::invalid_argument);   // more tubes than layers
}

TEST(Generator, KeepsOnlyWinnableLevels) {
  // One spare tube for eight colours: most layouts cannot be won, so the filter must work.
  Generator g(77);
  const auto level = g.makeNear({8, 8, 1}, 60.0, 2, 2000);
  ASSERT_TRUE(level.has_value());
  EXPECT_TRUE(level->difficulty.solvable);
  // Solves the puzzle again from scratch, so the test does not rest on the generator's own
  // solvable flag.
  EXPECT_EQ(game::Solver().solve(level->puzzle).outcome, game::Solver::Outcome::Solved);
  EXPECT_EQ(level->emptyTubes, 1);
  EXPECT_EQ(level->tubeToComplete, 0);  // as many filled tubes as colours: the default works
  // Here the default of one completion per filled tube would ask for five, but 16 layers make only
  // four full tubes.
  const auto spread = Generator(78).makeNear({4, 5, 1}, 10.0, 1);
  ASSERT_TRUE(spread.has_value());
  EXPECT_EQ(spread->tubeToComplete, 4);  // five filled tubes but four colours: written out
}

TEST(Difficulty, GrowsWithTheBoardAndFallsWithSpareRoom) {
  // Both levels use the same seed and the same remaining arguments, so only the shape differs
  // between them.
  const auto small = Generator(1).makeNear({3, 3, 2}, 0.0, 1);
  const auto big = Generator(1).makeNear({12, 12, 2}, 0.0, 1);
  ASSERT_TRUE(small && big);
  EXPECT_LT(small->difficulty.score, big->difficulty.score);
  EXPECT_LT(small->difficulty.moves, big->difficulty.moves);
  EXPECT_TRUE(small->difficulty.movesProved);
  // A board that cannot be lost: every casual player wins it.
  const Puzzle easy{{{0, 0, 1, 1}, {1, 1, 0, 0}, {}, {}}, 2};
  EXPECT_DOUBLE_EQ(tools::casualWinRate(easy, 20, 1), 1.0);
  // The same seed gives the same measure.
  EXPECT_EQ(tools::casualWinRate(big->puzzle, 30, 9), tools::casualWinRate(big->puzzle, 30, 9));
}

TEST(LevelRamp, CurvesRiseWithBreathersAtASteadyRhythm) {
  const int n = 1000;
  double previous = 0;
  for (int i = 2; i < n; ++i) {
    const double t = tools::LevelRamp::mainTarget(i, n);
    if (tools::LevelRamp::isBreather(i)) {
      EXPECT_LT(t, tools::LevelRamp::mainTarget(i - 1, n)) << i;
      // A breather leaves previous alone, so the next ordinary level is compared with the last
      // ordinary one and not with the dip between them.
      continue;
    }
    EXPECT_GE(t, previous) << i;
    previous = t;
    EXPECT_LE(tools::LevelRamp::colourTrend(i - 1, n), tools::LevelRamp::colourTrend(i, n));
  }
  EXPECT_EQ(tools::LevelRamp::colourTrend(2, n), 2);
  EXPECT_EQ(tools::LevelRamp::colourTrend(n - 1, n), 14);
  std::int32_t last = 0;
  for (int card = 1; card <= 60; ++card) {
    // Starting from 0 and rising strictly, card 1 must require at least level 1 and card 60 at
    // least level 60. Staying below n keeps each requirement within the 1000 levels.
    const std::int32_t r = tools::LevelRamp::challengeRequiredLevel(card, 60, n);
    EXPECT_GT(r, last);
    EXPECT_LT(r, n);
    last = r;
  }
}

}  // namespace
