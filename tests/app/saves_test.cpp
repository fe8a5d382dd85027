// What the player has been shown as done is on disk: the game writes what changed while it runs (at
// most twice a second, progress at once), a failed save is told once on screen and tried again at the
// next change, and only one copy of the game uses a data folder at a time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/data_paths.h"
#include "engine/platform/preference_store.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/shell/save_notice.h"
#include "harness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::Game;

// The store as a new process would read it from disk.
struct OnDisk {
  explicit OnDisk(Game& g) : store((g.app().waitForSaves(), g.dataDir() / engine::kPreferenceFileName)) {}
  json player() const {
    const std::string text = store.getString("PlayerData");
    return text.empty() ? json() : json::parse(text);
  }
  engine::PreferenceStore store;
};

engine::Toggle* toggle(Game& g, const char* name) {
  for (auto& o : g.world().objects())
    if (o->name() == name && !o->destroyPending())
      if (auto* t = o->getComponent<engine::Toggle>()) return t;
  return nullptr;
}

// The first tutorial level is won by tapping its pointer twice (lift, pour).
void winTheFirstLevel(Game& g) {
  g.frames(20);  // the pointer shows
  for (int tap = 0; tap < 2; ++tap) {
    ASSERT_TRUE(g.click("TubePointer"));
    g.frames(tap == 0 ? 20 : 1);
  }
  for (int i = 0; i < 200 && g.player().bestLevel == 0; ++i) g.frames(1);
  ASSERT_EQ(g.player().bestLevel, 1);
}

