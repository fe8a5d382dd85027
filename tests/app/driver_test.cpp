// The automation driver as a script sees it: the real program, JSON lines in and out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/progress/booster_table.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Fixture that drives the real binary as a child process. Each test gets its own temporary
// directory holding a writable copy of the game content, the command file, the captured stderr and
// the game's data directory. The tests share nothing with each other, but several run() calls
// within one test share the same data directory, so a later launch sees what an earlier one saved.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes that run side by side out of
    // each other's files.
    dir = fs::temp_directory_path() / ("colorpour-driver-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an aborted run with the same id and name would bring its old preferences
    // along, and the checks on a fresh player would fail. The new directory must exist before the
    // copy, which creates only the last path element.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Tests rewrite level files in this copy, so the source content stays untouched. The binary
    // reads the copy only when a test passes its path as `contentDir`; otherwise no --content-dir
    // is given.
    fs::copy(COLORPOUR_TEST_CONTENT, dir / "content", fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the driver over `commands` and returns one parsed reply per command.
  std::vector<json> run(const std::vector<json>& commands, const std::string& contentDir = "", const std::string& extra = "") {
    {
      // The inner scope closes the stream, which flushes the file before the shell opens it as the
      // driver's input. Without it the driver could read a cut-off script.
      std::ofstream in(dir / "in.jsonl");
      for (const auto& c : commands) in << c.dump() << "\n";
    }
    // The seed is fixed so that a script gives the same result on each run. `extra` is pasted in
    // unquoted right after the closing quote of the data path, so it has to begin with a space, as
    // in " --ads none". A script without a quit command ends at the end of the input file.
    const std::string cmd = std::string(COLORPOUR_BINARY) + " --headless --driver --seed 5 --data-dir '" +
                            (dir / "data").string() + "'" + extra +
                            (contentDir.empty() ? "" : " --content-dir '" + contentDir + "'") + " < '" +
                            (dir / "in.jsonl").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    // Only stdout comes through the pipe. Stderr goes to a file, so diagnostics cannot mix with
    // the JSON replies and can still be printed when a test fails.
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    // pclose waits for the child and returns its wait status, not the bare exit code. Zero still
    // means a normal exit with code 0, which is the one value the tests compare with.
    exitCode = pclose(p);
    std::vector<json> replies;
    std::istringstream lines(out);
    // json::parse throws on a line that is not JSON, so stray output on stdout fails the test.
    // Replies keep the order of the output, which lets tests index them by command position.
    for (std::string line; std::getline(lines, line);) replies.push_back(json::parse(line));
    return replies;
  }

  fs::path dir;
  // Stays at -1 until run() has finished, so a check made too early cannot pass as success.
  int exitCode = -1;
};

// Mixes good commands with four kinds of mistake: an unknown command, a tube that does not exist,
// a count of the wrong type and a date with month 13. The commands after each mistake must still
// be answered.
TEST_F(DriverTest, EveryCommandGetsExactlyOneReplyAndMistakesDoNotStopIt) {
  auto r = run({json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "nope"}}, json{{"cmd", "tap"}, {"tube", 99}},
                json{{"cmd", "frames"}, {"n", "x"}}, json{{"cmd", "setPref"}, {"key", "A"}, {"int", 3}},
                json{{"cmd", "prefs"}}, json{{"cmd", "clock"}, {"now", "2026-13-01T00:00:00"}},
                json{{"cmd", "log"}}, json{{"cmd", "quit"}}});
  // An assertion that stops the test, because the indexes below would read past the end if a reply
  // were missing.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_TRUE(r[0]["ok"]);
  // The positions of the four mistakes in the script. Position 4, the setPref between them, has to
  // succeed, which shows that an error leaves nothing behind that blocks the next command.
  for (int i : {1, 2, 3, 6}) {
    EXPECT_FALSE(r[static_cast<std::size_t>(i)]["ok"]) << i;
    EXPECT_TRUE(r[static_cast<std::size_t>(i)]["error"].is_string()) << i;
  }
  EXPECT_TRUE(r[4]["ok"]);
  // Stays false when the key is not listed at all, so a missing preference fails just as a wrong
  // type or value does.
  bool found = false;
  for (const auto& e : r[5]["prefs"])
    if (e["key"] == "A") found = e["type"] == "int" && e["value"] == 3;
  EXPECT_TRUE(found);
  EXPECT_EQ(exitCode, 0);
}

// Feeds raw text, which run() cannot do because it writes out parsed JSON values. The first line
// is not JSON, the second is valid JSON but not an object, and the third must still be carried
// out.
TEST_F(DriverTest, BadJsonIsAnsweredAndTheDriverGoesOn) {
  {
    std::ofstream in(dir / "raw.jsonl");
    in << "{not json\n[1,2]\n{\"cmd\":\"quit\"}\n";
  }
  const std::string cmd = std::string(COLORPOUR_BINARY) + " --headless --driver --data-dir '" + (dir / "data").string() +
                          "' < '" + (dir / "raw.jsonl").string() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // Broken input must not change the exit status: the driver ends normally through the quit
  // command.
  EXPECT_EQ(pclose(p), 0);
  std::istringstream lines(out);
  std::vector<json> r;
  for (std::string line; std::getline(lines, line);) r.push_back(json::parse(line));
  ASSERT_EQ(r.size(), 3u);
  EXPECT_FALSE(r[0]["ok"]);
  EXPECT_FALSE(r[1]["ok"]);
  EXPECT_TRUE(r[2]["ok"]);
}

// Pours the top run of `from` onto `to` in an independent model of the rules.
void pour(std::vector<std::vector<std::string>>& tubes, std::size_t from, std::size_t to) {
  // The back of each vector is the top of the tube. `from` must not be empty, since back() is read
  // before the loop checks for it.
  auto& s = tubes[from];
  auto& t = tubes[to];
  // A copy, not a reference: the loop pops the very string it compares with.
  const std::string top = s.back();
  // Stops at the first layer of another colour or when the target holds four. The target's own top
  // colour is not compared, so the caller must pass legal moves. For example, a run of three
  // poured onto a tube of two moves two layers and leaves one.
  while (!s.empty() && s.back() == top && t.size() < 4) {
    t.push_back(top);
    s.pop_back();
  }
}

