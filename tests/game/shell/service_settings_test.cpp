// The analytics settings file: the shipped one loads, and a fault is named by file and entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/shell/service_settings.h"

namespace {

namespace fs = std::filesystem;

// One folder and one file name serve all the faulty texts, so each round overwrites the last and
// must yield exactly one error, matched by a part of its message.
TEST(ServiceSettings, TheShippedFileLoadsAndFaultsAreNamedByEntry) {
  std::vector<game::ContentError> errors;
  auto shipped = game::loadServiceSettings(COLORPOUR_TEST_CONTENT, errors);
  ASSERT_TRUE(shipped) << (errors.empty() ? "" : errors[0].toString());
  EXPECT_TRUE(shipped->enableRemoteConfig && shipped->enableAnalytic);
  EXPECT_EQ(shipped->remoteConfigDefaults.at("LevelToShowInterstitial"), "5");

  // The process id keeps two runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("colorpour-settings-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Row {
    const char* text;
    const char* says;
  };
  // The text stops after a comma with its object still open, so whatever is appended must supply
  // the last key and the closing brace.
  const std::string flags = R"({"enableCloudMessage": true, "enableRemoteConfig": true, "enableAnalytic": true, )";
  // A reader that recursed once per bracket could exhaust the stack on 200000 nested arrays; the
  // expected result is an ordinary type error naming the entry.
  const std::string deepDefault = flags + R"("remoteConfigDefaults": {"a": )" + std::string(200000, '[') +
                                  std::string(200000, ']') + "}}";
  // 1e400 lies beyond the largest double, about 1.8e308, and must be refused rather than read as
  // infinity.
  const std::string hugeNumber = flags + R"("remoteConfigDefaults": {"LevelToShowInterstitial": 1e400}})";
  for (const Row& r :
       {Row{deepDefault.c_str(), "analytics.json: remoteConfigDefaults: \"a\" must be a number, a text or true/false, not array"},
        Row{hugeNumber.c_str(), "analytics.json: not valid JSON"},
        Row{R"({"enableCloudMessage": true, "enableRemoteConfig": 1, "enableAnalytic": true, "remoteConfigDefaults": {}})",
            "analytics.json: enableRemoteConfig: must be true or false"},
        Row{R"({"enableCloudMessage": true, "enableRemoteConfig": true, "enableAnalytic": true, "remoteConfigDefaults": {"a": [1]}})",
            "analytics.json: remoteConfigDefaults: \"a\" must be a number, a text or true/false"},
        Row{R"({"enableCloudMessage": true, "enableRemoteConfig": true, "enableAnalytic": true})", "remoteConfigDefaults: missing"},
        Row{R"({"enableCloudMessage": true, "enableRemoteConfig": true, "enableAnalytic": true, "remoteConfigDefaults": {}, "x": 1})",
            "analytics.json: x: unknown key"},
        Row{"{", "analytics.json: not valid JSON"}}) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the loader opens it.
    std::ofstream(dir / game::kServiceSettingsFile) << r.text;
    errors.clear();
    EXPECT_FALSE(game::loadServiceSettings(dir, errors)) << r.text;
    ASSERT_EQ(errors.size(), 1u) << r.text;
    EXPECT_NE(errors[0].toString().find(r.says), std::string::npos) << errors[0].toString();
  }
  fs::remove_all(dir);
}

}  // namespace
