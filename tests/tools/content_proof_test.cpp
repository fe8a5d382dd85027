/*
 * Runs the content check and the solve command in process against a temporary content folder, and
 * judges them by exit code and printed text. SetUp fills the folder and sets four vectors of JSON
 * level texts to a set that passes. A test then spoils or extends a vector, and run() writes all
 * four lists to disk, runs the check over the folder and keeps its output in out_ and err_. The
 * solve tests call run() first, because that is what creates the list files the solver reads.
 */
#include "tools/content_proof.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A content folder with the shipped palette and items and small level lists written by the test.
class ProofFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time, in one process or
    // several, out of each other's folders.
    dir_ = fs::temp_directory_path() /
           ("colorpour-proof-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first lets SetUp run again within one test, as the tutorial test does: copy_file
    // reports an error when its destination already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "levels");
    fs::copy_file(fs::path(COLORPOUR_TEST_CONTENT) / "palette.json", dir_ / "palette.json");
    fs::copy_file(fs::path(COLORPOUR_TEST_CONTENT) / "items.json", dir_ / "items.json");
    // A valid set: the tutorial pair, then ordinary levels.
    lucky_ = {tutorial0_, tutorial1_, R"({"tubeDatas": [[0, 1, 0, 1], [1, 0, 1, 0]], "empetyTubeCount": 2, "tubeToComplete": 0})"};
    // Index 0 of each list is taken by these valid levels, so a level that a test appends to
    // levels_ is reported as levels[1], and one appended to daily_ as levels[2].
    levels_ = {R"({"tubeDatas": [[2, 3, 3, 2], [3, 2, 2, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})"};
    challenge_ = {R"({"tubeDatas": [[4, 5, 6, 4], [5, 6, 4, 5], [6, 4, 5, 6]], "empetyTubeCount": 2, "tubeToComplete": 0})"};
    daily_ = {R"({"tubeDatas": [[7, 7, 8, 8], [8, 8, 7, 7]], "empetyTubeCount": 2, "tubeToComplete": 0})",
              R"({"tubeDatas": [[7, 8, 9, 9], [8, 9, 7, 8], [9, 7, 8, 7]], "empetyTubeCount": 2, "tubeToComplete": 0})"};
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Opening the stream truncates the file, so writing the same path again replaces the old text.
  // The stream closes on return, so the text is on file before a command reads it.
  static void write(const fs::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
  }
  // Joins the level texts unparsed, so a test can put malformed or out-of-range levels into a
  // list. The comma goes before every entry but the first, which keeps an empty or one-entry list
  // valid JSON.
  static std::string plainList(const std::vector<std::string>& levels) {
    std::string s = "{\"levels\": [";
    for (std::size_t i = 0; i < levels.size(); ++i) s += (i ? ",\n" : "\n") + levels[i];
    return s + "]}\n";
  }
  // The lucky and challenge lists wrap each level in an object with a requiredLevel, which is why
  // their faults are reported under levels[i].levelData and those of the plain lists under
  // levels[i].
  static std::string boardList(const std::vector<std::string>& levels, const std::vector<int>& required = {}) {
    std::string s = "{\"levels\": [";
    for (std::size_t i = 0; i < levels.size(); ++i) {
      // An entry without a given value requires its own index, so the default sequence 0, 1, 2
      // rises and breaks no ordering rule.
      const int r = i < required.size() ? required[i] : static_cast<int>(i);
      s += (i ? ",\n" : "\n") + std::string("{\"requiredLevel\": ") + std::to_string(r) +
           ", \"levelData\": " + levels[i] + "}";
    }
    return s + "]}\n";
  }
  // Writes the lists and runs the whole check; returns its exit code, fills out_ and err_.
  int run(const std::vector<int>& challengeRequired = {}) {
    // All four files are rewritten on every call, so a test may change a vector and call run()
    // again. A list file edited by hand is overwritten here, but items.json is not.
    write(dir_ / "levels/lucky.json", boardList(lucky_));
    write(dir_ / "levels/levels.json", plainList(levels_));
    write(dir_ / "levels/challenge.json", boardList(challenge_, challengeRequired));
    write(dir_ / "levels/daily.json", plainList(daily_));
    std::ostringstream out, err;
    const int code = tools::proveContentMain(dir_, out, err);
    out_ = out.str();
    err_ = err.str();
    return code;
  }

  // One pour wins this level: the single 0 in tube 0 joins the three in tube 1, making four of a
  // colour and the one completion asked for.
  const std::string tutorial0_ = R"({"tubeDatas": [[0], [0, 0, 0]], "empetyTubeCount": 0, "tubeToComplete": 1})";
  // Layers are listed bottom first, so tube 0 shows colour 1. Pouring it onto tube 1 makes four 1s
  // and uncovers the 4s, which then complete tube 2: two pours, two completions. Tube 2 refuses
  // the first pour because its top is 4.
  const std::string tutorial1_ =
      R"({"tubeDatas": [[4, 4, 1, 1], [1, 1], [4, 4]], "empetyTubeCount": 0, "tubeToComplete": 2})";
  fs::path dir_;
  std::vector<std::string> lucky_, levels_, challenge_, daily_;
  std::string out_, err_;
};

