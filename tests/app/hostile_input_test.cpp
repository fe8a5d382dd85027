// Hostile input, one row per input, run through the real program: preference files, level files,
// files given to --solve and driver lines. Every row must end by itself (no signal, no sanitizer
// report, within a generous time limit), say clearly what was wrong, and lose nothing: a preference
// file the game cannot read is kept aside byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. The defaults stand for failure: unless the shell that
// ran the command exited by itself, exited stays false and code stays -1.
struct Outcome {
  bool exited = false;  // false: killed by a signal, or by the time limit
  int code = -1;
  std::string out;      // standard output and error together
};

// Runs the program with `args` and `input` on standard input, under a time limit.
Outcome runProgram(const std::string& args, const std::string& input, const fs::path& work) {
  // The input goes through a file that the shell redirects. Empty input makes an empty file, so
  // the program meets end of input at once instead of waiting on the test runner's own standard
  // input.
  const fs::path in = work / "stdin.txt";
  {
    // The inner block closes the stream, which flushes it, before the shell opens the file.
    // Without the block the program could read a cut-off input.
    std::ofstream f(in, std::ios::binary);
    f << input;
  }
  // timeout exits 124 when the limit is reached and 128+N when the program dies of signal N.
  const std::string cmd = "timeout -s KILL 60 " + std::string(COLORPOUR_BINARY) + " " + args + " < '" +
                          in.string() + "' 2>&1";
  // popen hands the string to a shell, so the redirections work and callers must quote the paths
  // they put in args.
  FILE* p = popen(cmd.c_str(), "r");
  Outcome r;
  // The loop reads until end of file before pclose. Closing the pipe earlier could kill a program
  // that is still writing with SIGPIPE, and that would look like a crash.
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int status = pclose(p);
  if (WIFEXITED(status)) {
    r.code = WEXITSTATUS(status);
    // Codes 0 to 123 count as the program's own. A segmentation fault, signal 11, arrives as 128 +
    // 11 = 139, so exited stays false while code keeps the number for the failure message.
    r.exited = r.code < 124;
  }
  return r;
}

// Reads the file in binary so that bytes compare exactly. A file that is missing or empty gives an
// empty string.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Creates the file or replaces its content, keeping zero bytes and line ends as given. The parent
// folder must exist already. The stream closes on return, so a program started next reads the
// whole content.
void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

// Balanced nesting: deep(3) is "[[[]]]", and deep(n) takes 2n bytes. The text is well-formed JSON,
// so what a reader has to cope with is its depth, not a syntax error.
std::string deep(std::size_t n) { return std::string(n, '[') + std::string(n, ']'); }

// Gives each test its own work folder, which holds the standard input file, the data folder and
// any content copy. The tests share no state through it, but the rows inside one test do, so a row
// that needs a fresh folder must remove the old one first.
class HostileInput : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run in parallel processes apart.
    // The id can come round again, so leftovers under the same name are removed before the folder
    // is made.
    work_ = fs::temp_directory_path() / ("colorpour-hostile-" + std::to_string(::getpid()) + "-" +
                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  // remove_all deletes symbolic links without following them, so the shipped folders that
  // contentCopy links to stay untouched.
  void TearDown() override { fs::remove_all(work_); }

  // A content folder whose level lists are copies (to be broken) and everything else the shipped one.
  fs::path contentCopy() {
    // The folder must not exist yet, because copy_file and create_directory_symlink throw when
    // their target is already there. Callers that need a second copy remove work_/content first.
    const fs::path dir = work_ / "content";
    fs::create_directories(dir / "levels");
    // Folders are linked because the tests do not write in them. Plain files are copied, so a test
    // can replace one, such as palette.json, without changing the shipped file.
    for (const auto& e : fs::directory_iterator(COLORPOUR_TEST_CONTENT)) {
      if (e.path().filename() == "levels") continue;
      if (e.is_directory())
        fs::create_directory_symlink(e.path(), dir / e.path().filename());
      else
        fs::copy_file(e.path(), dir / e.path().filename());
    }
    // The level lists need real copies: writing to one through a linked folder would overwrite the
    // shipped list.
    for (const auto& e : fs::directory_iterator(fs::path(COLORPOUR_TEST_CONTENT) / "levels"))
      fs::copy_file(e.path(), dir / "levels" / e.path().filename());
    return dir;
  }

  // Checks how the run ended, not which code it gave, so callers compare the code themselves. The
  // text searches are needed besides the code: UBSan prints "runtime error:" and by default lets
  // the program go on, and AddressSanitizer by default exits with 1, the same code as a refused
  // file.
  static void expectClean(const Outcome& r, const std::string& row) {
    EXPECT_TRUE(r.exited) << row << ": killed or timed out (code " << r.code << ")\n" << r.out;
    EXPECT_EQ(r.out.find("runtime error:"), std::string::npos) << row << "\n" << r.out;
    EXPECT_EQ(r.out.find("Sanitizer"), std::string::npos) << row << "\n" << r.out;
  }

  fs::path work_;
};