TEST_F(DriverTest, AScriptPlaysAMysteryLevelToTheWinWithTapsAlone) {
  // A level of two mixed tubes and two empty ones, as the third entry of the main progression.
  json lucky = json::parse(std::ifstream(dir / "content" / "levels" / "lucky.json"));
  // Replaces the whole entry at index 2. The last number of each list is the top layer, so the
  // tubes start with 1 and 0 on top, and each has its colours fully alternating.
  lucky["levels"][2] = {{"requiredLevel", 2},
                        {"levelData", {{"tubeDatas", {{0, 1, 0, 1}, {1, 0, 1, 0}}}, {"empetyTubeCount", 2}, {"tubeToComplete", 0}}}};
  // The temporary stream is destroyed at the end of the statement, so the file is complete before
  // the game starts.
  std::ofstream(dir / "content" / "levels" / "lucky.json") << lucky.dump();

  // Traced by hand: the first four moves leave 0,1 in tube 0 and 1,0 in tube 1, with two 1s in
  // tube 2 and two 0s in tube 3. The last four empty the first two tubes, so tube 2 ends with four
  // 1s and tube 3 with four 0s.
  const std::vector<std::pair<int, int>> solution{{0, 2}, {1, 3}, {0, 3}, {1, 2}, {0, 2}, {1, 3}, {1, 2}, {0, 3}};
  // The preferences are written first and the relaunch makes the game start from them. Both
  // tutorial flags are off so that no guide stands between the taps and the tubes.
  std::vector<json> cmds{json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", R"({"bestLevel":2,"isTutorial":false,"isTutorialMystery":false})"}},
                         json{{"cmd", "setPref"}, {"key", "ChallengeLevel3"}, {"int", 2}},
                         json{{"cmd", "relaunch"}},
                         json{{"cmd", "frames"}, {"n", 40}},
                         json{{"cmd", "state"}}};
  // Each move adds six commands, the first and the last of them a state. After the five opening
  // commands, move m therefore has its state before at 5 + 6m and its state after at 5 + 6m + 5.
  // Adding a command here or above means changing those indexes.
  for (auto [a, b] : solution) {
    cmds.push_back({{"cmd", "state"}});
    cmds.push_back({{"cmd", "tap"}, {"tube", a}});
    cmds.push_back({{"cmd", "frames"}});
    cmds.push_back({{"cmd", "tap"}, {"tube", b}});
    // The frames run before the state is taken, so that the state compared with the model shows
    // the finished pour.
    cmds.push_back({{"cmd", "frames"}, {"n", 120}});
    cmds.push_back({{"cmd", "state"}});
  }
  cmds.push_back({{"cmd", "events"}});
  cmds.push_back({{"cmd", "quit"}});
  auto r = run(cmds, (dir / "content").string());
  // Prints the game's stderr on a mismatch, since a count that is too low usually means that the
  // process ended early.
  ASSERT_EQ(r.size(), cmds.size()) << std::ifstream(dir / "err.txt").rdbuf();
  for (const auto& reply : r) ASSERT_TRUE(reply["ok"]) << reply.dump();

  const json& start = r[4]["state"];
  EXPECT_EQ(start["mode"], "LuckyChallenge");
  // The level number is the zero-based index in the level list, so 2 stands for the third entry,
  // and the label shows that same number.
  EXPECT_EQ(start["level"], 2);
  EXPECT_EQ(start["levelText"], "Level 2");
  // The level data gives 0 for the number of tubes to complete, yet the game reports 2, one for
  // each colour in the level.
  EXPECT_EQ(start["tubesToComplete"], 2);
  ASSERT_EQ(start["tubes"].size(), 4u);
  // Layer indexes count from the bottom, so of four layers only the top one, index 3, is open at
  // the start.
  EXPECT_EQ(start["tubes"][0]["covered"], json({0, 1, 2}));
  EXPECT_EQ(start["tubes"][0]["coversShown"], json({0, 1, 2}));
  EXPECT_TRUE(start["lastResult"].is_null());

  std::vector<std::vector<std::string>> model;
  // The model takes its first layers from the game's own report, so the test need not know the
  // colour names. From here on it changes only through pour() and serves as an independent check.
  for (const auto& t : start["tubes"]) model.push_back(t["layers"].get<std::vector<std::string>>());
  for (std::size_t m = 0; m < solution.size(); ++m) {
    // What a script goes by: the tube it is about to lift is liftable.
    const json& before = r[5 + m * 6]["state"];
    // Read from the state taken before the first tap of the move, while no tube is lifted yet.
    EXPECT_TRUE(before["tubes"][static_cast<std::size_t>(solution[m].first)]["liftable"]) << "move " << m;
    pour(model, static_cast<std::size_t>(solution[m].first), static_cast<std::size_t>(solution[m].second));
    // All tubes are compared, not just the two of the move, so a pour that disturbs another tube
    // is caught too.
    const json& s = r[5 + m * 6 + 5]["state"];
    for (std::size_t t = 0; t < model.size(); ++t)
      EXPECT_EQ(s["tubes"][t]["layers"].get<std::vector<std::string>>(), model[t]) << "move " << m << " tube " << t;
    // The second tap must end as a pour. Had the game treated it as a new selection, a tube would
    // still be lifted here.
    EXPECT_TRUE(s["selected"].is_null());
  }
  // With eight moves this is reply 5 + 7 * 6 + 5 = 52, the last state before the events and quit
  // replies.
  const json& last = r[5 + (solution.size() - 1) * 6 + 5]["state"];
  EXPECT_EQ(last["completedTube"], 2);
  EXPECT_TRUE(last["tubes"][2]["completed"]);
  EXPECT_TRUE(last["tubes"][3]["completed"]);
  // Eight pours against the proved seven: floor(1.25 x 7) = 8, two stars.
  EXPECT_EQ(last["lastResult"], json({{"pours", 8}, {"shortest", 7}, {"stars", 2}}));
  // Winning leaves no cover behind, neither in the rules (`covered`) nor on screen
  // (`coversShown`).
  for (const auto& t : last["tubes"]) {
    EXPECT_TRUE(t["covered"].empty());
    EXPECT_TRUE(t["coversShown"].empty());
  }

  // The events command is the last but one, just before quit.
  const json& events = r[r.size() - 2]["events"];
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e["name"]);
  EXPECT_EQ(names.back(), "Level_Complete");
  EXPECT_EQ(events.back()["params"]["GameMode"], "LuckyChallenge");
  EXPECT_EQ(events.back()["params"]["level"], 2);
  EXPECT_NE(std::find(names.begin(), names.end(), "MysteryMode_Start"), names.end());
}

// Compares the state before and after a relaunch, then reads the preference file that is on disk
// once the process has ended.
TEST_F(DriverTest, RelaunchKeepsWhatWasSavedOnlyAndQuitSaves) {
  auto r = run({json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "state"}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "state"}}, json{{"cmd", "quit"}}});
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[1]["state"]["scene"], 1);
  EXPECT_EQ(r[4]["state"]["scene"], 1);
  // No command sets the gold, so this is the amount a new player starts with, still there after
  // the relaunch.
  EXPECT_EQ(r[4]["state"]["player"]["_goldAmount"], 500);
  EXPECT_TRUE(fs::exists(dir / "data" / "prefs.json"));
  // run() returns only after the child has exited, so the file holds what quit wrote.
  const json saved = json::parse(std::ifstream(dir / "data" / "prefs.json"));
  EXPECT_TRUE(saved["entries"].contains("PlayerData"));
  // Each stored entry keeps its value under the name of its type, which is why the number is
  // looked up under "int".
  EXPECT_EQ(saved["entries"]["GameMode"]["int"], 0);
}

}  // namespace

