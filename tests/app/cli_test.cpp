// The command line as a user meets it: help, version, mistakes, and broken content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

// What one run of the game's binary left behind: its exit code, and stdout and stderr merged in
// one text, so a test can search for a message without knowing which stream carried it.
struct Result {
  int code;
  std::string out;
};

// Runs the binary through the shell and waits for it to end. Since the shell parses `args`,
// callers may put quoted paths and a `<` redirection in it, and must quote paths themselves. `env`
// goes in front as an assignment for this command only: "LD_DEBUG=libs" with "--version" becomes
// `LD_DEBUG=libs <binary> --version 2>&1`.
Result run(const std::string& args, const std::string& env = {}) {
  const std::string cmd = env + " " + std::string(COLORPOUR_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose waits for the command and returns its wait status, not its exit code. The loop above
  // has read to the end of the output by then, so the command cannot be stuck on a full pipe.
  const int status = pclose(p);
  // -1 stands for a command that did not exit normally; no test expects it, so it fails the
  // comparisons with 0, 1 and 2.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CommandLine, HelpAndVersionTellTheTruth) {
  const Result help = run("--help");
  EXPECT_EQ(help.code, 0);
  for (const char* opt : {"--data-dir", "--seed", "--headless", "--driver", "--screenshot", "--check-content", "--solve",
                          "--time-frames", "--script", "--play"})
    EXPECT_NE(help.out.find(opt), std::string::npos) << opt;
  const Result version = run("--version");
  EXPECT_EQ(version.code, 0);
  // Searching backwards from position 0 can match at the very start only, so this is a prefix
  // test.
  EXPECT_EQ(version.out.rfind("colorpour ", 0), 0u);
}

// --play starts on the board of a level code; a refused code is named on stderr and the game starts as usual.
TEST(CommandLine, PlayStartsOnTheBoardOfALevelCodeOrSaysWhyNot) {
  // The process id keeps test processes running side by side out of each other's directories;
  // clearing it first drops what an earlier process with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("colorpour-cli-play-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The unnamed stream closes at the end of this statement, so the commands are on disk before the
  // game reads them. No "quit" is sent: the end of the input has to end the game, with code 0.
  std::ofstream(dir / "in.txt") << "{\"cmd\":\"frames\",\"n\":60}\n{\"cmd\":\"state\"}\n{\"cmd\":\"levelCode\"}\n";
  const std::string tail = " --headless --driver --data-dir '" + (dir / "data").string() + "' < '" + (dir / "in.txt").string() + "'";
  // The code of a shipped fever level (11 tubes), in lower case.
  const Result good = run("--play gekty9ihqm9kkbdleubh55sp" + tail);
  EXPECT_EQ(good.code, 0);
  EXPECT_NE(good.out.find(R"("mode":"Custom")"), std::string::npos) << good.out.substr(0, 400);
  EXPECT_NE(good.out.find(R"("code":"GEKTY9IHQM9KKBDLEUBH55SP")"), std::string::npos);
  // The first code is the good one with its last letter changed from P to Q, so its characters are
  // all acceptable and only the check of the whole can refuse it. The second fails on a character,
  // whose place is counted from 1.
  for (const auto& [code, why] : {std::pair{"GEKTY9IHQM9KKBDLEUBH55SQ", "does not check out"},
                                  std::pair{"a.b", "letters and digits only: '.' at character 2"}}) {
    const Result bad = run(std::string("--play ") + code + tail);
    // A refused code is no usage mistake: the game still runs through its commands and exits with
    // 0.
    EXPECT_EQ(bad.code, 0) << code;
    EXPECT_NE(bad.out.find("level code refused: "), std::string::npos) << code << ": " << bad.out.substr(0, 600);
    EXPECT_NE(bad.out.find(why), std::string::npos) << code;
    EXPECT_EQ(bad.out.find(R"("mode":"Custom")"), std::string::npos) << code;
  }
  fs::remove_all(dir);
}

// GLFW, EGL, OpenGL ES and OpenAL, and the X11 and ALSA libraries beneath them, are opened by the
// first call that needs them: the offline commands and a headless game never load them; drawing does.
TEST(CommandLine, OnlyDrawingOrSoundLoadsTheWindowGlAndSoundLibraries) {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-cli-libs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "frame.txt") << "{\"cmd\":\"frames\",\"n\":1}\n{\"cmd\":\"quit\"}\n";
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";
  const char* libraries[] = {"libglfw.so", "libEGL.so", "libGLESv2.so", "libopenal.so", "libX11.so", "libasound.so"};
  // The system's loader names every library it looks for ("find library=libc.so.6").
  auto loaded = [](const Result& r, const char* library) {
    // Matches the start of the file name, so "libc.so" also finds "libc.so.6" whatever the version
    // suffix.
    return r.out.find(std::string("find library=") + library) != std::string::npos;
  };
  for (const std::string& args : {std::string("--version"), std::string("--solve levels:3"), std::string("--check-content"),
                                 "--headless --driver" + data + " < '" + (dir / "frame.txt").string() + "'"}) {
    const Result r = run(args, "LD_DEBUG=libs");
    // Shows at most the last 2000 characters. The min keeps the subtraction from wrapping below
    // zero: an output of 500 characters starts at 500 - 500 = 0.
    EXPECT_EQ(r.code, 0) << args << ": " << r.out.substr(r.out.size() - std::min<std::size_t>(r.out.size(), 2000));
    // Guards the checks below: if the loader printed nothing, every "not loaded" would hold
    // without proving anything.
    ASSERT_TRUE(loaded(r, "libc.so")) << "the loader did not report: " << r.out.substr(0, 500);
    for (const char* library : libraries) EXPECT_FALSE(loaded(r, library)) << args << " loads " << library;
  }
  const Result shot = run("--screenshot '" + (dir / "shot.png").string() + "' --frames 1" + data, "LD_DEBUG=libs");
  // A machine that cannot draw fails the screenshot, and then there is nothing to check. Where it
  // succeeds, these lines show that the search does find a graphics library once one is loaded.
  if (shot.code == 0) {
    EXPECT_TRUE(loaded(shot, "libEGL.so"));
    EXPECT_TRUE(loaded(shot, "libGLESv2.so"));
  }
  fs::remove_all(dir);
}

