/*
 * Writes a text report when the process dies from a fatal signal or std::terminate, finds the
 * newest report not yet handed out, and reads the allocator's memory figures. Ordinary code
 * prepares what the dying process will need: installCrashHandler stores the report folder, and
 * publish copies the current reporter's keys into static buffers, so the signal handler touches no
 * strings or containers. Both ways of dying end in writeReport, and one atomic flag lets just the
 * first of them write. takeNewCrashReport parses the names that openReport builds, so the two must
 * change together.
 */
#include "services/crash_reporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/platform/private_files.h"

#if !defined(__EMSCRIPTEN__)
#include <execinfo.h>
#include <malloc.h>
// Gates the handlers and the backtrace. Without it installCrashHandler still stores the folder and
// publishes the keys, but returns false.
#define CP_CRASH_SIGNALS 1
#endif

namespace services {
namespace {

// ---- what the signal handler reads: plain buffers, filled on the main thread -----------------------

constexpr std::size_t kKeyTextSize = 16384;
constexpr std::size_t kDirSize = 4096;
// Two copies, so that a crash in the middle of publish still finds a complete older text: publish
// fills the inactive one and then switches keyTextActive.
char keyText[2][kKeyTextSize];
std::atomic<std::size_t> keyTextLength[2];
std::atomic<int> keyTextActive{0};
char reportDir[kDirSize];
[[maybe_unused]] std::atomic<bool> handlerInstalled{false};
[[maybe_unused]] std::atomic<bool> reportWritten{false};
// Cached in advance because localtime_r may take locks and is not async-signal-safe; writeReport
// just adds this to the UTC time.
std::atomic<long> utcOffsetSeconds{0};
[[maybe_unused]] std::terminate_handler previousTerminate = nullptr;

CrashReporter& processReporter() {
  static CrashReporter r;
  return r;
}
// Null means the process-wide fallback from processReporter.
CrashReporter* currentReporter = nullptr;

long localUtcOffset() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (!localtime_r(&now, &tm)) return 0;
  return tm.tm_gmtoff;
}

// ---- async-signal-safe formatting --------------------------------------------------------------------

struct Out {
  char buf[512];
  std::size_t n = 0;
  int fd;
  explicit Out(int f) : fd(f) {}
  // Retries an interrupted write and continues after a partial one. Any other failure drops the
  // rest of the buffer, so a full disk cannot trap the handler in a loop.
  void flush() {
    std::size_t off = 0;
    while (off < n) {
      const ssize_t w = ::write(fd, buf + off, n - off);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      off += static_cast<std::size_t>(w);
    }
    n = 0;
  }
  void put(const char* s, std::size_t len) {
    for (std::size_t i = 0; i < len; ++i) {
      if (n == sizeof buf) flush();
      buf[n++] = s[i];
    }
  }
  void put(const char* s) { put(s, std::strlen(s)); }
  // Digits come out lowest first, are padded with zeros up to width and then emitted in reverse: 7
  // with width 2 gives "07". Width must not exceed the 24 bytes of d.
  void num(unsigned long long v, int width = 0) {
    char d[24];
    int k = 0;
    do {
      d[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0);
    while (k < width) d[k++] = '0';
    while (k > 0) put(&d[--k], 1);
  }
};

struct Civil {
  long long year;
  unsigned month, day, hour, minute, second;
};

// Days since 1970-01-01 to a calendar date (proleptic Gregorian).
Civil civilFrom(long long secs) {
  long long days = secs / 86400;
  long long rem = secs % 86400;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 gives day 0 and
  // remainder -1, corrected to day -1 and 86399, which is 23:59:59.
  if (rem < 0) {
    rem += 86400;
    --days;
  }
  // Counts days from 1 March of year 0, which puts the leap day last in each counted year. Day 0
  // becomes 719468: era 4, doe 135080, yoe 369, doy 306, mp 10, so day 1, month 1 and year 369 +
  // 1600 + 1 = 1970. The final 1 is there because January and February belong to the counted year
  // that began the previous March.
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  Civil c{};
  c.day = doy - (153 * mp + 2) / 5 + 1;
  c.month = mp < 10 ? mp + 3 : mp - 9;
  c.year = static_cast<long long>(yoe) + era * 400 + (c.month <= 2);
  c.hour = static_cast<unsigned>(rem / 3600);
  c.minute = static_cast<unsigned>(rem / 60 % 60);
  c.second = static_cast<unsigned>(rem % 60);
  return c;
}

[[maybe_unused]] const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic fault)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (abort)";
#ifdef SIGTRAP
    case SIGTRAP: return "SIGTRAP (trap)";
#endif
#ifdef SIGSYS
    case SIGSYS: return "SIGSYS (bad system call)";
#endif
  }
  return "a fatal signal";
}