namespace {

TEST_F(DriverTest, ANewPlayerGoesThroughBothTutorialLevelsIntoTheMysteryLevels) {
  // The third main level's solution, from the game's own solver.
  std::vector<std::pair<int, int>> moves;
  {
    // The solver reads the same content directory as the play-through below, so the moves fit the
    // level that will be shown.
    const std::string cmd = std::string(COLORPOUR_BINARY) + " --solve lucky:2 --content-dir '" + (dir / "content").string() + "'";
    FILE* p = popen(cmd.c_str(), "r");
    char line[256];
    while (fgets(line, sizeof line, p)) {
      int n = 0, a = 0, b = 0;
      // Only lines that yield all three numbers count as moves, so headings and summaries are
      // skipped. The line "1. tube 0 -> tube 2" becomes the pair (0, 2).
      if (std::sscanf(line, "%d. tube %d -> tube %d", &n, &a, &b) == 3) moves.emplace_back(a, b);
    }
    ASSERT_EQ(pclose(p), 0);
  }
  // If the solver's line format changed, nothing would match and the script would play no moves.
  // This stops the test at the cause instead of at a later check.
  ASSERT_FALSE(moves.empty());

  std::vector<json> cmds{json{{"cmd", "frames"}, {"n", 60}}};
  // Presses the control the tutorial points with, then leaves 100 frames for the step to play out
  // before the next press.
  auto pointer = [&](int taps) {
    for (int i = 0; i < taps; ++i) {
      cmds.push_back({{"cmd", "click"}, {"control", "TubePointer"}});
      cmds.push_back({{"cmd", "frames"}, {"n", 100}});
    }
  };
  // Takes the state before pressing the button, while the completion panel is still up. Each call
  // therefore adds one state reply, which the indexes into `states` rely on.
  auto next = [&] {
    cmds.push_back({{"cmd", "state"}});
    cmds.push_back({{"cmd", "click"}, {"control", "NextButton"}});
    cmds.push_back({{"cmd", "frames"}, {"n", 60}});
  };
  // Two presses finish level 0 and four finish level 1. The states recorded by next() confirm both
  // completions.
  pointer(2);
  next();
  pointer(4);
  next();
  cmds.push_back({{"cmd", "state"}});
  // The first mystery level explains its covers first.
  cmds.push_back({{"cmd", "click"}, {"control", "MysteryIntroButton"}});
  cmds.push_back({{"cmd", "frames"}, {"n", 30}});
  // Same pattern as a player: tap the source, let it lift for two frames, tap the target, then
  // wait for the pour.
  for (auto [a, b] : moves) {
    cmds.push_back({{"cmd", "tap"}, {"tube", a}});
    cmds.push_back({{"cmd", "frames"}, {"n", 2}});
    cmds.push_back({{"cmd", "tap"}, {"tube", b}});
    cmds.push_back({{"cmd", "frames"}, {"n", 100}});
  }
  next();
  cmds.push_back({{"cmd", "state"}});
  cmds.push_back({{"cmd", "quit"}});
  auto r = run(cmds, (dir / "content").string());
  ASSERT_EQ(r.size(), cmds.size());
  std::vector<json> states;
  for (const auto& reply : r) {
    ASSERT_TRUE(reply["ok"]) << reply.dump();
    // Collects only the state replies, in order: level 0 won, level 1 won, mystery level opened,
    // mystery level won, and the level after it. That is three from next() and two taken directly.
    if (reply.contains("state")) states.push_back(reply["state"]);
  }
  ASSERT_EQ(states.size(), 5u);
  auto panels = [](const json& s) { return s["panels"].get<std::vector<std::string>>(); };
  auto has = [&](const json& s, const char* p) {
    // panels() returns a new vector on each call, so it is stored once; begin() and end() have to
    // come from the same vector.
    const auto v = panels(s);
    return std::find(v.begin(), v.end(), p) != v.end();
  };
  EXPECT_EQ(states[0]["level"], 0);
  EXPECT_TRUE(has(states[0], "LevelComplete"));
  EXPECT_EQ(states[1]["mode"], "Default");
  EXPECT_EQ(states[1]["level"], 1);
  EXPECT_TRUE(has(states[1], "LevelComplete"));
  EXPECT_EQ(states[2]["mode"], "LuckyChallenge");
  EXPECT_EQ(states[2]["level"], 2);
  EXPECT_FALSE(states[2]["player"]["isTutorial"]);
  EXPECT_TRUE(has(states[2], "ToolZone"));  // the booster panel once the tutorial is over
  EXPECT_TRUE(has(states[2], "MysteryIntro"));
  // The flag is already off while the intro panel is still open, so it is cleared when the panel
  // is shown and not when it is dismissed.
  EXPECT_FALSE(states[2]["player"]["isTutorialMystery"]);
  EXPECT_TRUE(has(states[3], "LevelComplete"));
  EXPECT_EQ(states[3]["completedTube"], states[3]["tubesToComplete"]);
  // The next button moves on to the level at index 3, and the best level follows it.
  EXPECT_EQ(states[4]["level"], 3);
  EXPECT_EQ(states[4]["player"]["bestLevel"], 3);
  EXPECT_FALSE(has(states[4], "MysteryIntro")) << "once only";
}

}  // namespace

namespace {

// The first ten commands must succeed, the next four must be refused, and the last one quits. The
// accepted part scripts a failing interstitial, reports revenue for a banner and sends the app to
// the background and back.
TEST_F(DriverTest, TheAdCommandsScriptTheNetworkFireItsEventsAndReportEveryShow) {
  auto r = run({json{{"cmd", "frames"}, {"n", 40}},
                json{{"cmd", "ads"}},
                json{{"cmd", "adsScript"}, {"format", "interstitial"}, {"show", "fail"}},
                json{{"cmd", "adsEvent"}, {"format", "banner"}, {"event", "paid"}, {"micros", 1234567}, {"precision", "Precise"}, {"currency", "USD"}},
                json{{"cmd", "appState"}, {"state", "background"}},
                json{{"cmd", "appState"}, {"state", "foreground"}},
                json{{"cmd", "frames"}, {"n", 3}},
                json{{"cmd", "ads"}},
                json{{"cmd", "events"}},
                json{{"cmd", "log"}},
                json{{"cmd", "adsScript"}, {"format", "poster"}, {"load", "fill"}},
                json{{"cmd", "adsScript"}, {"format", "rewarded"}, {"load", "maybe"}},
                json{{"cmd", "adsEvent"}, {"format", "rewarded"}, {"event", "paid"}},
                json{{"cmd", "appState"}, {"state", "asleep"}},
                json{{"cmd", "quit"}}});
  ASSERT_EQ(r.size(), 15u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_TRUE(r[i]["ok"]) << i << " " << r[i].dump();
  const json& before = r[1]["ads"];
  EXPECT_EQ(before["provider"], "scripted");
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(before["formats"], (json{{"banner", "showing"}, {"interstitial", "held"}, {"rewarded", "held"}, {"appOpen", "held"}}));
  EXPECT_EQ(before["bannerViews"], 1);
  EXPECT_EQ(before["shows"], json::array());
  // The return to the foreground showed the app-open ad, which closed the frame after.
  const json& after = r[7]["ads"];
  // Exactly one show is listed. The interstitial scripted to fail does not appear, because nothing
  // in the script asks for an interstitial.
  EXPECT_EQ(after["shows"], (json::array({{{"format", "appOpen"}, {"outcome", "close"}}})));
  EXPECT_EQ(after["formats"]["appOpen"], "empty");  // spent, and never loaded again
  json revenue = json::array();
  // rfind with position 0 tests only the start of the name, so this keeps the events whose name
  // begins with the prefix.
  for (const auto& e : r[8]["events"])
    if (e["name"].get<std::string>().rfind("Revenue_", 0) == 0) revenue.push_back(e);
  // A single paid event is reported under two names with the same parameters, so both records must
  // be present and equal.
  ASSERT_EQ(revenue.size(), 2u);
  EXPECT_EQ(revenue[0]["name"], "Revenue_Ads");
  EXPECT_EQ(revenue[1]["name"], "Revenue_Banner");
  EXPECT_EQ(revenue[0]["params"], revenue[1]["params"]);
  // Micros are millionths: 1234567 / 1000000 = 1.234567. The raw count is kept in its own
  // parameter beside it.
  EXPECT_EQ(revenue[0]["params"]["value"], 1.234567);
  EXPECT_EQ(revenue[0]["params"]["valueMicros"], 1234567);
  std::vector<std::string> lines;
  for (const auto& l : r[9]["log"]) lines.push_back(l["text"]);
  for (const char* expected : {"App State changed to : Background", "App State changed to : Foreground", "Showing app open ad.",
                               "App open ad full screen content closed."})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  // The refused four are an unknown format, an unknown load outcome, a paid event without amount,
  // precision and currency, and an unknown app state.
  for (std::size_t i = 10; i < 14; ++i) {
    EXPECT_FALSE(r[i]["ok"]) << i;
    EXPECT_TRUE(r[i]["error"].is_string()) << i;
  }
}

// Forty frames are enough for the scripted provider to have its formats loaded in the test above,
// so empty formats here mean that loading is off and not merely late.
TEST_F(DriverTest, WithAdsSwitchedOffNothingLoadsAndTheScriptIsRefused) {
  auto r = run({json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "ads"}},
                json{{"cmd", "adsScript"}, {"format", "rewarded"}, {"show", "close"}}, json{{"cmd", "quit"}}},
               "", " --ads none");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1]["ads"]["provider"], "none");
  EXPECT_EQ(r[1]["ads"]["formats"], (json{{"banner", "empty"}, {"interstitial", "empty"}, {"rewarded", "empty"}, {"appOpen", "empty"}}));
  EXPECT_FALSE(r[2]["ok"]);
}

}  // namespace

