#pragma once
// Crash reports: custom keys that describe where the game is, and a handler that writes a report when
// the process dies of a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) or of
// std::terminate.
//
// The report is crash-YYYYMMDD-HHMMSS.txt (local time; "-2", "-3"... when that name is taken) in the data
// folder, readable by its owner only: what killed the process, the time, the custom keys set so far and
// a backtrace. The signal handler uses only async-signal-safe calls (open, write, close, time,
// backtrace_symbols_fd after a warm-up at install, sigaction, raise) and reads the keys from a text
// prepared whenever a key changes; it then restores the default action and raises the signal again, so
// the process dies as it would have (core dump and exit status included). std::terminate writes the
// report, then runs the handler that was there before (which aborts).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace services {

class CrashReporter {
 public:
  // Keys keep the order in which they were first set; a key set again takes the new value in place.
  void setCustomKey(std::string_view key, std::string_view value);
  const std::vector<std::pair<std::string, std::string>>& keys() const { return keys_; }
  void clear();

  // The reporter whose keys go into a report; never null (a process-wide one until another is set).
  static CrashReporter& current();
  static void setCurrent(CrashReporter* reporter);

 private:
  void publish() const;
  std::vector<std::pair<std::string, std::string>> keys_;
};

// Installs the handlers; reports go to `dataDir` (made if missing). False where the platform has no
// signals (the browser). Installing again only changes the folder.
bool installCrashHandler(const std::filesystem::path& dataDir);

// The newest report in `dataDir` that no launch has told about yet, now marked as told (in
// crash-reports.seen); nothing when there is none.
std::optional<std::filesystem::path> takeNewCrashReport(const std::filesystem::path& dataDir);

// What the memory allocator holds: reserved from the system, handed out, and reserved but free.
struct MemoryFigures {
  uint64_t reserved = 0;
  uint64_t allocated = 0;
  uint64_t unusedReserved = 0;
};
MemoryFigures memoryFigures();

}  // namespace services
