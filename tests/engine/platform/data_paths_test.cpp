/*
 * Checks how the default data directory is chosen from the environment: an absolute XDG_DATA_HOME
 * first, then an absolute HOME, then the account's home from the user database. Each table row
 * sets or unsets both variables through scoped objects, which restore the old values before the
 * next row.
 */
#include "engine/platform/data_paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace engine {
namespace {

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // No value unsets the variable, which differs from setting it to an empty text. The old value is
  // copied first, since setenv may invalidate the pointer from getenv. The name is kept as a bare
  // pointer and must outlive the object.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

std::string accountHome() { return getpwuid(getuid())->pw_dir; }

TEST(DefaultDataDir, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* what;
    std::optional<std::string> xdg, home;
    std::string expected;  // "@" stands for the account's home directory
  };
  const Case kCases[] = {
      {"absolute XDG_DATA_HOME", "/x/data", "/h", "/x/data/colorpour"},
      {"relative XDG_DATA_HOME is ignored", "x/data", "/h", "/h/.local/share/colorpour"},
      {"empty XDG_DATA_HOME is ignored", "", "/h", "/h/.local/share/colorpour"},
      {"no XDG_DATA_HOME", std::nullopt, "/h", "/h/.local/share/colorpour"},
      {"no HOME", std::nullopt, std::nullopt, "@/.local/share/colorpour"},
      {"relative HOME", std::nullopt, "h", "@/.local/share/colorpour"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    std::string expected = c.expected;
    if (expected[0] == '@') expected = accountHome() + expected.substr(1);
    EXPECT_EQ(defaultDataDir().string(), expected);
  }
}

}  // namespace
}  // namespace engine