TEST_F(ProofFixture, AcceptsGoodContent) {
  EXPECT_EQ(run(), 0) << err_;
  // Seven is the sum of the fixture's lists: three lucky, one ordinary, one challenge and two
  // daily levels. Adding a level to SetUp changes this number.
  EXPECT_NE(out_.find("content proved: all 7 levels can be won"), std::string::npos) << out_;
}

TEST_F(ProofFixture, RejectsAnUnwinnableLevelNamingIt) {
  // Two colours, no spare tube and no legal pour.
  levels_.push_back(R"({"tubeDatas": [[2, 3, 2, 3], [3, 2, 3, 2]], "empetyTubeCount": 0, "tubeToComplete": 0})");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err_.find("levels/levels.json: levels[1]: cannot be won"), std::string::npos) << err_;
  // More completions asked than colours exist.
  levels_.back() = R"({"tubeDatas": [[2, 3, 3, 2], [3, 2, 2, 3]], "empetyTubeCount": 1, "tubeToComplete": 3})";
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err_.find("levels[1]: cannot be won"), std::string::npos) << err_;
}

TEST_F(ProofFixture, RejectsDuplicatesAcrossListsEvenRenamedAndReordered) {
  // The first ordinary level of lucky with its tubes swapped and colours 0/1 renamed to 12/9.
  daily_.push_back(R"({"tubeDatas": [[9, 12, 9, 12], [12, 9, 12, 9]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err_.find("levels/daily.json: levels[2]: the same level as "), std::string::npos) << err_;
  // The message names both places: the daily entry as the repeat and the lucky entry as the level
  // it repeats.
  EXPECT_NE(err_.find("lucky.json: levels[2].levelData"), std::string::npos) << err_;
}

TEST_F(ProofFixture, RejectsTutorialLevelsThatDoNotFitTheScript) {
  struct Case {
    const char* why;
    int entry;
    std::string level;
    const char* expected;
  };
  // Each case replaces one tutorial entry with a level that breaks a single step of the script:
  // entry 0 is a one-pour lesson, entry 1 a two-pour lesson whose first pour goes to tube 1. In
  // the first case 1 + 2 layers make only three, so nothing completes; in the last, one 4 joins
  // two and the second completion is missing.
  const std::vector<Case> cases = {
      {"pour does not complete", 0, R"({"tubeDatas": [[0], [0, 0]], "empetyTubeCount": 0, "tubeToComplete": 1})",
       "does not complete the level"},
      {"tube 1 refuses", 0, R"({"tubeDatas": [[1], [0, 0, 0], [1, 1, 1]], "empetyTubeCount": 0, "tubeToComplete": 1})",
       "tube 1 does not take tube 0's top colour"},
      {"first pour already wins", 1,
       R"({"tubeDatas": [[4, 4, 1, 1], [1, 1], [4, 4]], "empetyTubeCount": 0, "tubeToComplete": 1})",
       "already completes the level"},
      // Tube 0's pair fits on tube 2 at once and completes it.
      {"tube 2 is not wrong", 1,
       R"({"tubeDatas": [[4, 4], [1, 4, 4], [4, 4, 4]], "empetyTubeCount": 0, "tubeToComplete": 1})",
       "wrong first target"},
      {"second pour does not win", 1,
       R"({"tubeDatas": [[4, 1, 1], [1, 1], [4, 4]], "empetyTubeCount": 1, "tubeToComplete": 2})",
       "does not complete the level"},
  };
  for (const Case& c : cases) {
    // Restores the valid lists, so the tutorial level replaced by the previous case does not add
    // its own errors to this one.
    SetUp();
    lucky_[static_cast<std::size_t>(c.entry)] = c.level;
    EXPECT_EQ(run(), 1) << c.why;
    EXPECT_NE(err_.find("lucky.json: levels[" + std::to_string(c.entry) + "].levelData: "), std::string::npos)
        << c.why << "\n" << err_;
    EXPECT_NE(err_.find(c.expected), std::string::npos) << c.why << "\n" << err_;
  }
}

TEST_F(ProofFixture, RejectsBoardRulesOfDailyAndChallengeLists) {
  // Twelve colours leave only two free for the refills.
  daily_.push_back(
      R"({"tubeDatas": [[0,1,2,3],[4,5,6,7],[8,9,10,11],[1,0,3,2],[5,4,7,6],[9,8,11,10],[2,3,0,1],[6,7,4,5],[10,11,8,9],[3,2,1,0],[7,6,5,4],[11,10,9,8]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  // This board and the next are renamings of each other (4 becomes 6), so they may draw other
  // complaints too. The expectations search for their own message and ignore the rest.
  challenge_.push_back(R"({"tubeDatas": [[4, 5, 5, 4], [5, 4, 4, 5]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  challenge_.push_back(R"({"tubeDatas": [[6, 5, 5, 6], [5, 6, 6, 5]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  EXPECT_EQ(run({0, 2, 1}), 1);
  EXPECT_NE(err_.find("daily.json: levels[2]: a daily level must leave at least 3 palette colours free"),
            std::string::npos) << err_;
  // The twelve filled and two empty tubes make 14, so this one level breaks the colour rule and
  // the tube rule. Both messages are expected, so the check must not stop at a level's first
  // fault.
  EXPECT_NE(err_.find("daily.json: levels[2]: a daily level may hold at most 12 tubes"), std::string::npos) << err_;
  EXPECT_NE(err_.find("challenge.json: levels[2].levelData: requiredLevel 1 falls below the previous card's 2"),
            std::string::npos) << err_;
  // 0, 1, 9 rises throughout, so the ordering rule is satisfied and the complaint concerns the
  // size of the value alone.
  EXPECT_EQ(run({0, 1, 9}), 1);
  EXPECT_NE(err_.find("requiredLevel 9 can never be reached"), std::string::npos) << err_;
}

TEST_F(ProofFixture, RejectsCoveredLevelsWithShortTubes) {
  // From entry 2 on the main list is covered: a tube of two layers would show only covers. The
  // tutorial pair (entries 0 and 1) is played uncovered and may hold short tubes.
  lucky_.push_back(R"({"tubeDatas": [[2, 3, 2, 3], [3, 2, 3], [2]], "empetyTubeCount": 1, "tubeToComplete": 2})");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err_.find("lucky.json: levels[3].levelData: tube 1 holds 3 layers: on a covered level"),
            std::string::npos) << err_;
  // The search covers the whole error text, so it also requires that entries 0 and 1 of the other
  // lists raise nothing.
  EXPECT_EQ(err_.find("levels[0]"), std::string::npos) << err_;
  EXPECT_EQ(err_.find("levels[1]"), std::string::npos) << err_;
  // The same level is fine in a list played without covers.
  lucky_.pop_back();
  // Exit code 0 also shows that the level can be won and repeats no other, so its short tubes were
  // its only fault in the covered list.
  levels_.push_back(R"({"tubeDatas": [[2, 3, 2, 3], [3, 2, 3], [2]], "empetyTubeCount": 1, "tubeToComplete": 2})");
  EXPECT_EQ(run(), 0) << err_;
}

TEST_F(ProofFixture, FormatErrorsComeFromTheLoader) {
  levels_.push_back(R"({"tubeDatas": [[2, 99]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  EXPECT_EQ(run(), 1);
  EXPECT_NE(err_.find("unknown colour id 99"), std::string::npos) << err_;
}

TEST_F(ProofFixture, SolvePrintsNumberedPours) {
  ASSERT_EQ(run(), 0) << err_;
  std::ostringstream out, err;
  // The number after the colon counts from zero, so this is the second tutorial level and the
  // expected text is its two scripted pours.
  EXPECT_EQ(tools::solveMain("lucky:1", dir_, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("1. tube 0 -> tube 1\n2. tube 0 -> tube 2\n"), std::string::npos) << out.str();

  // A level file; its solution replays in the positions of the file.
  write(dir_ / "one.json", R"({"tubeDatas": [[0, 0, 1, 1], [1, 1, 0, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  std::ostringstream out2, err2;
  EXPECT_EQ(tools::solveMain((dir_ / "one.json").string(), dir_, out2, err2), 0) << err2.str();
  // The 1s go to the empty tube, the 0s of tube 1 complete tube 0, and the last 1s complete tube
  // 2. Starting with tube 1 -> tube 2 is just as short, so the next expectation also fixes which
  // of the two solutions is printed.
  EXPECT_NE(out2.str().find("3 pours (shortest)"), std::string::npos) << out2.str();
  EXPECT_NE(out2.str().find("1. tube 0 -> tube 2\n"), std::string::npos) << out2.str();
}

// A solve reads what its level needs: a fault in another entry, another list or the items is the
// content check's to report; a fault in the level itself is named by file and entry.
TEST_F(ProofFixture, SolveReadsOnlyWhatItsLevelNeeds) {
  ASSERT_EQ(run(), 0) << err_;
  write(dir_ / "items.json", "{ broken");
  write(dir_ / "levels/levels.json", "[]");
  lucky_.push_back(R"({"tubeDatas": [[0, 42]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  // Only this file is written, because run() would put a valid levels.json back over the broken
  // one.
  write(dir_ / "levels/lucky.json", boardList(lucky_));
  std::ostringstream out, err;
  EXPECT_EQ(tools::solveMain("lucky:1", dir_, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("1. tube 0 -> tube 1\n"), std::string::npos) << out.str();
  std::ostringstream out2, err2;
  EXPECT_EQ(tools::solveMain("lucky:3", dir_, out2, err2), 1);
  EXPECT_NE(err2.str().find("lucky.json: levels[3].levelData.tubeDatas[0][1]: unknown colour id 42"), std::string::npos)
      << err2.str();
  std::ostringstream out3, err3;
  EXPECT_EQ(tools::solveMain("levels:0", dir_, out3, err3), 1);
  EXPECT_NE(err3.str().find("levels.json: expected an object"), std::string::npos) << err3.str();
}

TEST_F(ProofFixture, SolveExplainsFaults) {
  ASSERT_EQ(run(), 0) << err_;
  struct Case {
    std::string arg;
    std::string fileText;  // written to the arg's path when not empty
    const char* expected;
  };
  // Some cases sit just past a limit: crowded.json has 10 + 7 = 17 tubes though neither count
  // alone exceeds 16, and huge.json holds the largest unsigned 64-bit value. In stuck.json both
  // tubes are full and there is no empty one, so no pour is legal.
  const std::vector<Case> cases = {
      {"lucky:99", "", "the lucky list has 3 levels"},
      {"daily:x", "", "is not a level index"},
      {"missing.json", "", "no such level file"},
      {"bad.json", "{\"tubeDatas\": [[0, 1", "invalid JSON"},
      {"five.json", R"({"tubeDatas": [[0, 1, 0, 1, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})",
       "tubeDatas[0][4]: a tube holds at most 4 colours"},
      {"colour.json", R"({"tubeDatas": [[0, 42]], "empetyTubeCount": 1, "tubeToComplete": 0})",
       "tubeDatas[0][1]: unknown colour id 42"},
      {"keys.json", R"({"tubeDatas": [[0]], "empetyTubeCount": -1, "extra": 1})", "unknown key \"extra\""},
      {"huge.json", R"({"tubeDatas": [[0]], "empetyTubeCount": 1, "tubeToComplete": 18446744073709551615})",
       "tubeToComplete: integer 18446744073709551615 does not fit in 32 bits"},
      {"twice.json", R"({"tubeDatas": [[0]], "empetyTubeCount": 1, "empetyTubeCount": 2, "tubeToComplete": 0})",
       "empetyTubeCount: key appears more than once"},
      {"empties.json", R"({"tubeDatas": [[0]], "empetyTubeCount": 2147483647, "tubeToComplete": 0})",
       "empetyTubeCount must be at most 16 (is 2147483647)"},
      {"crowded.json", R"({"tubeDatas": [[0],[0],[0],[0],[0],[0],[0],[0],[0],[0]], "empetyTubeCount": 7, "tubeToComplete": 0})",
       "a board holds at most 16 tubes (has 10 filled and 7 empty)"},
      {"folder.json", "", "not a regular file"},
      {"stuck.json", R"({"tubeDatas": [[0, 1, 0, 1], [1, 0, 1, 0]], "empetyTubeCount": 0, "tubeToComplete": 0})",
       "cannot be won"},
  };
  for (const Case& c : cases) {
    std::string arg = c.arg;
    // Arguments that contain .json are files in the test folder; the others are list and index
    // pairs and are passed on unchanged.
    if (arg.find(".json") != std::string::npos) {
      arg = (dir_ / c.arg).string();
      // missing.json has no text, so it is never created and reaches the solver as a path to
      // nothing. folder.json has none either, but becomes a directory on the next line.
      if (!c.fileText.empty()) write(arg, c.fileText);
      if (c.arg == "folder.json") fs::create_directory(arg);
    }
    std::ostringstream out, err;
    EXPECT_EQ(tools::solveMain(arg, dir_, out, err), 1) << c.arg;
    EXPECT_NE(err.str().find(c.expected), std::string::npos) << c.arg << "\n" << err.str();
  }
}

}  // namespace