namespace {

TEST_F(DriverTest, TheModePopupAndADailyRunThroughControlsAlone) {
  // Best level 9 lies between the thresholds: the daily mode is open, while the fever mode at 10
  // and the mystery mode at 15 are still locked.
  const json player = R"({"bestLevel": 9, "isTutorial": false})"_json;
  auto r = run({json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", player.dump()}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 60}}, json{{"cmd", "click"}, {"control", "SelectModeButton"}},
                json{{"cmd", "frames"}, {"n", 2}}, json{{"cmd", "state"}},
                json{{"cmd", "click"}, {"control", "DailyEntryButton"}}, json{{"cmd", "frames"}, {"n", 20}},
                json{{"cmd", "click"}, {"control", "DailyStartButton"}}, json{{"cmd", "frames"}, {"n", 3}},
                json{{"cmd", "frames"}, {"n", 1}, {"dt", 10}}, json{{"cmd", "state"}}, json{{"cmd", "quit"}}});
  ASSERT_EQ(r.size(), 13u);
  for (const json& reply : r) EXPECT_TRUE(reply["ok"]) << reply.dump();
  const json& popup = r[5]["state"];
  EXPECT_NE(std::find(popup["panels"].begin(), popup["panels"].end(), "SelectModePopup"), popup["panels"].end());
  std::map<std::string, json> controls;
  // Indexed by name for the checks below. Asking for a name that was not listed yields a null
  // value, which none of these checks accepts.
  for (const json& c : popup["controls"]) controls[c["name"]] = c;
  EXPECT_TRUE(controls["DailyEntryButton"]["interactable"]);
  EXPECT_FALSE(controls["DailyLockHint"]["active"]);
  EXPECT_FALSE(controls["FeverEntryButton"]["interactable"]);
  EXPECT_EQ(controls["FeverLockHint"]["text"], "Unlock at 10");
  EXPECT_TRUE(controls["FeverLockHint"]["active"]);
  EXPECT_EQ(controls["MysteryLockHint"]["text"], "Unlock at 15");
  EXPECT_TRUE(popup["daily"]["isAvailable"]);
  EXPECT_FALSE(popup["daily"]["isActive"]);

  // From here on `run` names this state and hides the fixture's method, so no further launch can
  // be started in this test.
  const json& run = r[11]["state"];
  EXPECT_EQ(run["mode"], "DailyChallenge");
  EXPECT_TRUE(run["daily"]["isActive"]);
  // A ten-second frame counts as the longest frame only.
  const double timer = run["daily"]["timer"];
  EXPECT_GT(timer, 149.0);
  EXPECT_LT(timer, 150.0 - 1.0 / 3);
  // The label still reads 02:30 with less than 150 seconds left, so it does not simply drop the
  // fraction, which would give 02:29.
  EXPECT_EQ(run["daily"]["timerText"], "02:30");
  EXPECT_EQ(run["daily"]["clockWarning"], false);
  EXPECT_EQ(run["daily"]["score"], 0);
}

// The first tile of the shop's state that `pick` accepts, or null.
const json* findTile(const json& state, const std::function<bool(const json&)>& pick) {
  // The state must contain a shop, which it does only while the shop is open. The result points
  // into `state`, so it becomes invalid when the replies holding that state are replaced.
  for (const json& t : state["shop"]["tiles"])
    if (pick(t)) return &t;
  return nullptr;
}

// Works in two launches: the first opens the shop and picks a skin from the catalogue, and the
// second replays the same script with the purchase added. This way no item id or price is fixed in
// the test apart from the default items.
TEST_F(DriverTest, AScriptBuysAndEquipsASkinInTheShopAndItHoldsAfterARelaunch) {
  const json player = {{"bestLevel", 3}, {"isTutorial", false}};
  auto open = std::vector<json>{json{{"cmd", "click"}, {"control", "SettingsButton"}}, json{{"cmd", "frames"}, {"n", 20}},
                                json{{"cmd", "click"}, {"control", "ShopButton"}}, json{{"cmd", "frames"}, {"n", 20}},
                                json{{"cmd", "state"}}};
  std::vector<json> script = {json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", player.dump()}},
                              json{{"cmd", "relaunch"}}, json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "state"}}};
  script.insert(script.end(), open.begin(), open.end());
  auto r = run(script);
  // Four opening replies plus the five of the shop sequence: index 3 is the state with the shop
  // closed, index 8 the one with it open.
  ASSERT_EQ(r.size(), 9u);
  EXPECT_FALSE(r[3]["state"].contains("shop")) << "no shop state while it is closed";
  const json& s = r[8]["state"];
  ASSERT_TRUE(s.contains("shop")) << s.dump();
  EXPECT_NE(std::find(s["panels"].begin(), s["panels"].end(), "Shop"), s["panels"].end());
  EXPECT_EQ(s["shop"]["gold"], "500");
  EXPECT_EQ(s["shop"]["tab"], "Tube");
  EXPECT_EQ(s["background"], 101);
  for (const json& t : s["tubes"]) EXPECT_EQ(t["skin"], 1);
  const json* equipped = findTile(s, [](const json& t) { return t["id"] == 1; });
  ASSERT_TRUE(equipped);
  EXPECT_EQ((*equipped)["itemState"], "Equiped");
  EXPECT_TRUE((*equipped)["shows"]["equippedBorder"]);
  EXPECT_TRUE((*equipped)["shows"]["equippedTick"]);
  // The price is converted only for tiles that are for sale, because the && stops earlier for the
  // others. Their text need not be a number, and std::stoi throws on one that is not.
  const json* affordable = findTile(s, [](const json& t) {
    return t["itemType"] == "Tube" && t["itemState"] == "AvailableToPurchase" && std::stoi(t["priceText"].get<std::string>()) < 500;
  });
  ASSERT_TRUE(affordable) << "the catalogue has a tube skin under 500 gold";
  // Copied by value because the tile lives in the replies of the first launch, which the second
  // run() replaces.
  const int id = (*affordable)["id"], price = std::stoi((*affordable)["priceText"].get<std::string>());
  EXPECT_TRUE((*affordable)["shows"]["price"]);
  // The tile list also holds items of the other tab. A background is picked here so that the
  // script can try to click it while the tube tab is showing.
  const json* background = findTile(s, [](const json& t) { return t["itemType"] == "Background" && t["id"] != 101; });
  ASSERT_TRUE(background);

  // The same click means two things: the first buys the item and the second, now that it is owned,
  // equips it.
  script.insert(script.end(), {json{{"cmd", "clickItem"}, {"id", id}},                         // buy
                               json{{"cmd", "clickItem"}, {"id", id}},                         // equip
                               json{{"cmd", "clickItem"}, {"id", (*background)["id"]}},         // not on this tab
                               json{{"cmd", "clickItem"}, {"id", 99999}},
                               // The gold label counts down to the new amount in half a second.
                               json{{"cmd", "click"}, {"control", "TabThemes"}}, json{{"cmd", "frames"}, {"n", 40}},
                               json{{"cmd", "state"}},
                               json{{"cmd", "click"}, {"control", "ShopCloseButton"}}, json{{"cmd", "frames"}, {"n", 30}},
                               json{{"cmd", "state"}}, json{{"cmd", "relaunch"}}, json{{"cmd", "frames"}, {"n", 40}},
                               json{{"cmd", "state"}}});
  // The data directory still holds what the first launch saved. The script begins by writing
  // PlayerData again and relaunching, so the purchase starts from the same player. References and
  // pointers into the old replies are invalid after this line.
  r = run(script);
  // Nine replies as before and thirteen new ones, so the clicks on items are at 9 to 12 and the
  // later states at 15, 18 and 21.
  ASSERT_EQ(r.size(), 22u);
  EXPECT_TRUE(r[9]["ok"]);
  EXPECT_TRUE(r[10]["ok"]);
  EXPECT_FALSE(r[11]["ok"]);
  EXPECT_FALSE(r[12]["ok"]);
  const json& after = r[15]["state"];
  EXPECT_EQ(after["shop"]["tab"], "Background");
  // The label is compared after 40 frames, when its count-down has reached the final amount. With
  // a skin priced at 200 it would read "300".
  EXPECT_EQ(after["shop"]["gold"], std::to_string(500 - price));
  EXPECT_EQ((*findTile(after, [&](const json& t) { return t["id"] == id; }))["itemState"], "Equiped");
  // Equipping the new skin releases the default one: it goes back to being owned, not to being for
  // sale.
  EXPECT_EQ((*findTile(after, [](const json& t) { return t["id"] == 1; }))["itemState"], "Own");
  for (const json& t : after["tubes"]) EXPECT_EQ(t["skin"], id) << "re-skinned behind the panel";
  EXPECT_FALSE(r[18]["state"].contains("shop"));
  for (const json& t : r[21]["state"]["tubes"]) EXPECT_EQ(t["skin"], id) << "the choice survives a restart";
  EXPECT_EQ(r[21]["state"]["player"]["_goldAmount"], 500 - price);
}

