// The analytics family and the reminders in a whole game: launch, relaunch, the player's switches.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/date_time.h"
#include "game/modes/game_result_controller.h"
#include "game/shell/analytics_manager.h"
#include "game/shell/notification_manager.h"
#include "harness.h"
#include "services/file_remote_config.h"

namespace {

using testing_support::Game;
using testing_support::Lists;
constexpr int64_t kHour = engine::DateTime::TicksPerHour;

// Pins the clock, launches three times, and checks which reminders each launch schedules and
// cancels.
TEST(Reminders, EachLaunchReplacesTheFourRemindersMeasuredFromIt) {
  Game g;
  const int64_t first = engine::DateTime(2026, 12, 24, 9, 0, 0).ticks();
  // Set before the launch, because the fire times are measured from the moment the game starts.
  g.world().clock().setLocalNowTicks(first);
  g.launch();
  // The recorder is kept across relaunches and its lists only grow here: 4 scheduled after the
  // first launch, 8 after the second, whose entries therefore start at index 4.
  services::RecordingNotifications& rec = *g.app().recordedNotifications();
  ASSERT_EQ(rec.channels().size(), 1u);
  EXPECT_EQ(rec.channels()[0].id, "channel_id");
  EXPECT_EQ(rec.channels()[0].name, "Default Channel");
  EXPECT_EQ(rec.channels()[0].description, "Generic notifications");
  EXPECT_EQ(rec.channels()[0].importance, services::Importance::High);
  struct Row {
    const char* key;
    int hours;
    const char* title;
  };
  // Rows stand in the order the game schedules them, not sorted by hours: row i is compared with
  // entry i.
  const Row rows[] = {{"Notify", 24, "Let the color flow now"},
                      {"Notify4", 100, "Who are ready for it?"},
                      {"Notify2", 48, "Exersise your brian"},
                      {"Notify6", 140, "Free Booster at a faster pace for 30 mintues"}};
  ASSERT_EQ(rec.scheduled().size(), 4u);
  EXPECT_TRUE(rec.cancelled().empty());
  std::vector<int32_t> firstIds;
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& s = rec.scheduled()[i];
    EXPECT_EQ(s.notification.title, rows[i].title);
    EXPECT_EQ(s.notification.largeIcon, "logo");
    EXPECT_EQ(s.channel, "channel_id");
    // The clock may move on during the launch, so a window is accepted: the 24 hour reminder may
    // fire from 24 hours up to, but not including, one minute later.
    EXPECT_GE(s.notification.fireTimeTicks - first, rows[i].hours * kHour);
    EXPECT_LT(s.notification.fireTimeTicks - first, rows[i].hours * kHour + 60 * engine::DateTime::TicksPerSecond);
    // The id is stored under the reminder's key, which is how a later launch knows what to cancel.
    EXPECT_EQ(g.prefs().getInt(rows[i].key), s.id);
    firstIds.push_back(s.id);
  }

  // An hour later: those four go, four new ones count from the second launch.
  const int64_t second = first + kHour;
  g.world().clock().setLocalNowTicks(second);
  g.app().relaunch();
  g.frames(40);
  // Comparing whole vectors also fixes the order: cancelled in the order they were scheduled.
  EXPECT_EQ(rec.cancelled(), firstIds);
  ASSERT_EQ(rec.scheduled().size(), 8u);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& s = rec.scheduled()[4 + i];
    EXPECT_EQ(s.notification.title, rows[i].title);
    EXPECT_GE(s.notification.fireTimeTicks - second, rows[i].hours * kHour);
    EXPECT_EQ(g.prefs().getInt(rows[i].key), s.id);
  }

  // A stored 0 is never cancelled.
  g.prefs().setInt("Notify", 0);
  g.prefs().setInt("Notify4", 0);
  g.prefs().save();
  // A copy, since the recorder's own list grows during the relaunch.
  const std::vector<int32_t> before = rec.cancelled();
  g.app().relaunch();
  g.frames(40);
  // Two of the four stored ids are now 0, so just two cancellations are added: 4 become 6.
  ASSERT_EQ(rec.cancelled().size(), before.size() + 2);
  for (std::size_t i = before.size(); i < rec.cancelled().size(); ++i) EXPECT_NE(rec.cancelled()[i], 0);
}

TEST(Reminders, AResetOfAllProgressLeavesExactlyFourScheduled) {
  Game g;
  g.launch();
  services::RecordingNotifications& rec = *g.app().recordedNotifications();
  ASSERT_EQ(rec.scheduled().size(), 4u);
  for (int reset = 0; reset < 2; ++reset) {
    g.gc().reset();
    g.frames(60);  // the start screen schedules the reminders again
  }
  std::vector<int32_t> live;
  for (const auto& s : rec.scheduled())
    if (std::find(rec.cancelled().begin(), rec.cancelled().end(), s.id) == rec.cancelled().end()) live.push_back(s.id);
  ASSERT_EQ(live.size(), 4u) << "every reset cancels the reminders it forgets";
  for (const char* key : {"Notify", "Notify4", "Notify2", "Notify6"})
    EXPECT_NE(std::find(live.begin(), live.end(), g.prefs().getInt(key)), live.end()) << key;
}