// Opens a new report file; -1 when none can be made.
int openReport(const Civil& c) {
  char path[kDirSize + 64];
  // O_EXCL keeps an existing report from being overwritten. A name already taken leads to "-2",
  // "-3" and so on up to "-99"; any other error returns at once, since another name would not
  // help.
  for (int attempt = 1; attempt < 100; ++attempt) {
    std::size_t n = 0;
    auto add = [&](const char* s) {
      while (*s && n + 1 < sizeof path) path[n++] = *s++;
    };
    auto addNum = [&](unsigned long long v, int width) {
      char d[24];
      int k = 0;
      do {
        d[k++] = static_cast<char>('0' + v % 10);
        v /= 10;
      } while (v > 0);
      while (k < width) d[k++] = '0';
      while (k > 0 && n + 1 < sizeof path) path[n++] = d[--k];
    };
    add(reportDir);
    add("/crash-");
    addNum(static_cast<unsigned long long>(c.year), 4);
    addNum(c.month, 2);
    addNum(c.day, 2);
    add("-");
    addNum(c.hour, 2);
    addNum(c.minute, 2);
    addNum(c.second, 2);
    if (attempt > 1) {
      add("-");
      addNum(static_cast<unsigned long long>(attempt), 0);
    }
    add(".txt");
    path[n] = '\0';
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Runs inside the signal handler too, so it must keep to stack buffers and async-signal-safe
// calls. A sig of 0 means no signal and leaves the number out; an empty reportDir means no folder
// has been set, and nothing is written.
[[maybe_unused]] void writeReport(int sig, const char* reason, const char* detail) {
  if (reportDir[0] == '\0') return;
  const long long now = static_cast<long long>(std::time(nullptr)) + utcOffsetSeconds.load();
  const Civil c = civilFrom(now);
  const int fd = openReport(c);
  if (fd < 0) return;
  Out o(fd);
  o.put("colorpour crash report\n");
  o.put("cause: ");
  o.put(reason);
  if (sig) {
    o.put(" (signal ");
    o.num(static_cast<unsigned long long>(sig));
    o.put(")");
  }
  o.put("\n");
  if (detail && *detail) {
    o.put("detail: ");
    o.put(detail);
    o.put("\n");
  }
  o.put("time: ");
  o.num(static_cast<unsigned long long>(c.year), 4);
  o.put("-");
  o.num(c.month, 2);
  o.put("-");
  o.num(c.day, 2);
  o.put(" ");
  o.num(c.hour, 2);
  o.put(":");
  o.num(c.minute, 2);
  o.put(":");
  o.num(c.second, 2);
  o.put(" local\npid: ");
  o.num(static_cast<unsigned long long>(::getpid()));
  o.put("\n\ncustom keys:\n");
  const int active = keyTextActive.load(std::memory_order_acquire);
  o.put(keyText[active], std::min(keyTextLength[active].load(std::memory_order_acquire), kKeyTextSize));
  o.put("\nbacktrace:\n");
  // backtrace_symbols_fd writes straight to fd, so the buffered text must go out first. Out has no
  // destructor that flushes; text still buffered here would be lost.
  o.flush();
#ifdef CP_CRASH_SIGNALS
  void* frames[64];
  const int depth = ::backtrace(frames, 64);
  ::backtrace_symbols_fd(frames, depth, fd);
#endif
  ::close(fd);
}

#ifdef CP_CRASH_SIGNALS
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// A stack overflow leaves no room on the normal stack for a handler, so the handler runs on this
// one.
alignas(16) char altStack[1 << 16];

// The flag stops a second report when a fault occurs while reporting, or when the abort ending
// onTerminate arrives here as SIGABRT. Raising the signal again under its default action keeps the
// exit status, and any core dump, that the signal would have produced.
void onFatalSignal(int sig, siginfo_t*, void*) {
  const int savedErrno = errno;
  if (!reportWritten.exchange(true)) writeReport(sig, signalName(sig), nullptr);
  // Die as the process would have without us.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  ::sigaction(sig, &dfl, nullptr);
  errno = savedErrno;
  ::raise(sig);
}

// Rethrowing the current exception is the way to reach its what() text; with no active exception
// the detail stays empty. The report is written before the previous handler is called, because
// that one normally does not return.
void onTerminate() {
  if (!reportWritten.exchange(true)) {
    std::string what;
    if (std::exception_ptr e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        what = std::string("uncaught exception: ") + ex.what();
      } catch (...) {
        what = "uncaught exception of a type not derived from std::exception";
      }
    }
    writeReport(0, "std::terminate", what.c_str());
  }
  if (previousTerminate && previousTerminate != onTerminate) previousTerminate();
  std::abort();
}
#endif

}  // namespace

