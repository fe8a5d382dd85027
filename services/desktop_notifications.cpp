/*
 * Keeps reminders in memory, mirrors them to a JSON file and, while delivery is on, turns them
 * into systemd user timers. Public calls change the entries at once and then queue jobs, a file
 * write or a program run, which one worker takes in order. Jobs work on copies made when they were
 * queued and report failures by posting to the main-loop queue. The entries have no lock, so the
 * public calls must come from the thread that drains that queue; the mutex guards the job list and
 * its two flags.
 */
#include "services/desktop_notifications.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/platform/private_files.h"

// Children get the game's own environment; systemd-run, systemctl and notify-send find the user's
// session through variables such as XDG_RUNTIME_DIR.
extern char** environ;

namespace services {
namespace {
using json = nlohmann::ordered_json;

// Ticks outside DateTime's range are pulled to its nearest end: -5 is written as tick 0. save()
// relies on the fixed layout when it replaces the character at index 10.
std::string fireText(int64_t ticks) {
  std::string t = engine::DateTime(std::clamp<int64_t>(ticks, 0, engine::DateTime::MaxTicks)).toText();
  return t;  // "YYYY-MM-DD HH:MM:SS", the form systemd's calendar reads
}

// An icon is named by the file's name alone (<iconDir>/<name>.png): a name that could reach another
// folder ("../x", "a/b", an absolute path) is no icon name.
bool isIconName(std::string_view name) {
  // The dot test below turns away ".." and hidden files. The search set is given its length, 3,
  // because a plain literal would end at the NUL and leave that character unchecked.
  if (name.empty()) return true;  // no icon
  if (name.front() == '.') return false;
  return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// Finds a free name for a file about to be moved aside, such as
// reminders.json.corrupt-20240131-090507, then the same with "-2", "-3". A rename replaces an
// existing target, so without the loop two bad files in one second would leave just the later one.
std::string corruptName(const std::filesystem::path& file) {
  const engine::DateTime now = engine::DateTime::now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", now.year(), now.month(), now.day(), now.hour(),
                now.minute(), now.second());
  std::filesystem::path to = file.string() + ".corrupt-" + stamp;
  std::error_code ec;
  for (int n = 2; std::filesystem::exists(to, ec); ++n) to = file.string() + ".corrupt-" + stamp + "-" + std::to_string(n);
  return to.string();
}
}  // namespace

// ---- programs ---------------------------------------------------------------------------------------

std::string CommandRunner::find(std::string_view program) const {
  // An unset and an empty PATH are treated alike and give way to the usual system folders.
  const char* env = std::getenv("PATH");
  const std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::stringstream ss(path);
  std::string dir;
  while (std::getline(ss, dir, ':')) {
    if (dir.empty() || dir[0] != '/') continue;  // a relative PATH entry would depend on the working folder
    const std::string candidate = dir + "/" + std::string(program);
    struct stat st{};
    // stat follows links, so a link to a program counts. The regular-file test is needed because
    // folders usually carry the execute bit too.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// The systemd user manager keeps its private socket at this path, so the file's presence stands
// for a running manager; no connection is tried.
bool CommandRunner::hasUserServiceManager() const {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || runtime[0] != '/') return false;
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", ec);
}

int ProcessRunner::run(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
  (void)argv;
  return -1;
#else
  // posix_spawn does not search PATH, so a bare program name is refused here; callers get the full
  // path from find().
  if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return -1;
  // The pointers lead into the caller's strings, which must stay unchanged until the spawn
  // returns. The closing null marks the end of the list.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // With its three standard streams on /dev/null, a child can neither read the game's terminal nor
  // mix its output into the game's.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // posix_spawn returns the error number itself and need not set errno, hence the test on rc.
  const int rc = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  // A program that hangs is not waited for past 20 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = 0;
  for (;;) {
    // WNOHANG makes this a poll, repeated about every 2 ms, so the deadline can be checked in
    // between. On expiry the child is killed and then waited for once more, which keeps it from
    // staying behind as a zombie.
    const pid_t w = ::waitpid(pid, &status, WNOHANG);
    if (w == pid) break;
    if (w < 0 && errno != EINTR) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    ::usleep(2000);
  }
  // A program ended by a signal has no exit status and is reported as -1, like one that did not
  // start.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// ---- the provider ---------------------------------------------------------------------------------------

DesktopNotifications::DesktopNotifications(MainLoopQueue& queue, std::filesystem::path dataDir,
                                           std::filesystem::path iconDir, std::unique_ptr<CommandRunner> runner)
    : queue_(queue), dir_(std::move(dataDir)), iconDir_(std::move(iconDir)), runner_(std::move(runner)) {
  if (!runner_) runner_ = std::make_unique<ProcessRunner>();
  std::error_code ec;
  const std::string abs = std::filesystem::absolute(dir_, ec).lexically_normal().string();
  // A 32-bit FNV-1a hash of the absolute, normalized folder path, as eight hex digits in the unit
  // names, keeps the timers of two data folders apart. It has to come out the same on each launch:
  // withdraw() rebuilds the name to stop timers set by an earlier run.
  uint32_t h = 2166136261u;
  for (unsigned char c : abs) h = (h ^ c) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", h);
  folderHash_ = hex;
  // The schedule is read before the worker starts, so loading cannot overlap with a queued write.
  load();
#ifndef __EMSCRIPTEN__
  worker_ = std::thread([this] { workerLoop(); });
#endif
}

DesktopNotifications::~DesktopNotifications() {
  if (worker_.joinable()) {
    {
      // The flag is set under the mutex so that the worker cannot check it, miss the change and
      // then sleep through the notification. The join returns once the jobs already queued have
      // run.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
}

std::string DesktopNotifications::unitName(int32_t id) const {
  return "colorpour-reminder-" + folderHash_ + "-" + std::to_string(id);
}

void DesktopNotifications::load() {
  const std::filesystem::path file = dir_ / kScheduleFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return;
  std::string problem;
  try {
    if (!std::filesystem::is_regular_file(file, ec)) throw std::runtime_error("not a regular file");
    std::ifstream in(file, std::ios::binary);
    // Broken JSON, a missing required field and a wrong type all throw and end in the one handler
    // below, which gives up the whole file. The icons and `delivered` are read with defaults and
    // may be absent.
    const json doc = json::parse(in);
    if (!doc.is_object() || doc.value("format", 0) != 1) throw std::runtime_error("not a reminder schedule");
    nextId_ = doc.at("nextId").get<int32_t>();
    for (const auto& r : doc.at("reminders")) {
      Entry e;
      e.scheduled.id = r.at("id").get<int32_t>();
      e.scheduled.channel = r.at("channel").get<std::string>();
      e.scheduled.notification.title = r.at("title").get<std::string>();
      e.scheduled.notification.text = r.at("text").get<std::string>();
      e.scheduled.notification.smallIcon = r.value("smallIcon", "");
      e.scheduled.notification.largeIcon = r.value("largeIcon", "");
      // A bad icon name costs the reminder its picture, not the player the schedule: the name is
      // cleared and loading goes on.
      for (std::string* icon : {&e.scheduled.notification.smallIcon, &e.scheduled.notification.largeIcon})
        if (!isIconName(*icon)) {
          engine::Log::error("Reminders: " + file.string() + ": reminder " + std::to_string(e.scheduled.id) +
                             " names the icon \"" + icon->substr(0, 80) +
                             "\", which is not a name in the images folder; it is shown without it");
          icon->clear();
        }
      const auto when = engine::DateTime::parse(r.at("fireTime").get<std::string>());
      if (!when) throw std::runtime_error("a reminder's fireTime is not a date and time");
      e.scheduled.notification.fireTimeTicks = when->ticks();
      e.delivered = r.value("delivered", false);
      if (e.scheduled.id == 0) throw std::runtime_error("a reminder has the identifier 0");
      entries_.push_back(std::move(e));
    }
    // The identifier need not be free at this point; sendNotification() steps past those in use.
    if (nextId_ <= 0) nextId_ = 1;
  } catch (const std::exception& ex) {
    problem = ex.what();
  }
  if (problem.empty()) return;
  // Entries read before the error are dropped as well, so the schedule is loaded whole or not at
  // all.
  entries_.clear();
  nextId_ = 1;
  const std::string to = corruptName(file);
  std::filesystem::rename(file, to, ec);
  engine::Log::error("Reminders: " + file.string() + " cannot be read (" + problem.substr(0, 200) + "); kept as " + to +
                     ", the schedule starts empty");
}

void DesktopNotifications::save() {
  json doc;
  doc["format"] = 1;
  doc["nextId"] = nextId_;
  json channels = json::array();
  for (const auto& c : channels_)
    channels.push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", static_cast<int>(c.importance)}});
  doc["channels"] = channels;
  json reminders = json::array();
  for (const auto& e : entries_) {
    const auto& n = e.scheduled.notification;
    std::string when = fireText(n.fireTimeTicks);
    // Index 10 is the space between date and time: "2024-01-31 09:05:07" becomes
    // "2024-01-31T09:05:07".
    when[10] = 'T';
    reminders.push_back({{"id", e.scheduled.id},
                         {"channel", e.scheduled.channel},
                         {"title", n.title},
                         {"text", n.text},
                         {"smallIcon", n.smallIcon},
                         {"largeIcon", n.largeIcon},
                         {"fireTime", when},
                         {"delivered", e.delivered},
                         {"unit", unitName(e.scheduled.id)}});
  }
  doc["reminders"] = reminders;
  // Text that is not valid UTF-8 gets replacement characters; with the default handler dump()
  // would throw. The document is built here, on the caller's thread, so the queued job holds a
  // snapshot and later changes to the entries cannot reach it.
  std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  const std::filesystem::path dir = dir_;
  enqueue([this, dir, text = std::move(text)] {
    engine::makePrivateDirectories(dir);
    const std::filesystem::path target = dir / kScheduleFile;
    const std::filesystem::path temp = dir / (std::string(kScheduleFile) + ".tmp");
    bool ok = false;
    const int fd = engine::openPrivateFile(temp, O_TRUNC);
    if (fd >= 0) {
      // A short write counts as a failure. fsync comes before the rename so that the new name does
      // not point at data still unwritten after a crash. `ok` stands on the right of && so that
      // fsync and close run even when an earlier step failed.
      ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      ok = (::fsync(fd) == 0) && ok;
      ok = (::close(fd) == 0) && ok;
      ok = ok && std::rename(temp.c_str(), target.c_str()) == 0;
    }
    if (!ok) {
      const std::string why = std::strerror(errno);
      queue_.post([target, why] { engine::Log::error("Reminders: " + target.string() + " cannot be written: " + why); });
    }
  });
}

bool DesktopNotifications::deliveryAvailable() {
  // The first answer is kept for the life of the object, so the tools are looked up once and the
  // log line appears at most once.
  if (available_) return *available_;
#ifdef __EMSCRIPTEN__
  available_ = false;
#else
  systemdRun_ = runner_->find("systemd-run");
  systemctl_ = runner_->find("systemctl");
  notifySend_ = runner_->find("notify-send");
  std::string missing;
  if (!runner_->hasUserServiceManager()) missing = "no user service manager (systemd --user) in this session";
  else if (systemdRun_.empty()) missing = "no systemd-run on PATH";
  else if (systemctl_.empty()) missing = "no systemctl on PATH";
  else if (notifySend_.empty()) missing = "no notify-send on PATH";
  available_ = missing.empty();
  if (!missing.empty())
    engine::Log::info("Reminders are kept in " + (dir_ / kScheduleFile).string() + " but not delivered: " + missing);
#endif
  return *available_;
}

void DesktopNotifications::deliver(Entry& e) {
  // This test makes repeated calls harmless. deliveryAvailable() must run before the argument list
  // is built, since it fills in the program paths.
  if (e.delivered || !deliveryEnabled_ || !deliveryAvailable()) return;
  const auto& n = e.scheduled.notification;
  std::vector<std::string> argv{systemdRun_,
                                "--user",
                                "--quiet",
                                "--collect",
                                "--unit=" + unitName(e.scheduled.id),
                                "--on-calendar=" + fireText(n.fireTimeTicks),
                                "--timer-property=AccuracySec=1s",
                                "--",
                                notifySend_,
                                "--app-name=colorpour"};
  // The name is checked again because sendNotification() takes notifications that did not pass
  // through load(). An icon whose file is missing is left out and the reminder is still set.
  if (!n.largeIcon.empty() && isIconName(n.largeIcon)) {
    std::error_code ec;
    const std::filesystem::path icon = std::filesystem::absolute(iconDir_ / (n.largeIcon + ".png"), ec);
    if (std::filesystem::is_regular_file(icon, ec)) argv.push_back("--icon=" + icon.string());
  }
  // This second "--" is for notify-send: a title such as "-50% today" is then taken as text, not
  // as an option.
  argv.push_back("--");
  argv.push_back(n.title);
  argv.push_back(n.text);
  // Marked before the program has run, so the save() that follows in the caller records it. If
  // systemd-run fails, the posted task takes the mark back and saves again.
  e.delivered = true;
  // The job keeps the identifier, not the reference: by the time it reports, entries_ may have
  // grown and moved, or the reminder may be cancelled, in which case the search finds nothing.
  const int32_t id = e.scheduled.id;
  enqueue([this, argv = std::move(argv), id] {
    const int rc = runner_->run(argv);
    if (rc != 0)
      queue_.post([this, rc, id] {
        engine::Log::error("Reminders: systemd-run could not set the timer for reminder " + std::to_string(id) +
                           " (exit status " + std::to_string(rc) + "); it stays in the schedule");
        for (auto& x : entries_)
          if (x.scheduled.id == id && x.delivered) {
            x.delivered = false;
            save();
          }
      });
  });
}

void DesktopNotifications::withdraw(Entry& e) {
  if (!e.delivered) return;
  // The mark goes even when the tools are missing, so a later deliver() can hand the reminder over
  // anew.
  e.delivered = false;
  if (!deliveryAvailable()) return;  // (a timer set by an earlier run: find the tools first)
  // Jobs run in order, so a start queued earlier for this unit has finished before the stop runs.
  // The exit status is not looked at; a timer that has already fired may be gone.
  std::vector<std::string> argv{systemctl_, "--user", "stop", unitName(e.scheduled.id) + ".timer"};
  enqueue([this, argv = std::move(argv)] { runner_->run(argv); });
}

void DesktopNotifications::registerChannel(const NotificationChannel& channel) {
  // Registering a known identifier again replaces that channel in place, so there are no
  // duplicates.
  auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
  if (it != channels_.end())
    *it = channel;
  else
    channels_.push_back(channel);
  save();
}

int32_t DesktopNotifications::sendNotification(const Notification& n, std::string_view channelId) {
  auto used = [&](int32_t id) {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.scheduled.id == id; });
  };
  // Identifiers are positive and unique within the schedule. With nextId_ at 7 while 7 and 8 are
  // taken, the reminder gets 9 and nextId_ becomes 10; after INT32_MAX the count starts again at
  // 1.
  int32_t id = nextId_;
  while (id <= 0 || used(id)) id = (id <= 0 || id == INT32_MAX) ? 1 : id + 1;
  nextId_ = id == INT32_MAX ? 1 : id + 1;
  entries_.push_back({{id, std::string(channelId), n}, false});
  // Delivering first lets a single save() store the entry together with its `delivered` mark.
  deliver(entries_.back());
  save();
  return id;
}

void DesktopNotifications::cancelNotification(int32_t id) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.scheduled.id == id; });
  if (it == entries_.end()) return;
  // The timer is withdrawn while the entry still exists, since the unit name is built from its
  // identifier.
  withdraw(*it);
  entries_.erase(it);
  save();
}