TEST(CommandLine, MistakesExitWithCodeTwoAndSayWhy) {
  struct Row {
    const char* args;
    const char* says;
  };
  // Near pairs pin down which complaint is made: "--frames 0" must be told about its number,
  // "--frames 5" about the missing --screenshot.
  for (Row r : {Row{"--bogus", "unknown option '--bogus'"}, Row{"--seed abc", "--seed needs a whole number"},
                Row{"--seed -1", "--seed needs a whole number"}, Row{"--data-dir", "--data-dir needs a value"},
                Row{"--frames 0", "--frames needs a whole number"}, Row{"--frames 5", "--frames needs --screenshot"},
                Row{"--driver", "--driver needs --headless"}, Row{"--play", "--play needs a value"},
                Row{"--time-frames 0", "--time-frames needs a whole number"},
                Row{"--headless --time-frames 5", "--time-frames needs a window"},
                Row{"--screenshot x.png --script s.txt", "--script needs a window"}}) {
    const Result res = run(r.args);
    // Code 2 is kept for a wrong command line; the tests below expect 1 when the options are fine
    // but the content or a file is not.
    EXPECT_EQ(res.code, 2) << r.args;
    EXPECT_NE(res.out.find(r.says), std::string::npos) << r.args << ": " << res.out;
  }
}

