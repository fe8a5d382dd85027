/*
 * Keeps the lines and the echo switch in one shared state that every Log call goes through; write
 * stores a line before it echoes it.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
  std::vector<LogLine> lines;
  bool echo = true;
};
LogState& state() {
  // Built on first use, so logging also works during static initialisation.
  static LogState s;
  return s;
}
}  // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  auto& s = state();
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    // The explicit length is needed because a string_view may lack a terminating null.
    std::fprintf(stderr, "%s %.*s\n", level == LogLevel::Error ? "[error]" : "[info]",
                 static_cast<int>(text.size()), text.data());
  }
}

const std::vector<LogLine>& Log::lines() { return state().lines; }
void Log::clear() { state().lines.clear(); }
void Log::setEcho(bool on) { state().echo = on; }

}  // namespace engine