// Finds a control by name in a state, or returns null when it is not listed. The pointer refers
// into `state` and is valid only as long as that reply exists.
const json* control(const json& state, const std::string& name) {
  for (const auto& c : state["controls"])
    if (c["name"] == name) return &c;
  return nullptr;
}

// Compares three states: just after going to the background, 120 frames later while still there,
// and 60 frames after coming back.
TEST_F(DriverTest, InTheBackgroundTheDailyClockStandsStillAndStateSaysSo) {
  const json player = {{"bestLevel", 9}, {"isTutorial", false}};
  auto r = run({json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", player.dump()}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "click"}, {"control", "SelectModeButton"}},
                json{{"cmd", "click"}, {"control", "DailyEntryButton"}}, json{{"cmd", "click"}, {"control", "DailyStartButton"}},
                json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "appState"}, {"state", "background"}},
                json{{"cmd", "state"}}, json{{"cmd", "frames"}, {"n", 120}}, json{{"cmd", "state"}},
                json{{"cmd", "appState"}, {"state", "foreground"}}, json{{"cmd", "frames"}, {"n", 60}},
                json{{"cmd", "state"}}, json{{"cmd", "quit"}}});
  ASSERT_EQ(r.size(), 15u);
  for (const auto& reply : r) ASSERT_TRUE(reply["ok"]) << reply.dump();
  const json& before = r[8]["state"];
  const json& after = r[10]["state"];
  const json& back = r[13]["state"];
  ASSERT_EQ(before["mode"], "DailyChallenge");
  // Compared for exact equality, since not even a fraction of a second may be taken off while the
  // app is in the background.
  EXPECT_EQ(after["daily"]["timer"], before["daily"]["timer"]);
  // The default given to value() is the answer that fails the check, so a state without the
  // "paused" field cannot pass. The same holds for the opposite default two lines further down.
  EXPECT_TRUE(before.value("paused", false));
  EXPECT_TRUE(after.value("paused", false));
  EXPECT_FALSE(back.value("paused", true));
  // Sixty frames take one second off the clock. Had the 120 background frames been made up on
  // return, the difference would be three seconds. The small tolerance covers rounding over many
  // frame steps.
  EXPECT_NEAR(back["daily"]["timer"].get<double>(), before["daily"]["timer"].get<double>() - 1.0, 1e-3);
}

