#include "game/board/pour_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace rules = game::rules;
constexpr auto kSame = [](char a, char b) { return a == b; };

// A tube written bottom first, one letter per layer ("" is empty).
struct Tube {
  std::string layers;
  const char* data() const { return layers.data(); }
  int count() const { return static_cast<int>(layers.size()); }
};

struct RunCase {
  const char* tube;
  int run;
  bool fullOfOne;
};

TEST(PourRules, TopRunAndFullness) {
  const std::vector<RunCase> cases = {
      {"", 0, false},     {"a", 1, false},    {"ab", 1, false},   {"bb", 2, false},
      {"abbb", 3, false}, {"babb", 2, false}, {"bbab", 1, false}, {"aaaa", 4, true},
      {"aaa", 3, false},  {"abab", 1, false},
  };
  for (const RunCase& c : cases) {
    const Tube t{c.tube};
    EXPECT_EQ(rules::topRunLength(t.data(), t.count(), kSame), c.run) << c.tube;
    EXPECT_EQ(rules::isFullOfOneColour(t.data(), t.count(), kSame), c.fullOfOne) << c.tube;
  }
}

TEST(PourRules, CanReceive) {
  struct Case {
    const char* tube;
    char colour;
    bool accepts;
  };
  const std::vector<Case> cases = {
      {"", 'a', true},      // an empty tube takes any colour
      {"", 'z', true},
      {"aaaa", 'a', false},  // a full tube takes none, not even its own colour
      {"abcd", 'd', false},
      {"ab", 'b', true},     // otherwise only exactly the top colour
      {"ab", 'a', false},
      {"bba", 'a', true},
      {"bba", 'b', false},
  };
  for (const Case& c : cases) {
    const Tube t{c.tube};
    EXPECT_EQ(rules::canReceive(t.data(), t.count(), c.colour, kSame), c.accepts) << c.tube << " <- " << c.colour;
  }
}

TEST(PourRules, PourAmountIsRunOrRoom) {
  struct Case {
    int run, targetCount, amount;
  };
  const std::vector<Case> cases = {
      {1, 0, 1}, {4, 0, 4}, {3, 2, 2}, {3, 3, 1}, {2, 1, 2}, {1, 3, 1}, {2, 4, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rules::pourAmount(c.run, c.targetCount), c.amount) << c.run << " into " << c.targetCount;
  }
}

TEST(PourRules, PourSizeRefusesCompletedEmptyAndMismatched) {
  struct Case {
    const char* source;
    bool sourceCompleted;
    const char* target;
    bool targetCompleted;
    int amount;
  };
  const std::vector<Case> cases = {
      {"abbb", false, "", false, 3},     // whole run into an empty tube
      {"abbb", false, "cb", false, 2},   // partial: only two fit
      {"abbb", false, "ca", false, 0},   // wrong colour on top
      {"", false, "", false, 0},         // nothing to pour
      {"aaaa", true, "", false, 0},      // a completed tube never pours
      {"a", false, "aaa", true, 0},      // nor receives (its flag, not its layers, decides)
      {"aaaa", false, "", false, 4},     // starting full of one colour is not completed: it pours
  };
  for (const Case& c : cases) {
    const Tube s{c.source};
    const Tube t{c.target};
    EXPECT_EQ(rules::pourSize(s.data(), s.count(), c.sourceCompleted, t.data(), t.count(), c.targetCompleted, kSame),
              c.amount)
        << c.source << " -> " << c.target;
  }
}

TEST(PourRules, WinningCount) {
  EXPECT_EQ(rules::requiredCompletions(3, 5), 3);
  EXPECT_EQ(rules::requiredCompletions(0, 5), 5);   // 0 or less: one per filled tube record
  EXPECT_EQ(rules::requiredCompletions(-1, 5), 5);
  EXPECT_EQ(rules::requiredCompletions(9, 2), 9);   // not clamped: such a level cannot be won
  EXPECT_FALSE(rules::isWon(0, 0));                 // the win is tested when a tube completes
  EXPECT_TRUE(rules::isWon(1, 0));
  EXPECT_FALSE(rules::isWon(2, 3));
  EXPECT_TRUE(rules::isWon(4, 3));
}

}  // namespace
