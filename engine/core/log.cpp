/*
 * Every line passes through write, which keeps it in one program-wide queue and then echoes it to
 * stderr if echo is on. The queue, drop count and echo flag are shared without a lock, so callers
 * must not log from several threads at once.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
  std::deque<LogLine> lines;
  std::size_t dropped = 0;
  bool echo = true;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  if (s.lines.size() >= Log::kKeptLines) {
    s.lines.pop_front();
    ++s.dropped;
  }
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
  }
}

const std::deque<LogLine>& Log::lines() { return state().lines; }
std::size_t Log::dropped() { return state().dropped; }
void Log::clear() {
  state().lines.clear();
  state().dropped = 0;
}
void Log::setEcho(bool on) { state().echo = on; }

}  // namespace engine