// Runs the won-level flow and reports whether an interstitial was shown.
bool winShowsInterstitial(Game& g) {
  auto interstitials = [&] {
    int n = 0;
    for (const auto& s : g.app().scriptedAds()->shows()) n += s.format == services::AdFormat::Interstitial;
    return n;
  };
  // The list of shown ads builds up over the game's life, so only the difference tells whether
  // this win showed one.
  const int before = interstitials();
  // Calls the win directly, without a pour, so the caller can choose the level just by setting it.
  g.gc().gameResultCon->levelComplete();
  g.frames(3);
  return interstitials() > before;
}

TEST(RemoteConfig, EditingTheFileMovesTheFirstInterstitialAfterARelaunch) {
  Lists lists;
  while (lists.lucky.size() < 14) lists.lucky.push_back(lists.lucky.back());
  Game g(lists, 7, "scripted", app::ServiceProviders::Local);
  g.setPlayer(R"("bestLevel": 5, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 5);
  g.prefs().save();
  // The fetch starts a few frames into a launch (after the dependency check's answer and a frame's
  // wait), so the worker is joined only once it has been started, and its answer drained after.
  auto fetched = [&] {
    g.frames(5);
    dynamic_cast<services::FileRemoteConfig&>(g.app().remoteConfig()).wait();
    g.frames(3);
  };
  g.launch();
  fetched();
  // No remote file: the shipped default, 5.
  EXPECT_EQ(g.gc().level, 5);
  EXPECT_TRUE(winShowsInterstitial(g));

  std::ofstream(g.dataDir() / "remote-config.json") << R"({"LevelToShowInterstitial": 10})";
  g.app().relaunch();
  fetched();
  g.frames(40);
  ASSERT_EQ(game::AnalyticsManager::Instance()->GetIntValueRemoteConfig("LevelToShowInterstitial", 0), 10);
  g.gc().level = 8;  // the win brings the best level to 9
  EXPECT_FALSE(winShowsInterstitial(g));
  g.gc().ReloadScene();  // a level is won once: the next win is the next level's
  g.frames(40);
  g.gc().level = 9;  // and to 10
  EXPECT_TRUE(winShowsInterstitial(g));

  // A broken edit is a failed fetch: the shipped default serves again, nothing of the file does.
  std::ofstream(g.dataDir() / "remote-config.json") << R"({"LevelToShowInterstitial": 2, "x": [)";
  g.app().relaunch();
  fetched();
  g.frames(40);
  EXPECT_EQ(game::AnalyticsManager::Instance()->GetIntValueRemoteConfig("LevelToShowInterstitial", 0), 5);
  bool failed = false;
  for (const auto& l : engine::Log::lines()) failed = failed || l.text == "RemoteConfig Fetch failed for unknown reason";
  EXPECT_TRUE(failed);
}

TEST(SettingsSwitches, AnalyticsAndRemindersAreRememberedAcrossLaunches) {
  Game g;
  g.launch();
  ASSERT_TRUE(g.click("SettingsButton"));
  g.frames(20);
  // Looks the switch up on each call, because a pointer taken before the relaunch need not be
  // valid after it. Objects waiting to be destroyed are skipped.
  auto toggle = [&](const char* name) -> engine::Toggle* {
    for (auto& o : g.world().objects())
      if (o->name() == name && !o->destroyPending()) return o->getComponent<engine::Toggle>();
    return nullptr;
  };
  ASSERT_TRUE(toggle("AnalyticsToggle") && toggle("RemindersToggle"));
  // The defaults are analytics on and reminders off. Both get flipped, so a setting that was not
  // stored would fall back to its default after the relaunch and fail.
  EXPECT_TRUE(toggle("AnalyticsToggle")->isOn());
  EXPECT_FALSE(toggle("RemindersToggle")->isOn());
  EXPECT_FALSE(g.app().recordedNotifications()->deliveryEnabled());
  toggle("AnalyticsToggle")->click();
  toggle("RemindersToggle")->click();
  EXPECT_FALSE(g.app().analytics().consent());
  EXPECT_TRUE(g.app().recordedNotifications()->deliveryEnabled());

  g.app().relaunch();  // nothing else saved: the switches were stored at once
  g.frames(40);
  ASSERT_TRUE(g.click("SettingsButton"));
  g.frames(20);
  // The switch and the service behind it are checked separately, since either could be restored
  // without the other.
  EXPECT_FALSE(toggle("AnalyticsToggle")->isOn());
  EXPECT_TRUE(toggle("RemindersToggle")->isOn());
  EXPECT_FALSE(g.app().analytics().consent());
  EXPECT_TRUE(g.app().recordedNotifications()->deliveryEnabled());
}

}  // namespace
