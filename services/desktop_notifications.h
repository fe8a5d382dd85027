#pragma once
// Reminders on a desktop. The schedule lives in reminders.json in the data folder (written whole and
// renamed into place; a file that cannot be read is moved aside as reminders.json.corrupt-... and the
// schedule starts empty). While the player allows delivery, each reminder is also handed to the session's
// service manager as a transient user timer, so it fires while the game is closed:
//
//   systemd-run --user --quiet --collect --unit=colorpour-reminder-<folder hash>-<id>
//               --on-calendar=YYYY-MM-DD HH:MM:SS --timer-property=AccuracySec=1s
//               -- /path/to/notify-send --app-name=colorpour --icon=<content>/images/<icon>.png -- TITLE TEXT
//
// run as an argument list (never through a shell), and cancelled with
//   systemctl --user stop <unit>.timer
// Where there is no user service manager, or no systemd-run, systemctl or notify-send, one log line says
// that reminders are kept but not delivered. Programs run on a worker thread, so the game never waits for
// them; their failures are logged from the main loop. The browser build keeps the schedule only.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/main_loop.h"
#include "services/notifications.h"

namespace services {

// Starts programs: argv[0] is an absolute path, the rest its arguments, no shell in between.
class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // The exit status, or -1 when the program could not be started or did not end in time.
  virtual int run(const std::vector<std::string>& argv) = 0;
  // The absolute path of `program` on PATH, or empty.
  virtual std::string find(std::string_view program) const;
  // Whether this session has a user service manager to talk to.
  virtual bool hasUserServiceManager() const;
};

class ProcessRunner : public CommandRunner {
 public:
  int run(const std::vector<std::string>& argv) override;
};

class DesktopNotifications : public NotificationService {
 public:
  static constexpr const char* kScheduleFile = "reminders.json";

  // `iconDir` holds the icons by name (<iconDir>/<name>.png); `runner` null: real processes.
  DesktopNotifications(MainLoopQueue& queue, std::filesystem::path dataDir, std::filesystem::path iconDir,
                       std::unique_ptr<CommandRunner> runner = nullptr);
  // Finishes what the worker has queued.
  ~DesktopNotifications() override;

  void registerChannel(const NotificationChannel& channel) override;
  int32_t sendNotification(const Notification& n, std::string_view channelId) override;
  void cancelNotification(int32_t id) override;
  void setDeliveryEnabled(bool on) override;

  struct Entry {
    ScheduledNotification scheduled;
    bool delivered = false;  // handed to the service manager
  };
  const std::vector<Entry>& schedule() const { return entries_; }
  // Blocks until the worker has run everything queued (tests, shutdown).
  void wait();
  std::string unitName(int32_t id) const;

 private:
  void load();
  void save();
  bool deliveryAvailable();
  void deliver(Entry& e);
  void withdraw(Entry& e);
  void enqueue(std::function<void()> job);
  void workerLoop();

  MainLoopQueue& queue_;
  std::filesystem::path dir_;
  std::filesystem::path iconDir_;
  std::unique_ptr<CommandRunner> runner_;
  std::vector<NotificationChannel> channels_;
  std::vector<Entry> entries_;
  int32_t nextId_ = 1;
  bool deliveryEnabled_ = false;
  std::optional<bool> available_;
  std::string systemdRun_, systemctl_, notifySend_;
  std::string folderHash_;

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false, stopping_ = false;
  std::thread worker_;
};

}  // namespace services
