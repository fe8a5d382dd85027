#pragma once
// Developer log: informational and error lines. Every line goes to stderr (unless echo is off) and the
// newest kKeptLines are kept in memory so tests and the automation driver can read what was said, in
// order, however long the game runs.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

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

  static constexpr std::size_t kKeptLines = 10000;

  // Lines said since start (or the last clear), oldest first: the newest kKeptLines of them.
  static const std::deque<LogLine>& lines();
  // How many older lines were let go to keep that window, since start or the last clear.
  static std::size_t dropped();
  static void clear();
  // Echo to stderr; on by default. Tests and the driver may turn it off to keep output clean.
  static void setEcho(bool on);
};

}  // namespace engine
