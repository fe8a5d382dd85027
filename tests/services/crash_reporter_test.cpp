// Crash reports: a child process with the handler installed dies the way it would have, and leaves a
// report with the keys set so far.
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "services/crash_reporter.h"

namespace fs = std::filesystem;
using namespace services;

namespace {

// Gives a test an empty report directory named after the process. Anything left there by an
// earlier process with the same number is removed first, as the tests count the files they find.
class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("colorpour-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<fs::path> reports() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind("crash-", 0) == 0 && e.path().extension() == ".txt") out.push_back(e.path());
    return out;
  }
  fs::path dir;
};

// An exception that leaves a function which promised none.
void throwingStep() { throw std::runtime_error("the board fell over"); }
// Because of noexcept the exception cannot reach a caller; the runtime calls std::terminate while
// it is still the current exception, which is how its text can get into the report.
void noexceptThrow() noexcept { throwingStep(); }

// Runs in the child process of the death test, so the handler and the keys set here do not touch
// the parent.
[[noreturn]] void crashIn(const fs::path& dir, int how) {
  installCrashHandler(dir);
  CrashReporter& keys = CrashReporter::current();
  keys.setCustomKey("current_screen", "Level");
  keys.setCustomKey("playing_time", "12.5 sec");
  keys.setCustomKey("current_screen", "StartScreen");  // set again: the new value, in place
  switch (how) {
    // Address 8 lies in the unmapped first page, so the write raises SIGSEGV; volatile keeps the
    // compiler from dropping the store.
    case 0: *reinterpret_cast<volatile int*>(uintptr_t{8}) = 1; break;
    case 1: std::raise(SIGFPE); break;
    case 2: std::abort();
    case 3: noexceptThrow(); break;
  }
  // Reached if nothing above killed the process. The normal exit then fails the KilledBySignal
  // check.
  std::_Exit(0);
}

TEST_F(CrashTest, EachWayOfDyingLeavesAReportWithTheKeysAndKeepsItsSignal) {
  // The fast style forks without starting the test program again, so the child writes to the
  // directory the parent looks in. A restarted child would run SetUp under its own process number
  // and use another one.
  GTEST_FLAG_SET(death_test_style, "fast");
  struct Row {
    int how;
    int signal;
    const char* cause;
  };
  for (const Row& r : {Row{0, SIGSEGV, "cause: SIGSEGV"}, Row{1, SIGFPE, "cause: SIGFPE"}, Row{2, SIGABRT, "cause: SIGABRT"},
                       Row{3, SIGABRT, "cause: std::terminate\ndetail: uncaught exception: the board fell over"}}) {
    SCOPED_TRACE(r.cause);
    // Reports of the previous row are removed, so that exactly one file can be expected after this
    // row's crash.
    for (const auto& p : reports()) fs::remove(p);
    EXPECT_EXIT(crashIn(dir, r.how), ::testing::KilledBySignal(r.signal), "");
    const auto found = reports();
    ASSERT_EQ(found.size(), 1u);
    const std::string name = found[0].filename().string();
    EXPECT_EQ(name.size(), std::string("crash-YYYYMMDD-HHMMSS.txt").size()) << name;
    EXPECT_EQ(fs::status(found[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(found[0]);
    std::stringstream text;
    text << in.rdbuf();
    const std::string t = text.str();
    EXPECT_NE(t.find(r.cause), std::string::npos) << t;
    // current_screen was set first and again last, yet it stands before playing_time: a new value
    // takes over the old position.
    EXPECT_NE(t.find("custom keys:\ncurrent_screen: StartScreen\nplaying_time: 12.5 sec\n"), std::string::npos) << t;
    EXPECT_NE(t.find("backtrace:\n"), std::string::npos);
    EXPECT_GT(t.size(), t.find("backtrace:\n") + 12) << "the backtrace has frames";
  }
}

TEST_F(CrashTest, TheNewestReportIsToldOnceAndALaterOneAgain) {
  EXPECT_FALSE(takeNewCrashReport(dir));
  // The newer name is written first and the older one second, so going by the order of writing
  // would pick the wrong file. notes.txt must not count as a report.
  std::ofstream(dir / "crash-20261224-093000.txt") << "x";
  std::ofstream(dir / "crash-20261223-080000.txt") << "x";
  std::ofstream(dir / "notes.txt") << "x";
  EXPECT_EQ(takeNewCrashReport(dir), dir / "crash-20261224-093000.txt");
  EXPECT_FALSE(takeNewCrashReport(dir));
  // A second report from the same second carries a suffix. Comparing whole file names would put it
  // before the first, since '-' sorts before '.', but it has to count as the newer one.
  std::ofstream(dir / "crash-20261224-093000-2.txt") << "x";
  EXPECT_EQ(takeNewCrashReport(dir), dir / "crash-20261224-093000-2.txt");
  EXPECT_FALSE(takeNewCrashReport(dir));
}

TEST(MemoryFigures, ReservedHoldsWhatIsAllocated) {
  const MemoryFigures m = memoryFigures();
  EXPECT_GT(m.reserved, 0u);
  EXPECT_LE(m.allocated, m.reserved);
}

}  // namespace