TEST_F(HostileInput, PreferenceFilesAreMovedAsideWholeAndTheGameStarts) {
  struct Row {
    const char* name;
    std::string bytes;
  };
  // The nested lists are valid JSON of the wrong shape, while the unterminated one breaks off at
  // the end of input. The binary row passes its length, 4, because a string built from the bare
  // literal would end at its leading zero byte and be empty.
  const std::vector<Row> rows = {
      {"deeply nested format", "{\"format\":" + deep(100000) + ",\"entries\":{}}"},
      {"deeply nested list", deep(100000)},
      {"unterminated nesting", std::string(100000, '[')},
      {"not UTF-8", "{\"format\":1,\"entries\":{\"\xff\":{\"int\":1}}}"},
      {"binary", std::string("\x00\x01\x02\xfe", 4)},
  };
  for (const Row& row : rows) {
    const fs::path data = work_ / "data";
    // A fresh folder per row, or the file kept aside by the row before would be counted again
    // below.
    fs::remove_all(data);
    fs::create_directories(data);
    writeFile(data / "prefs.json", row.bytes);
    const Outcome r = runProgram("--headless --driver --data-dir '" + data.string() + "'",
                             "{\"cmd\":\"frames\",\"n\":5}\n{\"cmd\":\"quit\"}\n", work_);
    expectClean(r, row.name);
    EXPECT_EQ(r.code, 0) << row.name << "\n" << r.out;
    EXPECT_NE(r.out.find("could not load"), std::string::npos) << row.name << "\n" << r.out;
    // Only the start of the kept file's name is matched, so the test does not depend on what
    // follows the dash.
    std::vector<fs::path> kept;
    for (const auto& e : fs::directory_iterator(data))
      if (e.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) kept.push_back(e.path());
    // An ASSERT, since kept[0] is read next. It leaves the whole test, so the remaining rows do
    // not run after it fails.
    ASSERT_EQ(kept.size(), 1u) << row.name;
    EXPECT_EQ(slurp(kept[0]), row.bytes) << row.name;
    EXPECT_TRUE(fs::is_regular_file(data / "prefs.json")) << row.name << ": a fresh file is saved at quit";
  }
}

TEST_F(HostileInput, AFifoInPlaceOfThePreferencesDoesNotHoldTheLaunch) {
  const fs::path data = work_ / "data";
  fs::create_directories(data);
  // Opening a FIFO for reading blocks until a writer comes, and here none does. A launch that
  // simply opened it would hang until the time limit and fail expectClean. Mode 0600 lets the
  // owner read it, so permissions are not what stops the launch.
  ASSERT_EQ(::mkfifo((data / "prefs.json").c_str(), 0600), 0);
  const Outcome r = runProgram("--headless --driver --data-dir '" + data.string() + "'", "{\"cmd\":\"quit\"}\n", work_);
  expectClean(r, "fifo");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("not a regular file"), std::string::npos) << r.out;
}

