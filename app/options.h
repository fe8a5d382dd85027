#pragma once
// The command line.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool driver = false;
  bool checkContent = false;
  std::optional<std::string> solve;
  std::optional<std::string> screenshot;
  int frames = 60;
  int timeFrames = 0;                 // windowed: quit after this many frames shown and print their times
  std::optional<std::string> script;  // windowed: driver commands to play in the window
  std::optional<std::string> dataDir;
  std::optional<std::string> contentDir;
  std::optional<uint64_t> seed;
  std::optional<std::string> ads;  // "house", "scripted" or "none"
  std::optional<std::string> remoteConfig;
  std::optional<std::string> play;  // a level code to play at launch
};

// Parses argv; on failure returns nothing and puts a readable reason in `error`.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string helpText();

}  // namespace app
