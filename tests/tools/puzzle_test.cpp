#include "tools/puzzle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/content/content.h"
#include "tools/puzzle.h"
#include "puzzle_fixture.h"

namespace {

using tools::Puzzle;

using testing_support::puzzle;

TEST(PuzzleFromLevel, FollowsTheGamesReadingOfALevel) {
  game::Content content;
  const game::ColorData* red = content.addColor({0, {1, 0, 0, 1}, "red"});
  const game::ColorData* blue = content.addColor({1, {0, 0, 1, 1}, "blue"});
  // Another record with red's exact value: the board cannot tell them apart.
  const game::ColorData* red2 = content.addColor({2, {1, 0, 0, 1}, "red again"});
  game::LevelData level;
  level.tubeDatas = {{{red, blue, red2, blue, red}}, {{blue}}};  // five entries: the fifth is ignored
  level.empetyTubeCount = 2;
  level.tubeToComplete = 0;
  const Puzzle p = game::Board::fromLevel(level);
  ASSERT_EQ(p.tubes.size(), 4U);  // filled tubes, then the empty ones
  EXPECT_EQ(p.tubes[0], (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(p.tubes[1], (std::vector<int>{1}));
  EXPECT_TRUE(p.tubes[2].empty());
  EXPECT_TRUE(p.tubes[3].empty());
  EXPECT_EQ(p.tubesToComplete, 2);  // 0 means one per filled tube record
  EXPECT_EQ(tools::colourCount(p), 2);
  EXPECT_EQ(tools::layerCount(p), 5);
  level.tubeToComplete = 1;
  EXPECT_EQ(game::Board::fromLevel(level).tubesToComplete, 1);
}

TEST(Duplicates, ReorderedTubesAndRenamedColoursAreTheSameLevel) {
  const Puzzle a = puzzle({"0012", "1201", "2210", ""}, 0);
  const Puzzle reordered = puzzle({"", "2210", "0012", "1201"}, 0);
  // Colours renamed 0->1, 1->2, 2->0, and the tubes reordered as well.
  const Puzzle renamed = puzzle({"", "0021", "1120", "2012"}, 0);
  for (const Puzzle* same : {&reordered, &renamed}) {
    EXPECT_TRUE(tools::isRenamingOf(a, *same));
    EXPECT_TRUE(tools::isRenamingOf(*same, a));
    EXPECT_EQ(tools::shapeHash(a), tools::shapeHash(*same));
  }
}

TEST(Duplicates, DifferentLevelsAreTold) {
  const Puzzle a = puzzle({"0012", "1201", "2210", ""}, 0);
  struct Case {
    const char* why;
    Puzzle other;
  };
  const std::vector<Case> cases = {
      {"two layers swapped in one tube", puzzle({"0102", "1201", "2210", ""}, 0)},
      {"winning count differs", puzzle({"0012", "1201", "2210", ""}, 2)},
      {"an extra empty tube", puzzle({"0012", "1201", "2210", "", ""}, 0)},
      {"a layer moved to the empty tube", puzzle({"001", "1201", "2210", "2"}, 0)},
      // The same layers per tube, but read upside down: layer order matters.
      {"tubes upside down", puzzle({"2100", "1021", "0122", ""}, 0)},
      // Renaming is one-to-one: two colours merged into one is another level.
      {"two colours merged", puzzle({"0011", "1101", "1110", ""}, 0)},
  };
  for (const Case& c : cases) EXPECT_FALSE(tools::isRenamingOf(a, c.other)) << c.why;
}

TEST(Duplicates, SymmetricLevelsAreMatchedQuickly) {
  // Many interchangeable colours: the matcher must not try every renaming.
  Puzzle a, b;
  for (int c = 0; c < 14; ++c) {
    a.tubes.push_back({c, c, (c + 1) % 14, (c + 1) % 14});
    b.tubes.push_back({(c + 5) % 14, (c + 5) % 14, (c + 6) % 14, (c + 6) % 14});
  }
  a.tubesToComplete = b.tubesToComplete = 14;
  EXPECT_TRUE(tools::isRenamingOf(a, b));
}

TEST(FormatMoves, NumbersFromOne) {
  EXPECT_EQ(tools::formatMoves({{3, 0}, {1, 2}}), "1. tube 3 -> tube 0\n2. tube 1 -> tube 2\n");
  EXPECT_EQ(tools::formatMoves({}), "");
}

TEST(PlayBoard, PlaysByTheRules) {
  tools::PlayBoard b(puzzle({"0111", "01", "", "0000"}, 2));
  EXPECT_EQ(b.pourSize(0, 0), 0);   // not into itself
  EXPECT_EQ(b.pourSize(0, 1), 2);   // run of three, room for two
  EXPECT_EQ(b.pourSize(0, 9), 0);   // no such tube
  EXPECT_EQ(b.pour(0, 1), 2);
  EXPECT_EQ(b.tube(0), (std::vector<int>{0, 1}));
  EXPECT_TRUE(b.isCompleted(1) == false);  // 0,1,1,1 is full but mixed
  EXPECT_EQ(b.pour(3, 2), 4);              // a tube that starts full of one colour pours...
  EXPECT_TRUE(b.isCompleted(2));           // ...and the receiver completes
  EXPECT_FALSE(b.won());
  EXPECT_EQ(b.pour(2, 3), 0);              // completed tubes never pour
  // 0 -> 3 and 1 -> 3 (tube 3 is empty now), and 1 -> 0 (two of the run of three fit).
  EXPECT_EQ(b.legalMoves(), (std::vector<tools::Move>{{0, 3}, {1, 0}, {1, 3}}));
}

}  // namespace