TEST_F(HostileInput, BrokenLevelListsAreRefusedNamingFileAndEntry) {
  struct Row {
    const char* file;
    std::string text;
    const char* says;
  };
  // A level put first in the daily lists so that the bad one stands at index 1. The expected text
  // levels[1] then shows that the message counts entries instead of naming the first.
  const std::string one = R"({"tubeDatas": [[0, 0, 0, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})";
  // 2147483647 still fits a 32-bit integer, so it is the limit of 16 that must stop it and not the
  // number's size. In the last row the outermost bracket is the list itself and its first element
  // is another list, hence levels[0]: expected an object.
  const std::vector<Row> rows = {
      {"challenge.json", R"({"levels": []})", "challenge.json: levels: the list needs at least 1 level"},
      {"levels.json", R"({"levels": []})", "levels.json: levels: the list needs at least 1 level"},
      {"daily.json", R"({"levels": [)" + one + ", " +
                         R"({"tubeDatas": [[0]], "empetyTubeCount": 2147483647, "tubeToComplete": 0}]})",
       "daily.json: levels[1].empetyTubeCount: empetyTubeCount must be at most 16"},
      {"daily.json", R"({"levels": [)" + one + ", " +
                         R"({"tubeDatas": [[0]], "empetyTubeCount": 100000, "tubeToComplete": 0}]})",
       "daily.json: levels[1].empetyTubeCount: empetyTubeCount must be at most 16"},
      {"daily.json", "{\"levels\": " + deep(100000) + "}", "daily.json: levels[0]: expected an object"},
  };
  for (const Row& row : rows) {
    // Starts again from the shipped lists, so one broken file per row is the only reason for a
    // refusal.
    fs::remove_all(work_ / "content");
    const fs::path content = contentCopy();
    writeFile(content / "levels" / row.file, row.text);
    const Outcome check = runProgram("--check-content --content-dir '" + content.string() + "'", "", work_);
    expectClean(check, row.says);
    EXPECT_EQ(check.code, 1) << row.says;
    EXPECT_NE(check.out.find(row.says), std::string::npos) << row.says << "\n" << check.out;
    // The game refuses the same content before it indexes anything.
    const Outcome play = runProgram("--headless --driver --content-dir '" + content.string() + "' --data-dir '" +
                                    (work_ / "data").string() + "'",
                                "{\"cmd\":\"quit\"}\n", work_);
    expectClean(play, row.says);
    EXPECT_EQ(play.code, 1) << row.says << "\n" << play.out;
  }
}

TEST_F(HostileInput, SolveRefusesBadLevelFiles) {
  struct Row {
    const char* name;
    std::string text;  // empty: a directory of that name
    const char* says;
  };
  // The goal in the first row is 2^64 - 1, which must be refused and not cut down to 32 bits. The
  // names differ from row to row, so the files can share work_ without cleaning between rows.
  const std::vector<Row> rows = {
      {"huge-goal.json", R"({"tubeDatas": [[0]], "empetyTubeCount": 1, "tubeToComplete": 18446744073709551615})",
       "tubeToComplete: integer 18446744073709551615 does not fit in 32 bits"},
      {"twice.json", R"({"tubeDatas": [[0]], "empetyTubeCount": 1, "tubeToComplete": 0, "tubeToComplete": 1})",
       "tubeToComplete: key appears more than once"},
      {"empties.json", R"({"tubeDatas": [[0, 0, 0, 0]], "empetyTubeCount": 2147483647, "tubeToComplete": 0})",
       "empetyTubeCount must be at most 16"},
      {"folder.json", "", "not a regular file"},
      {"nested.json", deep(100000), "expected an object"},
  };
  for (const Row& row : rows) {
    const fs::path file = work_ / row.name;
    if (row.text.empty())
      fs::create_directory(file);
    else
      writeFile(file, row.text);
    const Outcome r = runProgram("--solve '" + file.string() + "'", "", work_);
    expectClean(r, row.name);
    EXPECT_EQ(r.code, 1) << row.name;
    EXPECT_NE(r.out.find(row.says), std::string::npos) << row.name << "\n" << r.out;
  }
}

// A file that opens but cannot be read (a failing disk's EIO; /proc/self/mem refuses a read at its
// start the same way) is the clear error naming the file, as other broken content is, and never an
// exception out of the stream buffer.
TEST_F(HostileInput, AContentFileThatCannotBeReadIsNamed) {
  {
    // Two messages are expected: one from reading the file, with the system's reason, and one from
    // the solve command saying what it could not do.
    const Outcome r = runProgram("--solve /proc/self/mem", "", work_);
    expectClean(r, "--solve /proc/self/mem");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("/proc/self/mem: cannot read file (Input/output error)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cannot solve /proc/self/mem: the level file cannot be read"), std::string::npos) << r.out;
  }
  struct Row {
    const char* file;  // in the content folder, replaced by a link to /proc/self/mem
    const char* run;   // the command line after the content folder
  };
  // palette.json appears under three commands because checking, solving and playing must each
  // report it.
  const Row rows[] = {
      {"palette.json", "--check-content"},
      {"palette.json", "--solve levels:0"},
      {"items.json", "--check-content"},
      {"analytics.json", "--check-content"},
      {"levels/daily.json", "--check-content"},
      {"levels/lucky.json", "--solve lucky:3"},
      {"palette.json", "--headless --driver"},
      {"analytics.json", "--headless --driver"},
  };
  for (const Row& row : rows) {
    const std::string name = std::string(row.file) + " under " + row.run;
    fs::remove_all(work_ / "content");
    const fs::path content = contentCopy();
    // The copied file has to go first, since create_symlink fails on an existing name. /proc/self
    // means whichever process opens it, so the program meets its own memory file through the link.
    fs::remove(content / row.file);
    fs::create_symlink("/proc/self/mem", content / row.file);
    const Outcome r = runProgram(std::string(row.run) + " --content-dir '" + content.string() + "' --data-dir '" +
                                     (work_ / "data").string() + "'",
                                 "{\"cmd\":\"quit\"}\n", work_);
    expectClean(r, name);
    EXPECT_EQ(r.code, 1) << name << "\n" << r.out;
    // The message must name the path inside the content folder, not the target of the link.
    EXPECT_NE(r.out.find((content / row.file).string() + ": cannot read file (Input/output error)"), std::string::npos)
        << name << "\n" << r.out;
  }
}

