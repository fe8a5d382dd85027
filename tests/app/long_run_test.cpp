// A bot may drive the game headless for hours: what the run keeps in memory to be read back (log lines,
// analytics events, the recording sound player's journal) is a window of the newest entries, and the
// driver's replies say how many older ones were let go.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/driver.h"
#include "engine/core/log.h"
#include "engine/platform/sound_player.h"
#include "harness.h"
#include "services/analytics.h"

namespace {

using testing_support::Game;

// Fills bounded histories past their limits and checks that the oldest entries go first and are
// counted. One test runs the same steps on the log, the analytics recorder and the sound recorder
// through a table of callbacks; the other reads the counts from the driver's replies. The log is
// shared by the whole process, so it is cleared before counting, whereas the first test's two
// recorders are its own locals. Their callbacks capture them by reference and must not outlive
// them.
struct Window {
  const char* name;
  std::size_t limit;
  std::function<void()> reset;
  std::function<void(int)> add;  // the entry numbered n
  std::function<std::size_t()> size, dropped;
  // These read the front and back entries, so the window must not be empty when they are called.
  std::function<std::string()> oldest, newest;
};

TEST(LongRun, EachKeptWindowHoldsTheNewestEntriesAndCountsTheRest) {
  services::RecordingAnalytics analytics;
  engine::RecordingSoundPlayer sound;
  const Window windows[] = {
      {"log", engine::Log::kKeptLines, [] { engine::Log::clear(); },
       [](int n) { engine::Log::info("line " + std::to_string(n)); }, [] { return engine::Log::lines().size(); },
       [] { return engine::Log::dropped(); }, [] { return engine::Log::lines().front().text; },
       [] { return engine::Log::lines().back().text; }},
      {"events", services::RecordingAnalytics::kKeptEvents, [&] { analytics.clear(); },
       [&](int n) { analytics.logEvent("line " + std::to_string(n)); }, [&] { return analytics.events().size(); },
       [&] { return analytics.dropped(); }, [&] { return std::string(analytics.events().front().name); },
       [&] { return std::string(analytics.events().back().name); }},
      {"sound", engine::RecordingSoundPlayer::kKeptRequests, [&] { sound.clear(); },
       [&](int n) { sound.playEffect("line " + std::to_string(n), 1, false); }, [&] { return sound.journal().size(); },
       [&] { return sound.dropped(); }, [&] { return sound.journal().front().clip; },
       [&] { return sound.journal().back().clip; }},
  };
  // Keeps the many thousands of test lines from being echoed.
  engine::Log::setEcho(false);
  for (const Window& w : windows) {
    w.reset();
    const int total = static_cast<int>(w.limit) + 5;
    // Fills the window exactly to its limit, where nothing may be dropped yet.
    for (int n = 0; n < static_cast<int>(w.limit); ++n) w.add(n);
    EXPECT_EQ(w.size(), w.limit) << w.name;
    EXPECT_EQ(w.dropped(), 0u) << w.name;
    for (int n = static_cast<int>(w.limit); n < total; ++n) w.add(n);
    EXPECT_EQ(w.size(), w.limit) << w.name;
    EXPECT_EQ(w.dropped(), 5u) << w.name;
    EXPECT_EQ(w.oldest(), "line 5") << w.name;
    EXPECT_EQ(w.newest(), "line " + std::to_string(total - 1)) << w.name;
    w.reset();
    EXPECT_EQ(w.size(), 0u) << w.name;
    // A reset must clear the dropped count along with the entries.
    EXPECT_EQ(w.dropped(), 0u) << w.name;
  }
  EXPECT_GE(engine::Log::kKeptLines, 10000u);
}

TEST(LongRun, TheDriverSaysHowManyOlderEventsAndLinesWereLetGo) {
  Game g;
  g.launch();
  app::Driver driver(g.app());
  const std::size_t events = g.app().analytics().events().size();
  // The launch has logged events of its own, so they are subtracted to end exactly 3 over the
  // limit. With a limit of 1000 and 10 events present, 993 are added, making 1003.
  for (std::size_t n = 0; n < services::RecordingAnalytics::kKeptEvents - events + 3; ++n)
    g.app().analytics().logEvent("Filler");
  engine::Log::clear();
  // The log was just emptied, so here the limit plus 7 needs no subtraction.
  for (std::size_t n = 0; n < engine::Log::kKeptLines + 7; ++n) engine::Log::info("filler");

  const auto e = driver.handle(R"({"cmd":"events"})");
  EXPECT_EQ(e["events"].size(), services::RecordingAnalytics::kKeptEvents);
  EXPECT_EQ(e["dropped"], 3);
  const auto l = driver.handle(R"({"cmd":"log"})");
  EXPECT_EQ(l["log"].size(), engine::Log::kKeptLines);
  // Exactly 7 also means that neither command added a log line before the log was read.
  EXPECT_EQ(l["dropped"], 7);
  // Leaves the shared log empty for whatever test runs next.
  engine::Log::clear();
}

}  // namespace