void DesktopNotifications::setDeliveryEnabled(bool on) {
  if (on == deliveryEnabled_) return;
  // Set before the loop because deliver() tests it. Entries loaded with `delivered` already true
  // are skipped there, so their timers are not set twice.
  deliveryEnabled_ = on;
  for (auto& e : entries_) {
    if (on)
      deliver(e);
    else
      withdraw(e);
  }
  save();
}

void DesktopNotifications::enqueue(std::function<void()> job) {
  // Without a worker, as in the browser build, the job runs at once on the caller's thread and an
  // exception from it reaches the caller.
  if (!worker_.joinable()) {
    job();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void DesktopNotifications::wait() {
  if (!worker_.joinable()) return;
  std::unique_lock lock(mutex_);
  // An empty queue is not enough: the job being run has already left it, and busy_ stands for that
  // one.
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void DesktopNotifications::workerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    // Stopping ends the loop only once the queue is empty, which is how the destructor gets
    // pending saves written.
    if (jobs_.empty() && stopping_) break;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // The mutex is free while the job runs; otherwise enqueue() would hold up the game for as long
    // as a program takes, up to about 20 s.
    lock.unlock();
    // A job that throws is that job's failure (said on the main loop), never the program's end.
    try {
      job();
    } catch (const std::exception& e) {
      // The message is copied because the exception is gone by the time the main loop runs the
      // task.
      queue_.post([what = std::string(e.what())] { engine::Log::error("Reminders: a background task failed: " + what); });
    }
    lock.lock();
    busy_ = false;
    if (jobs_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace services