// ---- keys ----------------------------------------------------------------------------------------------

CrashReporter& CrashReporter::current() { return currentReporter ? *currentReporter : processReporter(); }

// Null selects the fallback reporter. Publishing at once replaces the former reporter's keys in
// the handler's text.
void CrashReporter::setCurrent(CrashReporter* reporter) {
  currentReporter = reporter;
  current().publish();
}

// An existing key keeps its place in the list and takes the new value. A reporter that is not
// current just stores the pair; its keys reach the handler's text when setCurrent selects it.
void CrashReporter::setCustomKey(std::string_view key, std::string_view value) {
  auto it = std::find_if(keys_.begin(), keys_.end(), [&](const auto& kv) { return kv.first == key; });
  if (it != keys_.end())
    it->second = std::string(value);
  else
    keys_.emplace_back(std::string(key), std::string(value));
  if (this == &current()) publish();
}

void CrashReporter::clear() {
  keys_.clear();
  if (this == &current()) publish();
}

void CrashReporter::publish() const {
  // Written into the buffer the handler is not reading, then made the one it reads.
  const int next = 1 - keyTextActive.load(std::memory_order_relaxed);
  std::size_t n = 0;
  auto add = [&](std::string_view s) {
    for (char ch : s) {
      // Text beyond the buffer is cut off silently. Line breaks become spaces so each key stays on
      // one line: key "a" with value "b\nc" is written as "a: b c".
      if (n + 1 >= kKeyTextSize) return;
      keyText[next][n++] = (ch == '\n' || ch == '\r') ? ' ' : ch;
    }
  };
  for (const auto& [k, v] : keys_) {
    add(k);
    add(": ");
    add(v);
    if (n + 1 < kKeyTextSize) keyText[next][n++] = '\n';
  }
  if (keys_.empty()) add("(none set)\n");
  // The order matters: text, then length, then the index. The release stores pair with the acquire
  // loads in writeReport, so a reader that sees the new index also sees its finished text.
  keyTextLength[next].store(n, std::memory_order_release);
  keyTextActive.store(next, std::memory_order_release);
  utcOffsetSeconds.store(localUtcOffset());
}

// ---- the handler ------------------------------------------------------------------------------------

bool installCrashHandler(const std::filesystem::path& dataDir) {
  std::error_code ec;
  engine::makePrivateDirectories(dataDir);
  const std::string dir = std::filesystem::absolute(dataDir, ec).string();
  // A longer path is cut to leave room for the terminator. The folder is in place before any
  // handler is registered.
  const std::size_t n = std::min(dir.size(), kDirSize - 1);
  std::memcpy(reportDir, dir.data(), n);
  reportDir[n] = '\0';
  utcOffsetSeconds.store(localUtcOffset());
  CrashReporter::setCurrent(currentReporter);  // the keys so far, into the handler's text
#ifdef CP_CRASH_SIGNALS
  // A repeated call changes the folder and refreshes the keys but registers nothing again, so
  // previousTerminate keeps the handler that was there before ours.
  if (handlerInstalled.exchange(true)) return true;
  // The first backtrace() loads the unwinder, which may allocate: do it now, not in the handler.
  void* warm[4];
  (void)::backtrace(warm, 4);
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa{};
  sa.sa_sigaction = onFatalSignal;
  sigemptyset(&sa.sa_mask);
  // SA_ONSTACK selects altStack. SA_RESETHAND makes a second fault of the same signal fatal
  // instead of recursive, and SA_NODEFER leaves the signal unblocked so that the raise in
  // onFatalSignal takes effect immediately.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  for (int sig : kFatalSignals) ::sigaction(sig, &sa, nullptr);
  previousTerminate = std::set_terminate(onTerminate);
  return true;
#else
  return false;
#endif
}