TEST_F(DriverTest, TheBoosterPanelIsPressedByNameAndShowsItsCountsBadgesAndHint) {
  // The speed-up guide is marked as seen but the extra-tube guide is not, so only the extra-tube
  // button opens a guide on its first press. One speed-up chance is enough to see the count run
  // out.
  const json player = {{"bestLevel", 3}, {"isTutorial", false}, {"isTutorialSpeedUp", false}, {"speedChance", 1}};
  auto r = run({json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", player.dump()}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "state"}},
                json{{"cmd", "click"}, {"control", "ExtraTubeButton"}}, json{{"cmd", "frames"}, {"n", 2}},
                json{{"cmd", "state"}}, json{{"cmd", "click"}, {"control", "GuideCloseButton"}},
                json{{"cmd", "click"}, {"control", "ExtraTubeButton"}}, json{{"cmd", "click"}, {"control", "SpeedUpButton"}},
                json{{"cmd", "frames"}, {"n", 30}}, json{{"cmd", "state"}}});
  ASSERT_EQ(r.size(), 12u);
  for (const auto& reply : r) EXPECT_TRUE(reply["ok"]) << reply.dump();
  const json& before = r[3]["state"];
  EXPECT_EQ(before["extraTubeCount"], 0);
  EXPECT_EQ(before["speedUp"], json({{"isActive", false}, {"isSpeedingUp", false}, {"maxAvailableLevelSpeedingUp", 0}}));
  // These stop the test on a missing control, because the checks that follow dereference the
  // pointers.
  for (const char* name : {"UndoButton", "ExtraTubeButton", "SpeedUpButton", "UndoCountText", "UndoByAds"})
    ASSERT_NE(control(before, name), nullptr) << name;
  EXPECT_EQ((*control(before, "UndoCountText"))["text"], "3");
  EXPECT_EQ((*control(before, "UndoByAds"))["active"], false);
  EXPECT_EQ((*control(before, "SkipButton"))["active"], true);  // the main progression (mystery levels from 2 on)

  const json& hinted = r[6]["state"];
  EXPECT_NE(std::find(hinted["panels"].begin(), hinted["panels"].end(), "Guide"), hinted["panels"].end());
  EXPECT_EQ((*control(hinted, "GuideTitle"))["text"], "Extra tube");
  EXPECT_EQ((*control(hinted, "GuideContent"))["text"], "One more empty tube");
  // The first press only opened the guide. No tube was added, so the player did not spend a
  // booster on reading the explanation.
  EXPECT_EQ(hinted["tubeCount"], before["tubeCount"]);

  const json& after = r[11]["state"];
  EXPECT_EQ(std::find(after["panels"].begin(), after["panels"].end(), "Guide"), after["panels"].end());
  EXPECT_EQ(after["extraTubeCount"], 1);
  // With the guide closed, the second press of the same button adds the tube and lowers the count
  // label to 2.
  EXPECT_EQ(after["tubeCount"], before["tubeCount"].get<int>() + 1);
  EXPECT_EQ((*control(after, "ExtraTubeCountText"))["text"], "2");
  EXPECT_EQ(after["speedUp"], json({{"isActive", true}, {"isSpeedingUp", true}, {"maxAvailableLevelSpeedingUp", 4}}));
  EXPECT_EQ((*control(after, "SpeedUpButton"))["interactable"], false);
  // The only speed-up chance is spent, so the count text is empty and the badge offering one for
  // an advert takes its place.
  EXPECT_EQ((*control(after, "SpeedUpByAds"))["active"], true);
  EXPECT_EQ((*control(after, "SpeedUpCountText"))["text"], "");
  EXPECT_EQ((*control(before, "SpeedUpRunning"))["active"], false);
  EXPECT_EQ((*control(after, "SpeedUpRunning"))["active"], true);
}

// The panel, the driver's lists and README follow the booster table: a new row shows up in all three.
TEST_F(DriverTest, EveryBoosterOfTheTableIsListedPressableAndDocumented) {
  const json player = {{"bestLevel", 3}, {"isTutorial", false}, {"isTutorialMystery", false}};
  auto r = run({json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", player.dump()}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "state"}}});
  ASSERT_EQ(r.size(), 4u);
  const json& state = r[3]["state"];
  // Read from beside the original content directory, because the copy made for the test contains
  // the content folder alone.
  std::ifstream readmeFile(fs::path(COLORPOUR_TEST_CONTENT) / ".." / "README.md");
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::string readme((std::istreambuf_iterator<char>(readmeFile)), std::istreambuf_iterator<char>());
  // A file that could not be opened reads as an empty string, so this catches a wrong path before
  // each name is reported as undocumented.
  ASSERT_FALSE(readme.empty());
  // The table is compiled into the test, while the panel comes from the running game. For a
  // booster named Undo the loop looks for UndoButton, UndoCountText and UndoByAds.
  for (const game::Booster& b : game::boosters()) {
    const std::string name = b.name;
    for (const std::string part : {"Button", "CountText", "ByAds"}) {
      EXPECT_NE(control(state, name + part), nullptr) << name + part;
      // The name must appear between backticks, so a mention inside a longer word or in plain
      // prose does not count.
      EXPECT_NE(readme.find("`" + name + part + "`"), std::string::npos) << "README does not name " << name + part;
    }
    // The check above does not stop the test when a control is missing, so the pointer is tested
    // again before use and the loop goes on to report the remaining boosters.
    if (const json* button = control(state, name + "Button")) {
      EXPECT_EQ((*button)["text"], b.caption) << name;
    }
    if (const json* count = control(state, name + "CountText")) {
      // This player has used nothing, so the label shows the full maximum, such as "3". A booster
      // with a maximum of 0 shows no number.
      EXPECT_EQ((*count)["text"], b.maximum > 0 ? std::to_string(b.maximum) : "") << name;
    }
  }
}

TEST_F(DriverTest, StateHintNamesThePourTheHintShows) {
  // The hint guide is marked as seen, so the first press of the button gives a hint at once
  // instead of opening an explanation.
  const json player = {{"bestLevel", 5}, {"isTutorial", false}, {"isTutorialHint", false}};
  auto r = run({json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", player.dump()}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "setPref"}, {"key", "GameMode"}, {"int", 1}},
                json{{"cmd", "reload"}}, json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "state"}},
                json{{"cmd", "click"}, {"control", "HintButton"}}, json{{"cmd", "frames"}, {"n", 60}}, json{{"cmd", "state"}}});
  ASSERT_EQ(r.size(), 10u);
  for (const auto& reply : r) ASSERT_TRUE(reply["ok"]) << reply.dump();
  const json& before = r[6]["state"];
  // The stored GameMode 1 takes effect with the reload. The test stops here if another mode came
  // up, since the rest depends on the hint button of this one.
  ASSERT_EQ(before["mode"], "Challenge");
  EXPECT_TRUE(before["hint"].is_null());
  const json& shown = r[9]["state"];
  ASSERT_TRUE(shown["hint"].is_object()) << shown["hint"].dump();
  const int from = shown["hint"]["from"], to = shown["hint"]["to"];
  const int tubes = static_cast<int>(shown["tubes"].size());
  // Does not fix which pour is suggested, only that it could be one: two different tubes, both on
  // the board.
  EXPECT_TRUE(from >= 0 && from < tubes && to >= 0 && to < tubes && from != to) << from << " -> " << to;
  EXPECT_FALSE(shown["tubes"][static_cast<std::size_t>(from)]["layers"].empty());
  EXPECT_EQ((*control(shown, "HintCountText"))["text"], "2");
  EXPECT_EQ((*control(shown, "HintNote"))["active"], true);
}

// The undo command follows the button's state and must not reach past it. The error text is
// compared in full because scripts see it as the reason for the refusal.
TEST_F(DriverTest, UndoIsRefusedWhileTheUndoButtonIsOff) {
  auto r = run({json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", R"({"bestLevel":1,"isTutorial":false})"}},
                json{{"cmd", "relaunch"}}, json{{"cmd", "frames"}, {"n", 40}},
                json{{"cmd", "setPref"}, {"key", "GameMode"}, {"int", 2}}, json{{"cmd", "reload"}},
                json{{"cmd", "frames"}, {"n", 5}}, json{{"cmd", "state"}}, json{{"cmd", "undo"}}, json{{"cmd", "quit"}}});
  ASSERT_EQ(r.size(), 9u);
  // GameMode 2 brings up the daily mode after the reload. It is checked first so that the refusal
  // below is known to come from that mode.
  ASSERT_EQ(r[6]["state"]["mode"], "DailyChallenge");
  EXPECT_EQ(r[7]["ok"], false);
  EXPECT_EQ(r[7]["error"], "the undo button is not interactable");
}