TEST_F(HostileInput, EveryBadDriverLineGetsAnErrorReplyAndTheDriverGoesOn) {
  struct Row {
    const char* name;
    std::string line;
    const char* says;
  };
  // The expected texts carry backslashes before their quotes because the error is itself a text
  // inside a JSON reply. The numbers lie just past a range: 1e999 is above the double maximum of
  // about 1.8e308, 1e39 is above the float maximum of about 3.4e38, and 18446744073709551615 is
  // 2^64 - 1, too large for a signed 64-bit integer. In "\xc3\x28" the first byte opens a two-byte
  // character that the second does not continue.
  const std::vector<Row> rows = {
      {"a byte that is not UTF-8", "\xff", "bad JSON"},
      {"a text that is not UTF-8", "{\"cmd\":\"\xc3\x28\"}", "bad JSON"},
      {"a number beyond the double range", R"({"cmd":"frames","dt":1e999})", "bad JSON"},
      {"deep nesting", "{\"cmd\":" + deep(100000) + "}", "missing \\\"cmd\\\""},
      {"an argument nested 200,000 deep", "{\"cmd\":\"tap\",\"tube\":" + deep(200000) + "}",
       "\\\"tube\\\" must be an integer"},
      {"remote values nested 200,000 deep", "{\"cmd\":\"remoteConfig\",\"values\":" + deep(200000) + "}",
       "\\\"values\\\" must be an object"},
      {"a remote value nested 200,000 deep", "{\"cmd\":\"remoteConfig\",\"values\":{\"a\":" + deep(200000) + "}}",
       "\\\"a\\\" must be a number, a text or true/false, not array"},
      {"an int beyond 64 bits", R"({"cmd":"setPref","key":"Gold","int":18446744073709551615})",
       "for \\\"Gold\\\" must be a 32-bit integer"},
      {"a float beyond 32 bits", R"({"cmd":"setPref","key":"Speed","float":1e39})",
       "for \\\"Speed\\\" must be a number within the 32-bit float range"},
      {"not an object", "[1,2,3]", "a command is a JSON object"},
  };
  for (const Row& row : rows) {
    const fs::path data = work_ / "data";
    // The folder is removed and not made again, so the prefs.json found at the end also shows that
    // the program creates its own data folder.
    fs::remove_all(data);
    const Outcome r = runProgram("--headless --driver --data-dir '" + data.string() + "'",
                             row.line + "\n{\"cmd\":\"prefs\"}\n{\"cmd\":\"quit\"}\n", work_);
    expectClean(r, row.name);
    EXPECT_EQ(r.code, 0) << row.name << "\n" << r.out;
    // Cuts out the first refusal up to its line end, so the expected text must stand in that reply
    // and not somewhere in the log. The prefs command sent after the bad line then shows that the
    // driver still answers.
    const std::size_t reply = r.out.find("{\"ok\":false");
    ASSERT_NE(reply, std::string::npos) << row.name << "\n" << r.out;
    const std::string first = r.out.substr(reply, r.out.find('\n', reply) - reply);
    EXPECT_NE(first.find(row.says), std::string::npos) << row.name << "\n" << first;
    EXPECT_NE(r.out.find("{\"ok\":true,\"prefs\""), std::string::npos) << row.name << ": the next line is answered";
    EXPECT_TRUE(fs::is_regular_file(data / "prefs.json")) << row.name << ": saved at quit";
  }
}

