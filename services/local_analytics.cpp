/*
 * Turns analytics calls into lines of a size-limited events file and a separate snapshot file of
 * user properties. An event is passed to the mirror, gated by the collection switches, stamped
 * with the time and written as JSON text into pending_; the writer thread swaps that buffer out
 * and appends it line by line. User properties travel as whole-file jobs in queue_. The mutex
 * guards pending_, queue_, busy_, stopping_ and the error text, while the file descriptor and its
 * size belong to whichever thread writes. A write error is stored there and logged by a later
 * logEvent call.
 */
#include "services/local_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/platform/private_files.h"

namespace services {
namespace {
using json = nlohmann::ordered_json;

#ifdef __EMSCRIPTEN__
constexpr bool kWriterThread = false;
#else
// The constructor, logEvent, enqueue and flush all branch on this. When it is false, writer_ is
// never started and nothing is ever queued, so flush has nothing to wait for.
constexpr bool kWriterThread = true;
#endif

// Writes all of `data` to `fd`; false on failure (errno says why).
bool writeAll(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    // write may accept fewer bytes than asked: if 60 of 100 go through, the next pass offers the
    // remaining 40 from data + 60. An interrupted call (EINTR) is repeated with nothing advanced.
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// The general form of an event line. The ordered json type keeps the parameters in the order
// given; a name given twice keeps its first place and takes the last value.
std::string paramsLine(const std::string& time, std::string_view name, const std::vector<EventParam>& params) {
  json line;
  line["time"] = time;
  line["name"] = std::string(name);
  json p = json::object();
  for (const auto& e : params) std::visit([&](const auto& v) { p[e.name] = v; }, e.value);
  line["params"] = std::move(p);
  // The replace handler substitutes invalid UTF-8, where the default handler would throw. Indent
  // -1 keeps the object on one line, which the writer's split at '\n' depends on.
  return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// Printable ASCII with nothing to escape: written as it is.
bool plainText(std::string_view s) {
  // Bytes of 0x80 and above fail whether char is signed (negative, so below 0x20) or unsigned
  // (above 0x7e), so UTF-8 text goes to the general writer.
  for (const char c : s)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}

// The same line as paramsLine, appended to `out` without taking anything from the heap once `out` has
// room: for the common event (plain texts and integers, each name once). False if the event needs the
// general writer (a float, a text to escape, a name given twice); `out` is then unchanged.
bool appendPlainLine(std::string& out, std::string_view time, std::string_view name,
                     const std::vector<EventParam>& params) {
  // All the checks come before the first append, which is what leaves `out` unchanged when the
  // answer is false.
  if (!plainText(time) || !plainText(name)) return false;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const EventParam& e = params[i];
    if (!plainText(e.name) || std::holds_alternative<double>(e.value)) return false;
    if (const auto* text = std::get_if<std::string>(&e.value); text && !plainText(*text)) return false;
    // Compares each name with those before it. The cost is quadratic but needs no set, and so no
    // heap.
    for (std::size_t j = 0; j < i; ++j)
      if (params[j].name == e.name) return false;
  }
  const auto quoted = [&](std::string_view s) {
    out += '"';
    out += s;
    out += '"';
  };
  out += "{\"time\":";
  quoted(time);
  out += ",\"name\":";
  quoted(name);
  out += ",\"params\":{";
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (i > 0) out += ',';
    quoted(params[i].name);
    out += ':';
    if (const auto* n = std::get_if<int64_t>(&params[i].value)) {
      // The longest int64_t, -9223372036854775808, takes 20 characters, so to_chars cannot run out
      // of room.
      char digits[24];
      const auto r = std::to_chars(digits, digits + sizeof digits, *n);
      out.append(digits, r.ptr);
    } else {
      quoted(std::get<std::string>(params[i].value));
    }
  }
  out += "}}\n";
  return true;
}
}  // namespace

LocalAnalytics::LocalAnalytics(std::filesystem::path dataDir, std::function<int64_t()> nowTicks, AnalyticsService* mirror,
                               std::uintmax_t rotateBytes)
    : dir_(std::move(dataDir)), nowTicks_(std::move(nowTicks)), mirror_(mirror), rotateBytes_(rotateBytes) {
  // Started in the body, when every member the loop uses has been built.
  if (kWriterThread) writer_ = std::thread([this] { writerLoop(); });
}

LocalAnalytics::~LocalAnalytics() {
  if (writer_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex so the writer cannot miss it between testing its wait condition and
      // going to sleep.
      stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
  }
  // Closed only after the join, because the writer uses fd_ until its last line is out.
  if (fd_ >= 0) ::close(fd_);
}

std::string_view LocalAnalytics::timeText(char (&buffer)[32]) const {
  const int64_t ticks = nowTicks_ ? nowTicks_() : engine::DateTime::now().ticks();
  const engine::DateTime t(std::clamp<int64_t>(ticks, 0, engine::DateTime::MaxTicks));
  // A tick is 100 ns, so 10,000 ticks make a millisecond: a remainder of 2,500,000 ticks within
  // the second prints as .250. The usual result is 23 characters long.
  const int n = std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", t.year(), t.month(), t.day(),
                              t.hour(), t.minute(), t.second(), static_cast<int>(ticks / 10'000 % 1000));
  // snprintf returns the length it wanted, which may exceed the buffer; 31 is the most it can have
  // stored before the terminating zero.
  return {buffer, static_cast<std::size_t>(std::clamp(n, 0, 31))};
}

void LocalAnalytics::logEvent(std::string_view name) { logEvent(name, {}); }

void LocalAnalytics::logEvent(std::string_view name, const std::vector<EventParam>& params) {
  if (mirror_) {
    if (params.empty())
      mirror_->logEvent(name);
    else
      mirror_->logEvent(name, params);
  }
  // Comes before the collecting() test, so a stored error is still told when collection is off.
  reportErrors();
  if (!collecting()) return;
  char timeBuffer[32];
  const std::string_view time = timeText(timeBuffer);
  if (!kWriterThread) {
    line_.clear();
    if (!appendPlainLine(line_, time, name, params)) line_ = paramsLine(std::string(time), name, params);
    appendLine(line_);
    return;
  }
  {
    // Lines wait in one kept buffer that the writer swaps with its own, so steady logging reuses both.
    std::lock_guard lock(mutex_);
    // The fallback can append straight away because a refused appendPlainLine has left the lines
    // already waiting in pending_ untouched.
    if (!appendPlainLine(pending_, time, name, params)) pending_ += paramsLine(std::string(time), name, params);
  }
  wake_.notify_one();
}

void LocalAnalytics::setUserProperty(std::string_view name, std::string_view value) {
  if (mirror_) mirror_->setUserProperty(name, value);
  if (!collecting()) return;
  // Properties set while not collecting are not remembered, so they are absent from later
  // snapshots too.
  userProperties_[std::string(name)] = std::string(value);
  json all = json::object();
  for (const auto& [k, v] : userProperties_) all[k] = v;
  // The empty line marks the job as a property snapshot for write(). Each snapshot holds the whole
  // map, so a later one fully replaces an earlier one.
  enqueue({{}, all.dump(2, ' ', false, json::error_handler_t::replace) + "\n"});
}

void LocalAnalytics::setAnalyticsCollectionEnabled(bool on) {
  if (mirror_) mirror_->setAnalyticsCollectionEnabled(on);
  // Gates later calls only; lines already queued are still written.
  collectionEnabled_ = on;
}

void LocalAnalytics::setConsent(bool granted) {
  if (mirror_) mirror_->setConsent(granted);
  consent_ = granted;
}

void LocalAnalytics::enqueue(Job job) {
  if (!kWriterThread) {
    write(job);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void LocalAnalytics::flush() {
  if (!kWriterThread) return;
  std::unique_lock lock(mutex_);
  // busy_ covers the time when the writer has emptied the queues but has not finished writing what
  // it took.
  idle_.wait(lock, [this] { return queue_.empty() && pending_.empty() && !busy_; });
}

void LocalAnalytics::writerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || !pending_.empty(); });
    // Stopping ends the loop only once both queues are empty, which is how the destructor gets
    // everything written.
    if (queue_.empty() && pending_.empty() && stopping_) break;
    // Cleared before the swap, so pending_ receives an empty buffer that keeps its capacity.
    writing_.clear();
    writing_.swap(pending_);
    std::optional<Job> job;
    if (!queue_.empty()) {
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Set under the same lock that took the work, so flush never sees empty queues and an idle
    // writer while lines are in hand.
    busy_ = true;
    // Released during disk work so that callers can go on queueing, and because write and
    // appendLine lock mutex_ themselves to store an error.
    lock.unlock();
    // A write that throws is a failed write (told like any other), never the program's end.
    try {
      // Each line is appended on its own, so a file rotates between two lines, never inside one.
      for (std::size_t at = 0; at < writing_.size();) {
        const std::size_t end = writing_.find('\n', at);
        const std::size_t next = end == std::string::npos ? writing_.size() : end + 1;
        appendLine(std::string_view(writing_).substr(at, next - at));
        at = next;
      }
      if (job) write(*job);
    } catch (const std::exception& e) {
      std::lock_guard failed(mutex_);
      if (error_.empty()) error_ = (dir_ / kEventsFile).string() + ": " + e.what();
    }
    lock.lock();
    busy_ = false;
    // Waiters test the full condition again, so a wake-up while pending_ has new lines does no
    // harm.
    if (queue_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

void LocalAnalytics::write(const Job& job) {
  std::string failure;
  if (!job.line.empty()) {
    appendLine(job.line);
    return;
  }
  // The user properties: a whole new file, renamed over the old one.
  engine::makePrivateDirectories(dir_);
  const std::filesystem::path target = dir_ / kUserPropertiesFile;
  const std::filesystem::path temp = dir_ / (std::string(kUserPropertiesFile) + ".tmp");
  const int fd = engine::openPrivateFile(temp, O_TRUNC);
  // The tests run in order, so the rename happens only after a complete write and a successful
  // close. A failure before it leaves the previous file in place.
  if (fd < 0 || !writeAll(fd, job.userProperties.data(), job.userProperties.size()) || ::close(fd) != 0 ||
      std::rename(temp.c_str(), target.c_str()) != 0)
    failure = target.string() + ": " + std::strerror(errno);
  if (!failure.empty()) {
    std::lock_guard lock(mutex_);
    // The first error is kept; later ones do not replace it.
    if (error_.empty()) error_ = failure;
  }
}

void LocalAnalytics::appendLine(std::string_view line) {
  const std::filesystem::path file = dir_ / kEventsFile;
  std::string failure;
  // With a limit of 1,048,576 and 1,048,500 bytes in the file, a 76-byte line still fits and a
  // 77-byte one rotates. The size_ > 0 test lets a line longer than the limit go into an empty
  // file.
  if (fd_ >= 0 && size_ > 0 && size_ + line.size() > rotateBytes_) {
    ::close(fd_);
    fd_ = -1;
    if (std::rename(file.c_str(), (dir_ / kOlderEventsFile).c_str()) != 0)
      failure = file.string() + ": cannot rotate: " + std::strerror(errno);
  }
  // The descriptor stays open between lines. After a failed open it is still negative, so the next
  // line tries again.
  if (fd_ < 0) {
    engine::makePrivateDirectories(dir_);
    fd_ = engine::openPrivateFile(file, O_APPEND);
    struct stat st{};
    // Counts what earlier runs left in the file, so the limit holds across restarts.
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = static_cast<std::uintmax_t>(st.st_size);
    if (fd_ >= 0 && size_ > 0 && size_ + line.size() > rotateBytes_) {
      // A file left over large from an earlier run.
      ::close(fd_);
      std::rename(file.c_str(), (dir_ / kOlderEventsFile).c_str());
      fd_ = engine::openPrivateFile(file, O_APPEND | O_TRUNC);
      size_ = 0;
    }
  }
  if (fd_ < 0)
    failure = file.string() + ": " + std::strerror(errno);
  else if (!writeAll(fd_, line.data(), line.size()))
    failure = file.string() + ": " + std::strerror(errno);
  else
    size_ += line.size();
  if (!failure.empty()) {
    std::lock_guard lock(mutex_);
    if (error_.empty()) error_ = failure;
  }
}

void LocalAnalytics::reportErrors() {
  std::string e;
  {
    std::lock_guard lock(mutex_);
    if (errorTold_ || error_.empty()) return;
    // Copied so that the logging below happens without the lock held. errorTold_ is never reset,
    // so one object reports at most one error.
    e = error_;
    errorTold_ = true;
  }
  engine::Log::error("Analytics events cannot be written: " + e);
}

}  // namespace services
