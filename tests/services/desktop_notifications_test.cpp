// Desktop reminders: the schedule on disk, the timers handed to the service manager as argument lists.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "services/desktop_notifications.h"

namespace fs = std::filesystem;
using namespace services;
using nlohmann::json;

namespace {

// Checks reminders from the call that schedules them to the JSON file on disk and the argument
// lists meant for systemd. The fixture gives each test an empty folder and a runner that starts no
// process: it records each argument list in the fixture's runs vector, reports success and answers
// lookups from two switches. Tests act on a DesktopNotifications object, call wait() so that its
// pending work is finished, then compare runs, the file and the engine log. The last test leaves
// the fake out and starts a real script through ProcessRunner.
struct FakeRunner : CommandRunner {
  std::vector<std::vector<std::string>>* runs;
  bool manager = true;
  bool notifySend = true;
  explicit FakeRunner(std::vector<std::vector<std::string>>* r) : runs(r) {}
  int run(const std::vector<std::string>& argv) override {
    runs->push_back(argv);
    return 0;
  }
  std::string find(std::string_view program) const override {
    if (program == "notify-send" && !notifySend) return {};
    return "/usr/bin/" + std::string(program);
  }
  bool hasUserServiceManager() const override { return manager; }
};

class DesktopRemindersTest : public ::testing::Test {
 protected:
  // The folder name carries the process id, so test processes running side by side do not share
  // it. Tests within one process do, hence the removal before creation. The log is shared by the
  // whole process and is cleared too, because some tests count its lines.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("colorpour-reminders-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "icons");
    std::ofstream(dir / "icons" / "logo.png") << "png";
    engine::Log::setEcho(false);
    engine::Log::clear();
  }
  void TearDown() override { fs::remove_all(dir); }
  // The switches are set before the runner is moved into the service, since the test cannot reach
  // it afterwards. The runner records through a pointer to the fixture's vector, so the calls stay
  // readable and successive services add to the same list.
  std::unique_ptr<DesktopNotifications> make(bool manager = true, bool notifySend = true) {
    auto r = std::make_unique<FakeRunner>(&runs);
    r->manager = manager;
    r->notifySend = notifySend;
    return std::make_unique<DesktopNotifications>(queue, dir, dir / "icons", std::move(r));
  }
  Notification reminder(const std::string& title) {
    return {title, "Speed Up Is Ready", "", "logo", engine::DateTime(2026, 12, 25, 16, 9, 51).ticks()};
  }
  // Parses the file itself and not the service's memory, so call wait() on the service first. A
  // missing or malformed file makes the parse throw, which fails the test.
  json schedule() {
    std::ifstream in(dir / DesktopNotifications::kScheduleFile);
    return json::parse(in);
  }
  fs::path dir;
  MainLoopQueue queue;
  std::vector<std::vector<std::string>> runs;
};