TEST(Saves, WhatThePlayerIsShownAsDoneIsOnDiskWithinHalfASecond) {
  struct Case {
    const char* what;
    std::function<void(Game&)> act;
    std::function<void(const OnDisk&)> check;
  };
  const Case cases[] = {
      {"a won level", winTheFirstLevel,
       [](const OnDisk& d) {
         EXPECT_EQ(d.player()["bestLevel"], 1);
         EXPECT_EQ(d.store.getInt("ChallengeLevel3"), 1);
       }},
      {"music switched off, the settings still open",
       [](Game& g) {
         ASSERT_TRUE(g.click("SettingsButton"));
         g.frames(20);
         ASSERT_NE(toggle(g, "MusicToggle"), nullptr);
         ASSERT_TRUE(toggle(g, "MusicToggle")->click());
       },
       [](const OnDisk& d) { EXPECT_EQ(d.player()["enableMusic"], false); }},
      {"the day's daily run used",
       [](Game& g) {
         ASSERT_NE(g.gc().dailyChallengeCon, nullptr);
         g.gc().dailyChallengeCon->startButtonOnClick();
       },
       [](const OnDisk& d) { EXPECT_EQ(d.store.getInt("DailyChAvailable", -1), 0); }},
      {"gold spent", [](Game& g) { g.player().setGoldAmount(123); },
       [](const OnDisk& d) { EXPECT_EQ(d.player()["_goldAmount"], 123); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Game g;
    g.launch();
    c.act(g);
    g.frames(static_cast<int>(app::GameApp::kSaveInterval * 60) + 1);  // no pause, no quit, no save point
    c.check(OnDisk(g));
  }
}

TEST(Saves, AWinIsWrittenInTheFrameThatShowsItsCard) {
  Game g;
  g.launch();
  g.frames(20);
  g.player().setGoldAmount(400);  // a change just before: the win does not wait for the next half second
  g.frames(1);
  ASSERT_TRUE(g.click("TubePointer"));
  g.frames(20);
  ASSERT_TRUE(g.click("TubePointer"));
  for (int i = 0; i < 200 && g.player().bestLevel == 0; ++i) g.frames(1);
  ASSERT_EQ(g.player().bestLevel, 1);
  EXPECT_EQ(OnDisk(g).player()["bestLevel"], 1);
}

TEST(Saves, AtMostOneWriteEveryHalfSecondAndNoneWhileNothingChanges) {
  Game g;
  g.launch();
  g.frames(60);
  engine::PreferenceStore& store = g.prefs();
  auto inode = [&] {
    struct stat st {};
    return ::stat((g.dataDir() / engine::kPreferenceFileName).c_str(), &st) == 0 ? st.st_ino : 0;
  };
  g.app().waitForSaves();
  const auto idleFrom = store.savesFinished();
  const auto file = inode();
  g.frames(600);
  g.app().waitForSaves();
  EXPECT_EQ(store.savesFinished(), idleFrom) << "ten idle seconds write nothing";
  EXPECT_EQ(inode(), file);

  // Gold changed back within the half second: the same text, nothing written.
  const int32_t gold = g.player().goldAmount();
  g.player().setGoldAmount(gold + 1);
  g.frames(2);
  g.player().setGoldAmount(gold);
  g.frames(40);
  g.app().waitForSaves();
  EXPECT_EQ(inode(), file);

  // A change in every frame for two seconds: four writes at most, not 120 (fewer when the disk is slower
  // than these frames, which run faster than real time: texts handed over meanwhile are merged).
  const auto busyFrom = store.savesFinished();
  for (int i = 0; i < 120; ++i) {
    g.player().setGoldAmount(gold + 2 + i);
    g.frames(1);
  }
  g.app().waitForSaves();
  g.app().frame(0);  // takes in what the writer finished
  EXPECT_LE(store.savesFinished() - busyFrom, 4u);
  EXPECT_GE(store.savesFinished() - busyFrom, 1u);
  g.frames(31);
  EXPECT_EQ(OnDisk(g).player()["_goldAmount"], gold + 2 + 119) << "the last change within half a second";
}

TEST(Saves, AFailedSaveIsToldOnceKeepsTheGameAndIsTriedAgainAtTheNextChange) {
  Game g;
  g.launch();
  g.frames(40);
  g.app().waitForSaves();
  // The disk goes away: a file where the data folder was.
  const fs::path moved = g.dataDir().string() + ".away";
  fs::rename(g.dataDir(), moved);
  std::ofstream(g.dataDir()) << "not a folder";
  engine::Log::clear();
  auto errorLines = [] {
    int n = 0;
    for (const auto& l : engine::Log::lines()) n += l.level == engine::LogLevel::Error;
    return n;
  };
  auto noticeShown = [] {
    const game::SaveNotice* n = game::SaveNotice::instance.get();
    return n && n->strip && n->strip->gameObject().activeInHierarchy();
  };

  g.player().setGoldAmount(321);
  g.frames(31);
  g.app().waitForSaves();
  g.frames(1);
  EXPECT_EQ(errorLines(), 1);
  EXPECT_NE(g.app().saveError().find("Not a directory"), std::string::npos) << g.app().saveError();
  ASSERT_TRUE(noticeShown());
  EXPECT_EQ(game::SaveNotice::instance->message->text, "Progress could not be saved: Not a directory");
  EXPECT_EQ(g.player().goldAmount(), 321);  // the game goes on with what it has

  // Nothing changes: nothing is tried. The notice fades after a few seconds.
  g.frames(600);
  g.app().waitForSaves();
  EXPECT_EQ(errorLines(), 1);
  EXPECT_FALSE(noticeShown());
  // The next change is tried and fails again: the player has been told already.
  g.player().setGoldAmount(322);
  g.frames(31);
  g.app().waitForSaves();
  g.frames(1);
  EXPECT_EQ(errorLines(), 2);
  EXPECT_FALSE(noticeShown());
  EXPECT_FALSE(g.app().saveError().empty());

  // The disk is back: the next change is written, and the error is gone.
  fs::remove(g.dataDir());
  fs::rename(moved, g.dataDir());
  g.player().setGoldAmount(323);
  g.frames(31);
  g.app().waitForSaves();
  g.frames(1);
  EXPECT_EQ(g.app().saveError(), "");
  EXPECT_EQ(OnDisk(g).player()["_goldAmount"], 323);
  // A later failure is told again.
  fs::rename(g.dataDir(), moved);
  std::ofstream(g.dataDir()) << "not a folder";
  g.player().setGoldAmount(324);
  g.frames(31);
  g.app().waitForSaves();
  g.frames(1);
  EXPECT_TRUE(noticeShown());
  fs::remove(g.dataDir());
  fs::rename(moved, g.dataDir());
}

// ---- the real program --------------------------------------------------------------------------

// The driver in a process of its own, talked to line by line.
class DriverProcess {
 public:
  DriverProcess(const fs::path& dataDir, const fs::path& errFile) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(err, 2);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(COLORPOUR_BINARY, COLORPOUR_BINARY, "--headless", "--driver", "--seed", "5", "--data-dir",
              dataDir.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }
  ~DriverProcess() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }

  json send(const json& cmd) {
    std::fputs((cmd.dump() + "\n").c_str(), to_);
    std::fflush(to_);
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line.empty() ? json() : json::parse(line);
  }
  void killHard() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
  // Closes the commands; the exit status once it has ended.
  int finish() {
    std::fclose(to_);
    to_ = nullptr;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
  bool reaped_ = false;
};

class SavesProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("colorpour-saves-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string err() const {
    std::ifstream in(dir / "err.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
};

bool cardShown(const json& state) {
  for (const auto& p : state["panels"])
    if (p == "LevelComplete") return true;
  return false;
}

// However soon after the card shows the game is killed, the win is there at the next launch.
TEST_F(SavesProcessTest, AKillAtAnyMomentAfterAWinsCardNeverLosesTheWin) {
  std::mt19937 random(24);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path data = dir / ("data" + std::to_string(round));
    {
      DriverProcess game(data, dir / "err.txt");
      ASSERT_EQ(game.send({{"cmd", "frames"}, {"n", 60}})["ok"], true);
      ASSERT_EQ(game.send({{"cmd", "click"}, {"control", "TubePointer"}})["ok"], true);
      ASSERT_EQ(game.send({{"cmd", "frames"}, {"n", 20}})["ok"], true);
      ASSERT_EQ(game.send({{"cmd", "click"}, {"control", "TubePointer"}})["ok"], true);
      bool shown = false;
      for (int frame = 0; frame < 300 && !shown; ++frame) {
        game.send({{"cmd", "frames"}, {"n", 1}});
        shown = cardShown(game.send({{"cmd", "state"}})["state"]);
      }
      ASSERT_TRUE(shown) << err();
      // Killed at once, after a few more frames, or a moment later.
      const int extra = static_cast<int>(random() % 4);
      if (extra > 0) game.send({{"cmd", "frames"}, {"n", extra}});
      if (round % 3 == 2) ::usleep(random() % 20000);
      game.killHard();
    }
    engine::Log::setEcho(false);
    const engine::PreferenceStore store(data / engine::kPreferenceFileName);
    const std::string record = store.getString("PlayerData");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(json::parse(record)["bestLevel"], 1);
  }
}

TEST_F(SavesProcessTest, ASecondCopyOnTheSameFolderSaysWhoHasItAndExitsWithThree) {
  const fs::path data = dir / "data";
  DriverProcess first(data, dir / "first-err.txt");
  ASSERT_EQ(first.send({{"cmd", "frames"}, {"n", 2}})["ok"], true);

  DriverProcess second(data, dir / "err.txt");
  const int status = second.finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_NE(err().find("process " + std::to_string(first.pid())), std::string::npos) << err();
  EXPECT_NE(err().find(data.string()), std::string::npos) << err();

  // Once the first has gone, however it went, the folder is free.
  first.killHard();
  DriverProcess third(data, dir / "err.txt");
  EXPECT_EQ(third.send({{"cmd", "frames"}, {"n", 2}})["ok"], true);
  EXPECT_EQ(third.finish(), 0);
}

TEST(DataFolderLock, TheLockFileIsTheOwnersAndAFolderItCannotUseIsNoReasonToStop) {
  const fs::path root = fs::temp_directory_path() / ("colorpour-lock-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const auto taken = engine::DataFolderLock::acquire(root / "new" / "data");
  ASSERT_EQ(taken.outcome, engine::DataFolderLock::Outcome::Taken);
  struct stat st {};
  ASSERT_EQ(::stat((root / "new" / "data" / engine::DataFolderLock::kLockFileName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(::stat((root / "new" / "data").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  std::ofstream(root / "file") << "x";
  const auto unusable = engine::DataFolderLock::acquire(root / "file");
  EXPECT_EQ(unusable.outcome, engine::DataFolderLock::Outcome::Unusable);
  EXPECT_NE(unusable.error.find(root.string()), std::string::npos) << unusable.error;
  fs::remove_all(root);
}

}  // namespace