TEST_F(DriverTest, TheMysteryBoardIsReportedScrolledAndItsCardsChosenByLevel) {
  // Level 20 is the current one, which places the board where both an open card (20) and a locked
  // one (21) are in view.
  auto r = run({json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", R"({"bestLevel":20,"isTutorial":false,"isTutorialMystery":false})"}},
                json{{"cmd", "setPref"}, {"key", "ChallengeLevel3"}, {"int", 20}},
                json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 40}},
                json{{"cmd", "scroll"}, {"dy", 100}},
                json{{"cmd", "click"}, {"control", "SelectModeButton"}},
                json{{"cmd", "click"}, {"control", "MysteryEntryButton"}},
                json{{"cmd", "state"}},
                json{{"cmd", "scroll"}, {"dy", 448}},
                json{{"cmd", "frames"}, {"n", 60}},
                json{{"cmd", "state"}},
                json{{"cmd", "clickCard"}, {"level", 25}},
                json{{"cmd", "frames"}, {"n", 3}},
                json{{"cmd", "clickCard"}, {"level", 1000}},
                json{{"cmd", "clickCard"}, {"level", 7}},
                json{{"cmd", "frames"}, {"n", 3}},
                json{{"cmd", "state"}},
                json{{"cmd", "prefs"}}});
  ASSERT_EQ(r.size(), 18u);
  EXPECT_FALSE(r[4]["ok"]) << "no board is open yet";
  EXPECT_TRUE(r[5]["ok"]);
  EXPECT_TRUE(r[6]["ok"]) << r[6].dump();
  const json& open = r[7]["state"];
  EXPECT_NE(std::find(open["panels"].begin(), open["panels"].end(), "LuckyChallengeBoard"), open["panels"].end());
  const json& b = open["board"];
  EXPECT_EQ(b["mode"], "LuckyChallenge");
  EXPECT_EQ(b["currentLevel"], 20);
  // The reply lists the cards in view, so these flags stay false if a card is missing. Checks
  // inside the loop alone would pass without having run.
  bool sawCurrent = false, sawLocked = false;
  for (const json& c : b["cards"]) {
    if (c["level"] == 20) {
      sawCurrent = c["current"] == true && c["locked"] == false && c["interactable"] == true;
      EXPECT_FALSE(c["previewTubes"].empty());
      for (const json& tube : c["previewTubes"])
        for (const json& colour : tube) EXPECT_EQ(colour.get<std::string>().size(), 9u);
    }
    if (c["level"] == 21) sawLocked = c["locked"] == true && c["requiredLevelText"] == "Level 21" && c["interactable"] == false;
  }
  EXPECT_TRUE(sawCurrent);
  EXPECT_TRUE(sawLocked);
  // The scroll moved the view by what was asked, and the cards in view moved with it.
  EXPECT_NEAR(r[10]["state"]["board"]["scroll"].get<double>(), b["scroll"].get<double>() + 448, 0.5);
  EXPECT_GT(r[10]["state"]["board"]["cards"][0]["level"].get<int>(), b["cards"][0]["level"].get<int>());
  // A locked card does nothing; no card 1000; card 7 starts its level.
  EXPECT_TRUE(r[11]["ok"]);
  EXPECT_FALSE(r[13]["ok"]);
  EXPECT_TRUE(r[14]["ok"]);
  const json& after = r[16]["state"];
  EXPECT_EQ(after["mode"], "LuckyChallenge");
  EXPECT_EQ(after["level"], 7);
  // Choosing an open card closes the board as well as starting the level.
  EXPECT_FALSE(after.contains("board"));
  // -1 is not a level, so a preference that is missing from the list cannot be taken for the
  // expected one.
  int stored = -1;
  for (const json& p : r[17]["prefs"])
    if (p["key"] == "ChallengeLevel3") stored = p["value"];
  // Starting card 7 overwrites the stored position, which the script had set to 20.
  EXPECT_EQ(stored, 7);
}

}  // namespace

namespace {

std::vector<std::string> logTexts(const json& reply) {
  std::vector<std::string> out;
  for (const auto& l : reply["log"]) out.push_back(l["text"]);
  return out;
}
// Looks for a log entry equal to the whole text; a longer line that merely contains it does not
// count.
bool said(const json& reply, const std::string& text) {
  const auto t = logTexts(reply);
  return std::find(t.begin(), t.end(), text) != t.end();
}

// The scripted outcomes are set first and show their effect in the launch that follows, so each
// one is paired with a relaunch and a look at the log.
TEST_F(DriverTest, RemoteConfigAndDependencyChecksAreScriptedKeysAndRemindersAreReported) {
  auto r = run({json{{"cmd", "frames"}, {"n", 2}},
                json{{"cmd", "remoteConfig"}, {"values", {{"LevelToShowInterstitial", 10}}}, {"outcome", "success"}},
                json{{"cmd", "clock"}, {"now", "2026-12-24T09:00:00"}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "log"}}, json{{"cmd", "crashKeys"}},
                json{{"cmd", "reminders"}}, json{{"cmd", "remoteConfig"}, {"outcome", "maybe"}},
                json{{"cmd", "remoteConfig"}, {"outcome", "throttled"}}, json{{"cmd", "dependencies"}, {"status", 9}},
                json{{"cmd", "relaunch"}}, json{{"cmd", "frames"}, {"n", 5}}, json{{"cmd", "log"}},
                json{{"cmd", "dependencies"}, {"status", 3}}, json{{"cmd", "relaunch"}},
                json{{"cmd", "frames"}, {"n", 5}}, json{{"cmd", "log"}}, json{{"cmd", "quit"}}});
  ASSERT_EQ(r.size(), 19u);
  EXPECT_TRUE(said(r[5], "RemoteConfig fetched and activated: 1 remote values ready")) << r[5].dump();
  EXPECT_EQ(r[6]["crashKeys"]["current_screen"], "Level");
  for (const char* k : {"reserved_memory", "allocated_memory", "unused_reserved_memory", "playing_time"})
    EXPECT_TRUE(r[6]["crashKeys"].contains(k)) << k;

  const json& rem = r[7]["reminders"];
  ASSERT_EQ(rem["scheduled"].size(), 8u) << "the first launch's four and the relaunch's four";
  // The first launch's reminders, in the order in which they were scheduled. The relaunch has to
  // cancel exactly these before its own four take over.
  const std::vector<int> firstIds{rem["scheduled"][0]["id"], rem["scheduled"][1]["id"], rem["scheduled"][2]["id"],
                                  rem["scheduled"][3]["id"]};
  EXPECT_EQ(rem["cancelled"].get<std::vector<int>>(), firstIds);
  // The first reminder of the relaunch, at index 4. Its time is exactly one day after the scripted
  // clock, which was set before the relaunch so that the result does not depend on the real time.
  EXPECT_EQ(rem["scheduled"][4], (json{{"id", rem["scheduled"][4]["id"]},
                                       {"key", "Notify"},
                                       {"title", "Let the color flow now"},
                                       {"text", "Your tubes are waiting to be sorted."},
                                       {"fireTime", "2026-12-25T09:00:00"}}));
  EXPECT_EQ(rem["scheduled"][5]["key"], "Notify4");
  // Four days and four hours after the scripted clock, 100 hours in all.
  EXPECT_EQ(rem["scheduled"][5]["fireTime"], "2026-12-28T13:00:00");

  // An unknown outcome and an unknown status number are refused when the command is given, not at
  // the next launch.
  EXPECT_FALSE(r[8]["ok"]);
  EXPECT_FALSE(r[10]["ok"]);
  EXPECT_TRUE(said(r[13], "RemoteConfig Fetch throttled until 9999-12-31 23:59:59"));
  EXPECT_TRUE(said(r[17], "Could not resolve all analytics dependencies: UnavailableMissing (3)"));
}