TEST(CommandLine, BrokenContentIsNamedByFileAndEntryAndStopsTheGame) {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-cli-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  // The test spoils a copy, so the content shared with other tests stays as it is.
  fs::copy(COLORPOUR_TEST_CONTENT, dir, fs::copy_options::recursive);
  {
    // Replaces the whole file with one level whose single tube holds five layers. The block closes
    // the stream, so the text is written before the check reads it.
    std::ofstream f(dir / "levels" / "daily.json");
    f << R"({"levels": [{"tubeDatas": [[0, 1, 2, 3, 4]], "empetyTubeCount": 1, "tubeToComplete": 0}]})";
  }
  const Result check = run("--check-content --content-dir '" + dir.string() + "'");
  EXPECT_EQ(check.code, 1);
  EXPECT_NE(check.out.find("daily.json: levels[0].tubeDatas[0]"), std::string::npos) << check.out;
  // With /dev/null as input the driver meets the end of its commands at once, so the run cannot
  // hang waiting for one.
  const Result play = run("--headless --driver --content-dir '" + dir.string() + "' --data-dir '" + (dir / "data").string() + "' < /dev/null");
  EXPECT_EQ(play.code, 1);
  EXPECT_NE(play.out.find("daily.json"), std::string::npos) << play.out;
  EXPECT_FALSE(fs::exists(dir / "data" / "prefs.json"));  // nothing written by a game that did not start
  fs::remove_all(dir);
}

TEST(CommandLine, TheContentCheckNamesAnItemWhosePourEffectOrShaderIsUnknown) {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-cli-items-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(COLORPOUR_TEST_CONTENT, dir, fs::copy_options::recursive);
  std::string items;
  {
    std::ifstream in(dir / "items.json");
    items.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces the first occurrence only. The assertion makes sure the text was there; when it fails
  // it leaves this lambda, not the test, and the test is marked failed.
  const auto swap = [&items](const std::string& from, const std::string& to) {
    const std::size_t at = items.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    items.replace(at, from.size(), to);
  };
  swap(R"("pourParticle": "pour_bubbles")", R"("pourParticle": "pour_fountain")");  // the first is Flask's
  swap(R"("shader": "shaders/liquid")", R"("shader": "shaders/syrup")");             // Classic's
  std::ofstream(dir / "items.json", std::ios::trunc) << items;
  const Result check = run("--check-content --content-dir '" + dir.string() + "'");
  EXPECT_EQ(check.code, 1);
  // Both mistakes must appear in the output of one run, so the check may not stop at the first.
  // The index in brackets counts from 0.
  EXPECT_NE(check.out.find(R"(items.json: items[2].pourParticle: item 3 (Flask): no pour effect named "pour_fountain")"),
            std::string::npos) << check.out;
  EXPECT_NE(check.out.find(R"(items.json: items[0].shader: item 1 (Classic): shader "shaders/syrup" not found)"),
            std::string::npos) << check.out;
  fs::remove_all(dir);
}

// Needs a display (run under xvfb-run -a); skipped without one.
TEST(CommandLine, AWindowedRunPlaysItsScriptAndTellsItsFrameTimes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const fs::path dir = fs::temp_directory_path() / ("colorpour-cli-window-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << R"({"cmd":"frames","n":20})" "\n"
                                       R"({"cmd":"click","control":"NoSuchButton"})" "\n"
                                       R"({"cmd":"frames","n":5})" "\n"
                                       R"({"cmd":"quit"})" "\n";
  const std::string common = "--data-dir '" + (dir / "data").string() + "' --seed 7 ";
  // The 1000 frames asked for are more than the script lasts: 20 + 5 frames pass before "quit",
  // hence the range "2 to 25" below. The first frame has a line of its own and is left out of the
  // range.
  const Result scripted = run(common + "--script '" + (dir / "script.txt").string() + "' --time-frames 1000");
  EXPECT_EQ(scripted.code, 0) << scripted.out;
  EXPECT_NE(scripted.out.find("first frame shown: "), std::string::npos) << scripted.out;
  EXPECT_NE(scripted.out.find("script line 2: no control named \"NoSuchButton\""), std::string::npos) << scripted.out;
  EXPECT_NE(scripted.out.find("frames 2 to 25: slowest "), std::string::npos) << scripted.out;  // "quit" ends the run
  // Without a script the count itself ends the run, after frame 3.
  const Result counted = run(common + "--time-frames 3");
  EXPECT_EQ(counted.code, 0) << counted.out;
  EXPECT_NE(counted.out.find("frames 2 to 3: slowest "), std::string::npos) << counted.out;
  const Result missing = run(common + "--script '" + (dir / "none.txt").string() + "'");
  // The option is well formed and only its file is missing, so the code is 1, not 2.
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("cannot read the script"), std::string::npos) << missing.out;
  fs::remove_all(dir);
}

}  // namespace
