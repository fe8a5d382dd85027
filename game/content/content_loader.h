#pragma once
// Reading the authored content under a content folder, and checking it.
//
// Files (paths relative to the content folder):
//   palette.json            {"colors": [{"id": 0, "name": "red", "color": "#E53935FF", "symbol": "heart"}, ...]}
//   items.json              {"items": [{"id": 1, "name": "Classic", "itemType": "Tube", ...}, ...]}
//   levels/levels.json      {"levels": [<level>, ...]}                      -> levels
//   levels/daily.json       {"levels": [<level>, ...]}                      -> dailyLevels
//   levels/lucky.json       {"levels": [{"requiredLevel": 0, "levelData": <level>}, ...]}
//                                                                           -> luckyChallengeLevels
//   levels/challenge.json   same shape as lucky.json                        -> challengeLevels
// where <level> is {"tubeDatas": [[0, 3, 3, 1], ...], "empetyTubeCount": 2, "tubeToComplete": 0},
// each tube a list of palette colour ids, bottom layer first.
//
// Loading is strict: unknown keys, duplicate keys, missing required keys and wrong types are all
// errors. Every error names the file and the entry. Solvability is not judged here.
//
// Each file has a reader of its own (palette_loader.cpp, items_loader.cpp, level_list_loader.cpp,
// ad_settings_loader.cpp, sharing content_reader.h); content_loader.cpp runs them and judges the rules
// between the lists.
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/content.h"

namespace game {

struct ContentError {
  std::string file;     // as the content folder was given, joined with the file's relative path
  std::string where;    // entry inside the file ("levels[12].levelData.tubeDatas[3]"), or empty
  std::string message;

  // "file: where: message", or "file: message" when `where` is empty.
  std::string toString() const;
};

inline constexpr const char* kPaletteFile = "palette.json";
inline constexpr const char* kItemsFile = "items.json";
inline constexpr const char* kLevelsFile = "levels/levels.json";
inline constexpr const char* kLuckyFile = "levels/lucky.json";
inline constexpr const char* kChallengeFile = "levels/challenge.json";
inline constexpr const char* kDailyFile = "levels/daily.json";
inline constexpr const char* kAdsFile = "ads.json";  // the ad settings, see services/ad_settings.h

// Reads and checks every content file. Appends each problem found to `errors` and returns nullptr
// if there was any; otherwise returns the content with all three catalogues filled, in file order.
// Checks: file present and readable, JSON syntax (with line and column), types, unknown and
// duplicate keys; palette ids unique, colour values unique and well-formed hex, each colour's symbol
// known and its own; items of a known itemType, with a sprite inside the content folder, the fields
// their kind uses, unique ids, and
// items 1 (Tube) and 101 (Background) present; each level with at least one filled tube, at most
// four known colour ids per tube, an empetyTubeCount from 0 to kMaxBoardTubes and at most
// kMaxBoardTubes tubes in all; the main and challenge lists not empty; requiredLevel non-negative;
// at least two daily levels; at least as many lucky entries as levels, and lucky entries 0 and 1
// (the tutorial) present with at least 2 and 3 tubes; the ad settings (optional: defaults) with a known provider, four
// non-empty ad-unit identifiers and house settings in range.
//
// How much of the main list (kLevelsFile) to read. Play reads only how many levels it has: with
// CountOnly its entries are counted by their brackets (a file that is not plainly a list of objects
// is read in full, so its faults are named as always) and `levels` holds one null record per entry;
// the content check and the tools read every entry.
enum class MainList { Read, CountOnly };
std::unique_ptr<Content> loadContent(const std::filesystem::path& contentDir,
                                     std::vector<ContentError>& errors, MainList mainList = MainList::Read);

// Only what reading levels needs: a Content holding the palette alone, checked as loadContent checks
// it; nullptr after appending its problems to `errors`.
std::unique_ptr<Content> loadPaletteOnly(const std::filesystem::path& contentDir, std::vector<ContentError>& errors);

// One shipped level list (kLevelsFile, kLuckyFile, kChallengeFile or kDailyFile) read and checked entry
// by entry as loadContent reads it, against `content`'s palette; its levels, kept in `content`, in list
// order. None after appending every problem to `errors`. The rules between lists are not judged.
std::optional<std::vector<const LevelData*>> loadLevelList(const std::filesystem::path& contentDir,
                                                           const char* relative, Content& content,
                                                           std::vector<ContentError>& errors);

// Entry `index` of one shipped level list, and how many entries the list has (`level` null when the
// index lies beyond). Reads only that entry when the list is plainly written and the entry keeps every
// rule; otherwise reads and checks the whole list as loadLevelList does, and is none after appending
// every problem to `errors`.
struct ListEntry {
  std::size_t count = 0;
  const LevelData* level = nullptr;
};
std::optional<ListEntry> loadLevelListEntry(const std::filesystem::path& contentDir, const char* relative,
                                            std::size_t index, Content& content, std::vector<ContentError>& errors);

// One <level> alone in its own file (the solver's input), read and checked as the level lists are.
// Returns none after appending every problem to `errors`.
std::optional<LevelData> readLevelFile(const std::filesystem::path& file, const Content& content,
                                       std::vector<ContentError>& errors);

// Appends an error for every item whose sprite image is not a regular file under contentDir.
// Not part of loadContent; callers run it once the images are expected to exist.
void checkItemAssets(const Content& content, const std::filesystem::path& contentDir,
                     std::vector<ContentError>& errors);

// Appends an error, naming the item and the missing asset, for every item whose shader or wave shader
// (when it uses the wave) lacks its NAME.vert or NAME.frag under contentDir, and for every tube skin or
// pour effect whose pourParticle is not one of `pourTemplates` (the stream templates the scenes
// register). Not part of loadContent, like checkItemAssets.
void checkItemEffects(const Content& content, const std::filesystem::path& contentDir,
                      std::vector<ContentError>& errors, const std::vector<std::string>& pourTemplates);

// The command-line content check. On success writes
// "content ok: N colours, N items, levels N, lucky N, challenge N, daily N" to `out` and returns 0;
// otherwise writes one line per error (and a count) to `err` and returns 1.
int checkContentMain(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);

// One level in the file form above (colour records written as their ids), for tools that write
// level lists. loadContent reads it back to an equal level.
nlohmann::json levelDataToJson(const LevelData& level);

}  // namespace game