// Delivery is never enabled here, so the default must be to store reminders without running a
// command.
TEST_F(DesktopRemindersTest, WithoutThePlayersPermissionTheScheduleIsOnlyKept) {
  auto d = make();
  d->registerChannel({"channel_id", "Default Channel", "Generic notifications", Importance::High});
  const int32_t a = d->sendNotification(reminder("One"), "channel_id");
  const int32_t b = d->sendNotification(reminder("Two"), "channel_id");
  d->wait();
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_TRUE(runs.empty());
  const json s = schedule();
  ASSERT_EQ(s["reminders"].size(), 2u);
  EXPECT_EQ(s["reminders"][0]["title"], "One");
  EXPECT_EQ(s["reminders"][0]["fireTime"], "2026-12-25T16:09:51");
  EXPECT_EQ(s["reminders"][0]["delivered"], false);
  // Importance is stored as its number, and High is 4.
  EXPECT_EQ(s["channels"][0]["importance"], 4);
  // The mask keeps the owner, group and other bits. What is left must be 0600, so other users can
  // neither read nor change the schedule.
  EXPECT_EQ(fs::status(dir / DesktopNotifications::kScheduleFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // The next launch finds the schedule and goes on with new identifiers.
  d.reset();
  // The first service is gone before this one loads the file, so the two never write it at the
  // same time.
  auto again = make();
  ASSERT_EQ(again->schedule().size(), 2u);
  again->cancelNotification(a);
  const int32_t c = again->sendNotification(reminder("Three"), "channel_id");
  again->wait();
  // The identifier of a cancelled reminder is not handed out again either. Two loaded, one
  // cancelled and one added leave two in the file.
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(schedule()["reminders"].size(), 2u);
}

TEST_F(DesktopRemindersTest, WithPermissionEachReminderBecomesAUserTimerAndCancelStopsIt) {
  auto d = make();
  d->setDeliveryEnabled(true);
  // The title holds quotes, a command substitution and backticks. It must come through as one
  // unchanged list element, which shows that nothing quotes it or builds a command line from it.
  const std::string title = "Who's \"ready\"; $(rm -rf ~) `x`";
  const int32_t id = d->sendNotification(reminder(title), "channel_id");
  d->wait();
  ASSERT_EQ(runs.size(), 1u);
  const std::string unit = d->unitName(id);
  // The first "--" ends the options of systemd-run, so what follows is the command to start. The
  // second ends those of notify-send, so a title beginning with a dash is still text. The calendar
  // form has a space where the stored time has a T. AccuracySec=1s is needed because systemd may
  // otherwise delay a timer by up to a minute.
  EXPECT_EQ(runs[0], (std::vector<std::string>{"/usr/bin/systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
                                                "--on-calendar=2026-12-25 16:09:51", "--timer-property=AccuracySec=1s",
                                                "--", "/usr/bin/notify-send", "--app-name=colorpour",
                                                "--icon=" + fs::absolute(dir / "icons" / "logo.png").string(), "--", title,
                                                "Speed Up Is Ready"}));
  d->cancelNotification(id);
  d->wait();
  ASSERT_EQ(runs.size(), 2u);
  // Only the timer unit is stopped, under the name it was created with.
  EXPECT_EQ(runs[1], (std::vector<std::string>{"/usr/bin/systemctl", "--user", "stop", unit + ".timer"}));

  // Permission withdrawn: the timers of what is still scheduled are stopped; given again, set again.
  const int32_t next = d->sendNotification(reminder("Later"), "channel_id");
  // Runs 0 and 1 are the first reminder's start and stop. The new reminder adds run 2, withdrawing
  // permission adds the stop as run 3, and granting it again adds the start as run 4. A cancelled
  // reminder that came back would push the count past five.
  d->setDeliveryEnabled(false);
  d->setDeliveryEnabled(true);
  d->wait();
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[3][3], d->unitName(next) + ".timer");
  EXPECT_EQ(runs[4][0], "/usr/bin/systemd-run");
}

TEST_F(DesktopRemindersTest, WhereNothingCanDeliverOneLineSaysSoAndTheScheduleStays) {
  // The first pass lacks both the service manager and notify-send, the second only notify-send.
  // Each must log a single line for its two reminders, not one per reminder.
  for (bool manager : {false, true}) {
    engine::Log::clear();
    runs.clear();
    auto d = make(manager, /*notifySend=*/false);
    d->setDeliveryEnabled(true);
    d->sendNotification(reminder("One"), "channel_id");
    d->sendNotification(reminder("Two"), "channel_id");
    d->wait();
    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(engine::Log::lines().size(), 1u);
    EXPECT_NE(engine::Log::lines()[0].text.find("but not delivered"), std::string::npos) << engine::Log::lines()[0].text;
  }
  // Both passes use the same folder, so the second loads the two reminders of the first and adds
  // two more.
  EXPECT_EQ(schedule()["reminders"].size(), 4u);
}

TEST_F(DesktopRemindersTest, AnUnreadableScheduleIsMovedAsideAndTheGameStartsAfresh) {
  // This is valid JSON, but its reminder has id 0 and no other fields. One bad record is enough to
  // set the whole file aside.
  std::ofstream(dir / DesktopNotifications::kScheduleFile) << R"({"format":1,"nextId":3,"reminders":[{"id":0}]})";
  auto d = make();
  EXPECT_TRUE(d->schedule().empty());
  bool kept = false;
  for (const auto& e : fs::directory_iterator(dir))
    kept = kept || e.path().filename().string().rfind("reminders.json.corrupt-", 0) == 0;
  EXPECT_TRUE(kept);
  // Numbering restarts at 1; the nextId of 3 in the rejected file is not carried over.
  EXPECT_EQ(d->sendNotification(reminder("One"), "channel_id"), 1);
}

// The schedule on disk is the player's to edit: an icon it names must stay a name in the icons
// folder. One that reaches another folder is dropped with one error line naming it; the reminder
// itself stays and is delivered without an icon.
TEST_F(DesktopRemindersTest, AStoredIconOutsideTheIconsFolderIsRefused) {
  // The file really exists beside the icons folder, so "../secret" must be refused for its form
  // and not because nothing is found there.
  std::ofstream(dir / "secret.png") << "not an icon";
  struct Row {
    const char* icon;
    bool kept;
  };
  const Row rows[] = {{"logo", true},          {"../secret", false}, {"../../../../etc/hostname", false},
                      {"/etc/hostname", false}, {"sub/logo", false},  {"..", false},
                      {".hidden", false},       {"..\\secret", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.icon);
    engine::Log::clear();
    runs.clear();
    const json stored = {{"format", 1},
                         {"nextId", 2},
                         {"reminders",
                          {{{"id", 1},
                            {"channel", "channel_id"},
                            {"title", "One"},
                            {"text", "Speed Up Is Ready"},
                            {"largeIcon", row.icon},
                            {"fireTime", "2026-12-25T16:09:51"},
                            {"delivered", false}}}}};
    // The temporary stream closes at the end of this statement, so the file is complete before
    // make() loads it. It also replaces what the previous row left behind.
    std::ofstream(dir / DesktopNotifications::kScheduleFile) << stored.dump();
    auto d = make();
    ASSERT_EQ(d->schedule().size(), 1u) << "the reminder stays";
    d->setDeliveryEnabled(true);
    d->wait();
    ASSERT_EQ(runs.size(), 1u);
    // Stays empty when the command has no icon argument at all, which is what a refused row
    // expects.
    std::string iconArg;
    for (const std::string& a : runs[0])
      if (a.rfind("--icon=", 0) == 0) iconArg = a;
    if (row.kept) {
      EXPECT_EQ(iconArg, "--icon=" + fs::absolute(dir / "icons" / "logo.png").string());
      EXPECT_TRUE(engine::Log::lines().empty());
    } else {
      EXPECT_EQ(iconArg, "");
      ASSERT_EQ(engine::Log::lines().size(), 1u);
      EXPECT_EQ(engine::Log::lines()[0].level, engine::LogLevel::Error);
      EXPECT_NE(engine::Log::lines()[0].text.find(std::string("\"") + row.icon + "\""), std::string::npos)
          << engine::Log::lines()[0].text;
      EXPECT_EQ(schedule()["reminders"][0]["largeIcon"], "") << "the refused name is not written back";
    }
  }
}

TEST(ProcessRunner, ArgumentsReachTheProgramExactlyWithNoShellBetween) {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-runner-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "args";
  // The script takes its first argument as the output path, drops it with shift and writes each
  // remaining one on its own line. An argument that was split or joined on the way would change
  // the lines.
  std::ofstream(script) << "#!/bin/sh\nout=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\n";
  fs::permissions(script, fs::perms::owner_all);
  // If a shell expanded the second argument, it would create the file "pwned", whose absence is
  // checked below.
  const std::vector<std::string> args{"a b", "$(touch " + (dir / "pwned").string() + ")", "x;y", "--", "'q'"};
  std::vector<std::string> argv{script.string(), (dir / "out.txt").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessRunner runner;
  EXPECT_EQ(runner.run(argv), 0);
  std::ifstream in(dir / "out.txt");
  std::vector<std::string> got;
  for (std::string l; std::getline(in, l);) got.push_back(l);
  EXPECT_EQ(got, args);
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  // A program given by a relative path is refused with -1.
  EXPECT_EQ(runner.run({"relative/program"}), -1);
  fs::remove_all(dir);
}

}  // namespace