namespace {
// Orders report names by time, then by their "-N" (none counts as 1); nothing for another name.
std::optional<std::pair<std::string, int>> reportKey(const std::string& name) {
  // crash-YYYYMMDD-HHMMSS[-N].txt
  if (name.rfind("crash-", 0) != 0 || name.size() < 25 || name.compare(name.size() - 4, 4, ".txt") != 0) return std::nullopt;
  // The fixed parts take 25 characters: 6 for the prefix, 15 for the stamp and 4 for the
  // extension; whatever lies between stamp and extension is the suffix. The zero-padded stamp
  // sorts correctly as text, but the suffix must be compared as a number, since "-10" would sort
  // before "-2" as text.
  const std::string stamp = name.substr(6, 15);
  const std::string rest = name.substr(21, name.size() - 25);
  int n = 1;
  if (!rest.empty()) {
    if (rest[0] != '-' || rest.size() < 2 || rest.size() > 4) return std::nullopt;
    n = 0;
    for (std::size_t i = 1; i < rest.size(); ++i) {
      if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
      n = n * 10 + (rest[i] - '0');
    }
  }
  return std::make_pair(stamp, n);
}
}  // namespace

// Returns the newest report once, remembering its name in crash-reports.seen; older unseen reports
// are passed over. A missing or unparsable seen file counts as nothing seen. If that file cannot
// be written, the error is logged and the report is still returned, so a later call can return it
// again.
std::optional<std::filesystem::path> takeNewCrashReport(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::string newest;
  std::optional<std::pair<std::string, int>> newestKey;
  for (auto it = std::filesystem::directory_iterator(dataDir, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const auto key = reportKey(name);
    if (key && it->is_regular_file(ec) && (!newestKey || *key > *newestKey)) {
      newestKey = key;
      newest = name;
    }
  }
  if (!newestKey) return std::nullopt;
  const std::filesystem::path seenFile = dataDir / "crash-reports.seen";
  std::string seen;
  if (std::ifstream in(seenFile); in) std::getline(in, seen);
  if (const auto seenKey = reportKey(seen); seenKey && *newestKey <= *seenKey) return std::nullopt;
  std::string error;
  if (!engine::writePrivateFile(seenFile, newest + "\n", error)) engine::Log::error("Crash reports: " + error);
  return dataDir / newest;
}

MemoryFigures memoryFigures() {
  MemoryFigures m;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 mi = ::mallinfo2();
  // Blocks obtained by mmap (hblkhd) are counted in neither arena nor uordblks, so they are added
  // to both the reserved and the allocated figure.
  m.reserved = mi.arena + mi.hblkhd;
  m.allocated = mi.uordblks + mi.hblkhd;
  m.unusedReserved = mi.fordblks;
#endif
  if (m.reserved == 0) {
    // No allocator figures (another allocator, a sanitizer): the resident set stands for both.
    if (std::ifstream statm("/proc/self/statm"); statm) {
      unsigned long long size = 0, resident = 0;
      statm >> size >> resident;
      const long page = ::sysconf(_SC_PAGESIZE);
      // statm counts in pages: 1000 resident pages of 4096 bytes give 4096000. If the file cannot
      // be opened, the figures stay as they were.
      m.reserved = m.allocated = resident * static_cast<unsigned long long>(page > 0 ? page : 4096);
      m.unusedReserved = 0;
    }
  }
  return m;
}

}  // namespace services
