/*
 * Picks a directory by trying sources in order of preference, where an empty path from one step
 * passes the choice on to the next.
 */
#include "engine/platform/data_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {
namespace {

// The variable's value when it is set to an absolute path; empty otherwise.
std::filesystem::path absoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  // An empty value has the terminating zero as its first character, so it is turned down here like
  // a relative path.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::filesystem::path homeDir() {
  if (auto home = absoluteFromEnv("HOME"); !home.empty()) return home;
  if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr &&
                                                 entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return {};
}

}  // namespace

std::filesystem::path defaultDataDir() {
  if (auto xdg = absoluteFromEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "colorpour";
  if (auto home = homeDir(); !home.empty()) return home / ".local" / "share" / "colorpour";
  return "colorpour-data";
}

}  // namespace engine