// A record that equips an item the catalogue lacks (or one of another kind) plays with the default
// item, said in one error line naming the id, and not again at the next level: the record is mended
// in memory. It used to draw invisible tubes, or a white background with "image  not loaded".
TEST_F(HostileInput, AnUnknownEquippedItemFallsBackToTheDefaultWithOneLine) {
  struct Row {
    const char* field;
    int id;
    const char* says;
  };
  // Both kinds of wrong id are covered for both fields. 999 and 9999 are in no catalogue entry,
  // while 101 and 1 exist but are each other's kind: 101 is the default background and 1 the
  // default tube skin.
  const Row rows[] = {
      {"currentEquipTubeID", 999, "equips tube skin 999, which the item catalogue does not have"},
      {"currentEquipTubeID", 101, "equips tube skin 101, which is not a tube skin"},
      {"currentEquipBGID", 9999, "equips background 9999, which the item catalogue does not have"},
      {"currentEquipBGID", 1, "equips background 1, which is not a background"},
  };
  for (const Row& row : rows) {
    const std::string name = std::string(row.field) + " " + std::to_string(row.id);
    const fs::path data = work_ / "data";
    fs::remove_all(data);
    // The record is a text inside the command's JSON, so its quotes are sent escaped. For the
    // first row the stored text becomes
    // {"bestLevel":3,"isTutorial":false,"currentEquipTubeID":999}.
    const std::string record = "{\\\"bestLevel\\\":3,\\\"isTutorial\\\":false,\\\"" + std::string(row.field) +
                               "\\\":" + std::to_string(row.id) + "}";
    // The preference is set while the game runs, so relaunch is needed to start with it. The
    // reload then loads the level a second time, which would bring a second error line if the
    // record had not been mended.
    const Outcome r = runProgram(
        "--headless --driver --data-dir '" + data.string() + "'",
        "{\"cmd\":\"setPref\",\"key\":\"PlayerData\",\"text\":\"" + record + "\"}\n"
        "{\"cmd\":\"relaunch\"}\n{\"cmd\":\"frames\",\"n\":60}\n{\"cmd\":\"reload\"}\n{\"cmd\":\"frames\",\"n\":60}\n"
        "{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n",
        work_);
    expectClean(r, name);
    EXPECT_EQ(r.code, 0) << name << "\n" << r.out;
    // Counts the error lines over both loads, so 1 means said at the first and silent at the
    // second.
    std::size_t said = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("[error] ", 0) == 0 && line.find("The player record equips") != std::string::npos) {
        ++said;
        EXPECT_NE(line.find(row.says), std::string::npos) << name << "\n" << line;
      }
    EXPECT_EQ(said, 1u) << name << "\n" << r.out;
    EXPECT_EQ(r.out.find("not loaded"), std::string::npos) << name << "\n" << r.out;
    // The last state reply is taken, from its start to its line end. Both defaults are checked in
    // every row, as the field a row does not set must come out as its default too.
    const std::size_t state = r.out.rfind("{\"ok\":true,\"state\"");
    ASSERT_NE(state, std::string::npos) << name;
    const std::string reply = r.out.substr(state, r.out.find('\n', state) - state);
    // The closing brace is part of the search so that a skin such as 10 or 101 does not pass for
    // 1.
    EXPECT_NE(reply.find("\"skin\":1}"), std::string::npos) << name;
    EXPECT_NE(reply.find("\"background\":101"), std::string::npos) << name;
  }
}

TEST_F(HostileInput, StoredCountsBeyondTheBoardAreClampedAtLaunch) {
  const fs::path data = work_ / "data";
  // The undo count is the lowest 32-bit integer and the tube count is far above what the board
  // takes. The raw strings send the backslashes as written, which keeps the record a text inside
  // the command.
  const std::string setUp =
      R"({"cmd":"setPref","key":"PlayerData","text":"{\"bestLevel\":3,\"isTutorial\":false,\"undoChance\":-2147483648}"})"
      "\n"
      R"({"cmd":"setPref","key":"ExtraTubeCount3","int":100000})"
      "\n";
  // The undo command comes after the relaunch, so it runs with the stored counts already read.
  const Outcome r = runProgram("--headless --driver --data-dir '" + data.string() + "'",
                           setUp + "{\"cmd\":\"relaunch\"}\n{\"cmd\":\"frames\",\"n\":120}\n{\"cmd\":\"undo\"}\n"
                                   "{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n",
                           work_);
  expectClean(r, "stored counts");
  EXPECT_EQ(r.code, 0) << r.out;
  // The two counts are reported differently: 100000 is brought down to the upper bound, 5, and the
  // message says so, while the negative undo count is named as a bad record field. Neither may
  // stop the launch, hence code 0.
  EXPECT_NE(r.out.find("stored ExtraTubeCount3 100000 is outside 0 to 5; playing with 5"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("record field \"undoChance\" must be a count"), std::string::npos) << r.out;
}

}  // namespace
