#pragma once
// Developer log: informational and error lines. Every line goes to stderr (unless echo is off) and is
// kept in memory so tests and the automation driver can read what was said, in order.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void info(std::string_view text);
  static void error(std::string_view text);
  static void write(LogLevel level, std::string_view text);

  // Lines said since start (or the last clear), oldest first.
  static const std::vector<LogLine>& lines();
  static void clear();
  // Echo to stderr; on by default. Tests and the driver may turn it off to keep output clean.
  static void setEcho(bool on);
};

}  // namespace engine
