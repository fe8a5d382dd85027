// The player's files are the player's alone: every folder the game makes is 0700 and every file it writes
// 0600 from the first launch, whatever the umask; a folder that already exists is left as it is.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/window_place.h"
#include "engine/core/log.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/private_files.h"
#include "services/crash_reporter.h"
#include "services/desktop_notifications.h"
#include "services/local_analytics.h"
#include "services/main_loop.h"

namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A runner that starts nothing and finds nothing, so reminders are only kept in the schedule file.
struct NoDesktop : services::CommandRunner {
  int run(const std::vector<std::string>&) override { return -1; }
  std::string find(std::string_view) const override { return {}; }
  bool hasUserServiceManager() const override { return false; }
};

struct Writer {
  const char* file;  // what it writes in the data folder
  std::function<void(const fs::path& dataDir)> write;
};

const Writer kWriters[] = {
    {"prefs.json",
     [](const fs::path& dir) {
       engine::PreferenceStore store(dir / "prefs.json");
       store.setInt("GameMode", 0);
       ASSERT_TRUE(store.save());
     }},
    {"prefs.json",  // the same from the writer thread
     [](const fs::path& dir) {
       engine::PreferenceStore store(dir / "prefs.json");
       store.setInt("GameMode", 0);
       store.saveInBackground();
       store.waitForSaves();
     }},
    {app::kWindowPlaceFile, [](const fs::path& dir) { ASSERT_TRUE(app::saveWindowPlace(dir, {10, 20, 540, 960})); }},
    {"crash-reports.seen",
     [](const fs::path& dir) {
       ASSERT_EQ(engine::makePrivateDirectories(dir), 0);
       std::ofstream(dir / "crash-20261224-093000.txt") << "report";
       ::chmod((dir / "crash-20261224-093000.txt").c_str(), 0600);
       ASSERT_TRUE(services::takeNewCrashReport(dir));
     }},
    {services::LocalAnalytics::kEventsFile,
     [](const fs::path& dir) {
       services::LocalAnalytics analytics(dir, [] { return int64_t{0}; });
       analytics.logEvent("Level_Start");
       analytics.flush();
     }},
    {services::LocalAnalytics::kUserPropertiesFile,
     [](const fs::path& dir) {
       services::LocalAnalytics analytics(dir, [] { return int64_t{0}; });
       analytics.setUserProperty("level", "3");
       analytics.flush();
     }},
    {services::DesktopNotifications::kScheduleFile,
     [](const fs::path& dir) {
       services::MainLoopQueue queue;
       services::DesktopNotifications reminders(queue, dir, COLORPOUR_TEST_CONTENT "/images", std::make_unique<NoDesktop>());
       reminders.sendNotification({"title", "text", "", "logo", 0}, "channel_id");
       reminders.wait();
     }},
};

class PrivateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("colorpour-private-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    engine::Log::setEcho(false);
    oldMask = ::umask(0);  // the widest: nothing but the game's own modes narrows what it makes
  }
  void TearDown() override {
    ::umask(oldMask);
    fs::remove_all(root);
  }
  fs::path root;
  mode_t oldMask = 0;
};

TEST_F(PrivateFilesTest, FoldersTheGameMakesAndFilesItWritesAreTheOwnersOnly) {
  int n = 0;
  for (const Writer& w : kWriters) {
    const fs::path made = root / ("case" + std::to_string(n++)), dataDir = made / "share" / "colorpour";
    w.write(dataDir);
    for (const fs::path& folder : {made, made / "share", dataDir}) EXPECT_EQ(modeOf(folder), 0700u) << w.file << ": " << folder;
    ASSERT_TRUE(fs::exists(dataDir / w.file)) << w.file;
    for (const auto& e : fs::directory_iterator(dataDir)) {
      if (e.path().filename().string().rfind("crash-2", 0) == 0) continue;  // the test's own
      EXPECT_EQ(modeOf(e.path()), 0600u) << w.file << " wrote " << e.path().filename();
    }
  }
}

TEST_F(PrivateFilesTest, AFolderThatExistsIsLeftAsItIsAndAnOlderWideFileIsNarrowed) {
  int n = 0;
  for (const Writer& w : kWriters) {
    const fs::path dataDir = root / ("named" + std::to_string(n++));
    fs::create_directories(dataDir);
    ::chmod(dataDir.c_str(), 0755);
    std::ofstream(dataDir / w.file) << "";  // left by an older version, readable by all
    ::chmod((dataDir / w.file).c_str(), 0644);
    w.write(dataDir);
    EXPECT_EQ(modeOf(dataDir), 0755u) << w.file;
    EXPECT_EQ(modeOf(dataDir / w.file), 0600u) << w.file;
  }
}

TEST_F(PrivateFilesTest, TheCrashHandlerMakesTheDataFolderPrivate) {
  const fs::path dataDir = root / "fresh" / "colorpour";
  services::installCrashHandler(dataDir);
  EXPECT_EQ(modeOf(root / "fresh"), 0700u);
  EXPECT_EQ(modeOf(dataDir), 0700u);
}

}  // namespace