TEST_F(DriverTest, APlaySessionLeavesReadableEventsAndTheEventsCommandRepliesTheSame) {
  auto r = run({json{{"cmd", "frames"}, {"n", 40}}, json{{"cmd", "reload"}}, json{{"cmd", "frames"}, {"n", 5}},
                json{{"cmd", "events"}}, json{{"cmd", "quit"}}});
  ASSERT_EQ(r.size(), 5u);
  std::vector<std::string> fromFile;
  // Opened after the process has exited, so the file is complete. It starts empty, because each
  // test has its own data directory.
  std::ifstream in(dir / "data" / "events.jsonl");
  for (std::string line; std::getline(in, line);) {
    const json e = json::parse(line);
    ASSERT_TRUE(e["time"].is_string() && e["name"].is_string() && e["params"].is_object()) << line;
    fromFile.push_back(e["name"]);
  }
  std::vector<std::string> replied;
  for (const auto& e : r[3]["events"]) replied.push_back(e["name"]);
  // Compared in order, so an event that is missing, repeated or out of place in either source
  // shows up.
  EXPECT_EQ(fromFile, replied);
  // The reload is reported as a restart followed by a new start of the level.
  EXPECT_EQ(fromFile, (std::vector<std::string>{"Level_Start", "Level_Restart", "Level_Start"}));
}

// Needs its own fork and pipes instead of run(), because the process has to be alive and waiting
// when the signal arrives and its process id must be known.
TEST_F(DriverTest, ACrashLeavesAReportWithTheKeysAndTheNextLaunchNamesItOnce) {
  // The real program, killed by SIGSEGV while it waits for its next command.
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child turns the pipe ends into its stdin and stdout and then becomes the game. If that
  // fails it leaves through _exit, so the copied test program does not run the rest of the tests.
  if (pid == 0) {
    ::dup2(toChild[0], 0);
    ::dup2(fromChild[1], 1);
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 2);
    ::close(toChild[1]);
    ::close(fromChild[0]);
    // Held in a variable because the pointer passed to execl must stay valid until the call is
    // made.
    const std::string data = (dir / "data").string();
    ::execl(COLORPOUR_BINARY, COLORPOUR_BINARY, "--headless", "--driver", "--data-dir", data.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  const std::string cmd = "{\"cmd\":\"frames\",\"n\":40}\n";
  ASSERT_EQ(::write(toChild[1], cmd.data(), cmd.size()), static_cast<ssize_t>(cmd.size()));
  // The parent has closed its copy of the child's write end, so if the game dies early the read
  // ends instead of waiting without limit, and parsing the empty reply fails the test.
  std::string reply;
  char c;
  while (::read(fromChild[0], &c, 1) == 1 && c != '\n') reply += c;
  // The reply proves that the frames have been played and the level is on screen before the signal
  // is sent. The pipe to the child stays open, so the game is waiting for input and has not ended
  // by itself.
  ASSERT_EQ(json::parse(reply)["ok"], true);
  ::kill(pid, SIGSEGV);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(toChild[1]);
  ::close(fromChild[0]);
  // The process must end by the signal and not through an exit code. A handler that writes the
  // report and then exits normally would fail here.
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV) << "it dies of what killed it";

  fs::path report;
  for (const auto& e : fs::directory_iterator(dir / "data"))
    if (e.path().filename().string().rfind("crash-", 0) == 0) report = e.path();
  // Empty when no file name in the data directory began with the crash prefix.
  ASSERT_FALSE(report.empty());
  std::ifstream in(report);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("cause: SIGSEGV"), std::string::npos) << text.str();
  // The line end is part of the search, so the value must be exactly "Level" and not just begin
  // with it.
  EXPECT_NE(text.str().find("current_screen: Level\n"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("playing_time: "), std::string::npos);

  const std::string line = "The game crashed in an earlier run; the crash report is " + report.string();
  // Both launches use the data directory of the crashed one. The first must name the report, and
  // the second must stay silent, which shows that the notice was marked as given.
  auto first = run({json{{"cmd", "log"}}});
  auto second = run({json{{"cmd", "log"}}});
  EXPECT_TRUE(said(first[0], line)) << first[0].dump();
  EXPECT_FALSE(said(second[0], line));
}

TEST_F(DriverTest, TheColourSymbolsSwitchIsPressedByNameAndEachTubeReportsItsSymbolsButNoneUnderACover) {
  json lucky = json::parse(std::ifstream(dir / "content" / "levels" / "lucky.json"));
  // The third entry now has a full tube with four different colours and a half-filled one, so that
  // symbols can be checked on both.
  lucky["levels"][2] = {{"requiredLevel", 2},
                        {"levelData", {{"tubeDatas", {{0, 1, 2, 3}, {4, 5}}}, {"empetyTubeCount", 2}, {"tubeToComplete", 0}}}};
  std::ofstream(dir / "content" / "levels" / "lucky.json") << lucky.dump();
  const std::vector<json> cmds{json{{"cmd", "setPref"}, {"key", "PlayerData"}, {"text", R"({"bestLevel":2,"isTutorial":false,"isTutorialMystery":false})"}},
                               json{{"cmd", "setPref"}, {"key", "ChallengeLevel3"}, {"int", 2}},
                               json{{"cmd", "relaunch"}},
                               json{{"cmd", "frames"}, {"n", 40}},
                               json{{"cmd", "state"}},
                               json{{"cmd", "click"}, {"control", "SettingsButton"}},
                               json{{"cmd", "frames"}, {"n", 20}},
                               json{{"cmd", "click"}, {"control", "SymbolsToggle"}},
                               json{{"cmd", "click"}, {"control", "CloseButton"}},
                               json{{"cmd", "frames"}, {"n", 20}},
                               json{{"cmd", "state"}},
                               json{{"cmd", "relaunch"}},
                               json{{"cmd", "frames"}, {"n", 40}},
                               json{{"cmd", "state"}},
                               json{{"cmd", "quit"}}};
  auto r = run(cmds, (dir / "content").string());
  ASSERT_EQ(r.size(), cmds.size()) << std::ifstream(dir / "err.txt").rdbuf();
  for (const auto& reply : r) ASSERT_TRUE(reply["ok"]) << reply.dump();
  const json& off = r[4]["state"];
  ASSERT_EQ(off["mode"], "LuckyChallenge");
  // With the switch off a tube reports null, which scripts can tell apart from the empty list of
  // an empty tube when the switch is on.
  for (const json& t : off["tubes"]) EXPECT_TRUE(t["symbols"].is_null()) << t.dump();
  EXPECT_FALSE(off["player"]["enableSymbols"]);
  // In the full tube only the top layer, index 3, shows its symbol. Both layers of the half-filled
  // tube give null, so covered layers keep their place in the list without giving their colour
  // away.
  const json expected = json::array({json::array({nullptr, nullptr, nullptr, "moon"}), json::array({nullptr, nullptr}),
                                     json::array(), json::array()});
  for (const std::size_t at : {10u, 13u}) {  // switched on, and after a relaunch
    const json& on = r[at]["state"];
    EXPECT_TRUE(on["player"]["enableSymbols"]) << at;
    json symbols = json::array();
    for (const json& t : on["tubes"]) symbols.push_back(t["symbols"]);
    EXPECT_EQ(symbols, expected) << at;
  }
}

}  // namespace
