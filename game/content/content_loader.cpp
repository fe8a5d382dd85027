/*
 * Loads a content folder into one Content and checks the rules that span lists. loadContent runs
 * the file readers one after another, each appending to a shared error list, then compares the
 * lists, and fills the level database only if no error was added. The palette comes first because
 * the level lists are read against it. checkContentMain wraps the same load for the command line.
 */
#include "game/content/content_loader.h"

#include <ostream>
#include <utility>

#include "game/content/content_reader.h"

namespace game {

using namespace content_reading;

namespace {

// A negative empty count is taken as zero; cast as it is, -1 would wrap to a huge size and pass
// the tutorial check.
std::size_t tubeCount(const LevelData& level) {
  return level.tubeDatas.size() +
         static_cast<std::size_t>(level.empetyTubeCount > 0 ? level.empetyTubeCount : 0);
}

}  // namespace

std::string ContentError::toString() const {
  return where.empty() ? file + ": " + message : file + ": " + where + ": " + message;
}

std::unique_ptr<Content> loadContent(const std::filesystem::path& contentDir,
                                     std::vector<ContentError>& errors, MainList mainList) {
  // The caller's list may already hold errors, so success is judged by whether it grew, not by
  // whether it is empty.
  const std::size_t before = errors.size();
  auto content = std::make_unique<Content>();
  const bool paletteKnown = loadPalette(contentDir, *content, errors);
  loadItems(contentDir, *content, errors);

  LevelFile levels;
  // If the text cannot be read or counted, levels.read stays false and the full read below takes
  // over, naming the faults.
  if (std::string text; mainList == MainList::CountOnly && readWholeFile(contentDir / kLevelsFile, text)) {
    if (const std::optional<std::size_t> count = countListEntries(text)) {
      levels.read = true;
      levels.levels.assign(*count, nullptr);
      levels.requiredLevels.assign(*count, 0);
    }
  }
  if (!levels.read) levels = loadLevelFile(contentDir, kLevelsFile, false, *content, paletteKnown, errors);
  const LevelFile lucky = loadLevelFile(contentDir, kLuckyFile, true, *content, paletteKnown, errors);
  const LevelFile challenge =
      loadLevelFile(contentDir, kChallengeFile, true, *content, paletteKnown, errors);
  const LevelFile daily = loadLevelFile(contentDir, kDailyFile, false, *content, paletteKnown, errors);

  // The game indexes these lists directly: the main list decides when every level is done, and the
  // fever mode plays its stored entry (0 until a card is chosen).
  for (const auto& [list, name] : {std::pair{static_cast<const LevelFile*>(&levels), kLevelsFile}, std::pair{&challenge, kChallengeFile}}) {
    // Only lists that were read are judged, so an unreadable file is not also called empty.
    if (list->read && list->levels.empty()) {
      errors.push_back({displayPath(contentDir, name), "levels", "the list needs at least 1 level (has 0)"});
    }
  }
  if (daily.read && daily.levels.size() < 2) {
    errors.push_back({displayPath(contentDir, kDailyFile), "levels",
                      "the daily list needs at least 2 levels, since entry 0 is never played (has " +
                          std::to_string(daily.levels.size()) + ")"});
  }
  if (lucky.read) {
    const std::string file = displayPath(contentDir, kLuckyFile);
    // Compares sizes only, so it works on the null records of CountOnly as well.
    if (levels.read && lucky.levels.size() < levels.levels.size()) {
      errors.push_back({file, "levels",
                        "the lucky list must have at least as many entries as " +
                            displayPath(contentDir, kLevelsFile) + " (" +
                            std::to_string(levels.levels.size()) + "), has " +
                            std::to_string(lucky.levels.size())});
    }
    // The tutorial script addresses tubes 0 and 1 of entry 0, and tubes 0, 1 and 2 of entry 1.
    if (lucky.levels.size() < 2) {
      errors.push_back({file, "levels",
                        "entries 0 and 1 are the tutorial levels and must exist (has " +
                            std::to_string(lucky.levels.size()) + ")"});
    } else {
      for (std::size_t i = 0; i < 2; ++i) {
        // Entry 0 needs 2 tubes and entry 1 needs 3, one more than the highest tube index the
        // script uses. A null entry has no level to count and is passed over.
        const std::size_t needed = i + 2;
        if (lucky.levels[i] != nullptr && tubeCount(*lucky.levels[i]) < needed) {
          errors.push_back({file, element("levels", i) + ".levelData",
                            "tutorial level " + std::to_string(i) + " needs at least " +
                                std::to_string(needed) + " tubes (has " +
                                std::to_string(tubeCount(*lucky.levels[i])) + ")"});
        }
      }
    }
  }

  loadAdSettings(contentDir, *content, errors);

  // The checks above do not stop at the first fault, so one load reports the problems of several
  // files together.
  if (errors.size() != before) return nullptr;

  LevelDatabase& db = content->levelDatabase();
  // With CountOnly these are null pointers, so only the size of db.levels means anything then.
  db.levels = levels.levels;
  db.dailyLevels = daily.levels;
  for (std::size_t i = 0; i < lucky.levels.size(); ++i) {
    db.luckyChallengeLevels.push_back(LuckyChallengeLevel{lucky.levels[i], lucky.requiredLevels[i]});
  }
  for (std::size_t i = 0; i < challenge.levels.size(); ++i) {
    db.challengeLevels.push_back(ChallengeLevel{challenge.levels[i], challenge.requiredLevels[i]});
  }
  return content;
}

int checkContentMain(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
  std::vector<ContentError> errors;
  // Uses the default MainList::Read, so the main list's entries are checked instead of merely
  // counted.
  const std::unique_ptr<Content> content = loadContent(contentDir, errors);
  if (content == nullptr) {
    for (const ContentError& e : errors) err << e.toString() << '\n';
    err << "content check failed: " << errors.size() << (errors.size() == 1 ? " error" : " errors")
        << '\n';
    return 1;
  }
  const LevelDatabase& levels = content->levelDatabase();
  out << "content ok: " << content->colorDatabase().colorDatas.size() << " colours, "
      << content->itemDatabase().itemDatas.size() << " items, levels " << levels.levels.size()
      << ", lucky " << levels.luckyChallengeLevels.size() << ", challenge "
      << levels.challengeLevels.size() << ", daily " << levels.dailyLevels.size() << '\n';
  return 0;
}

}  // namespace game
