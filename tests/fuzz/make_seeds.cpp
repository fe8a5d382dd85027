// Writes the fuzzers' seed corpora from the shipped content: every level of the level lists as its
// own level file, player records of a new and a returning player, and preference files holding them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"
#include "game/content/content_loader.h"
#include "game/progress/user_data.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUTPUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  for (const char* d : {"level", "record", "prefs", "remote"}) fs::create_directories(out / d);

  std::vector<game::ContentError> errors;
  const auto content = game::loadContent(COLORPOUR_SOURCE_CONTENT, errors);
  if (!content) {
    for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.toString().c_str());
    return 1;
  }
  const game::LevelDatabase& db = content->levelDatabase();
  std::vector<const game::LevelData*> levels(db.levels.begin(), db.levels.end());
  for (const auto& c : db.challengeLevels) levels.push_back(c.levelData);
  levels.insert(levels.end(), db.dailyLevels.begin(), db.dailyLevels.end());
  // Every 20th level keeps the corpus small while covering the whole ramp of board sizes.
  for (std::size_t i = 0; i < levels.size(); i += 20)
    std::ofstream(out / "level" / ("level-" + std::to_string(i) + ".json")) << game::levelDataToJson(*levels[i]).dump();

  game::UserData fresh;
  game::UserData returning;
  returning.isTutorial = false;
  returning.bestLevel = 212;
  returning.ownedItems = {1, 202, 101, 3, 104};
  returning.setGoldAmount(1234);
  int n = 0;
  for (const game::UserData* r : {&fresh, &returning}) {
    std::ofstream(out / "record" / ("record-" + std::to_string(n) + ".json")) << r->ToJSonString();
    engine::Log::setEcho(false);
    const fs::path file = out / "prefs" / ("prefs-" + std::to_string(n) + ".json");
    engine::PreferenceStore store(file);
    store.setString("PlayerData", r->ToJSonString());
    store.setInt("GameMode", n);
    store.setInt("ExtraTubeCount3", 2);
    store.setFloat("Volume", 0.75f);
    if (!store.save()) return 1;
    ++n;
  }
  // Remote-configuration documents: the shipped defaults, and one of each kind of value.
  std::ofstream(out / "remote" / "remote-0.json") << R"({"LevelToShowInterstitial": 5})";
  std::ofstream(out / "remote" / "remote-1.json")
      << R"({"LevelToShowInterstitial": "12", "ratio": 0.25, "on": true, "big": 9007199254740993, "neg": -1.5e3})";
  return 0;
}
