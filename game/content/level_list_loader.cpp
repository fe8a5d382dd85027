// The level lists (levels, lucky, challenge, daily) and single level files.
#include "game/content/content_reader.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>

namespace game {
namespace content_reading {

namespace {

// Reads level lists and single level files into LevelData by two roads. QuickLevelScan works on
// the raw text and gives up at the first thing it does not accept; LevelReader walks the parsed
// JSON and reports faults with their paths. loadLevelFile tries the quick road first and falls
// back to the full one, and loadLevelListEntry uses countListEntries to cut out one entry and scan
// it alone. Levels of a list are stored through Content::addLevel and handed out as pointers,
// while readLevelFile returns its level by value.
class LevelReader {
 public:
  // `colors` is null when the palette could not be read; colour ids are then not judged.
  LevelReader(FileReader& r, const ColorDatabase* colors) : r_(r), colors_(colors) {}

  // Keeps going after most faults so that several are named at once. A level with no tubes, or
  // with a fifth colour in a tube, is reported but still returned, so a caller that accepts only
  // faultless levels must also compare the error count, as loadLevelList and readLevelFile do.
  std::optional<LevelData> read(const json& v, const std::string& w) {
    if (!r_.isObject(v, w)) return std::nullopt;
    r_.onlyKeys(v, w, {"tubeDatas", "empetyTubeCount", "tubeToComplete"});
    LevelData level;
    // Turns false on a fault that makes the level unusable; the level is then dropped at the end,
    // after the remaining tubes have been examined.
    bool ok = true;
    if (const std::optional<std::int32_t> n = r_.intField(v, w, "empetyTubeCount", true)) {
      if (*n < 0) {
        r_.error(member(w, "empetyTubeCount"),
                 "empetyTubeCount must not be negative (is " + std::to_string(*n) + ")");
        ok = false;
      } else if (*n > kMaxBoardTubes) {
        r_.error(member(w, "empetyTubeCount"), "empetyTubeCount must be at most " +
                                                   std::to_string(kMaxBoardTubes) + " (is " +
                                                   std::to_string(*n) + ")");
        ok = false;
      }
      level.empetyTubeCount = *n;
    }
    if (const std::optional<std::int32_t> n = r_.intField(v, w, "tubeToComplete", true)) {
      level.tubeToComplete = *n;
    }
    const json* tubes = r_.field(v, w, "tubeDatas", true);
    const std::string tw = member(w, "tubeDatas");
    if (tubes == nullptr || !r_.isArray(*tubes, tw)) return std::nullopt;
    if (tubes->empty()) r_.error(tw, "a level needs at least one filled tube");
    // Needs ok to be true, because a negative count cast to size_t would become a huge number and
    // add a second, misleading error.
    if (ok && tubes->size() + static_cast<std::size_t>(level.empetyTubeCount) >
                  static_cast<std::size_t>(kMaxBoardTubes)) {
      r_.error(w, "a board holds at most " + std::to_string(kMaxBoardTubes) + " tubes (has " +
                      std::to_string(tubes->size()) + " filled and " +
                      std::to_string(level.empetyTubeCount) + " empty)");
      return std::nullopt;
    }
    for (std::size_t t = 0; t < tubes->size(); ++t) {
      const std::string ww = element(tw, t);
      const json& tube = (*tubes)[t];
      if (!tube.is_array()) {
        r_.error(ww, "a tube must be a list of colour ids, found " + describe(tube));
        ok = false;
        continue;
      }
      if (tube.size() > 4) {
        // Points at index 4, the first colour over the limit: a tube of six is reported at its
        // fifth element with "has 6".
        r_.error(element(ww, 4),
                 "a tube holds at most 4 colours (has " + std::to_string(tube.size()) + ")");
      }
      TubeData data;
      for (std::size_t c = 0; c < tube.size(); ++c) {
        const std::string cw = element(ww, c);
        const std::optional<std::int32_t> id = r_.toInt(tube[c], cw);
        if (!id) {
          ok = false;
          continue;
        }
        // Without a palette the id is only checked to be an integer, and the tube is kept with no
        // colours in it.
        if (colors_ == nullptr) continue;
        const ColorData* color = colors_->getColorById(*id);
        if (color == nullptr) {
          r_.error(cw, "unknown colour id " + std::to_string(*id));
          ok = false;
          continue;
        }
        data.colorDatas.push_back(color);
      }
      level.tubeDatas.push_back(std::move(data));
    }
    if (!ok) return std::nullopt;
    return level;
  }

 private:
  FileReader& r_;
  const ColorDatabase* colors_;
};

// The quick road through a level list: a plain scan of the text that accepts only a list every rule
// holds for (known keys once each, integers in range, known colours, boards within bounds) and builds
// it without a document or the entry paths an error would need. Anything else, a fault or merely an
// unusual spelling (escapes, fractions), gives up, and the full reader reads the file and names what
// is wrong; so both roads yield the same levels, and faults are always reported by the full one.
class QuickLevelScan {
 public:
  // In a list that is not wrapped, required keeps its 0.
  struct Entry {
    LevelData level;
    std::int32_t required = 0;
  };

  // Keeps pointers into the text and a reference to the colours, so both must outlive the scan.
  QuickLevelScan(std::string_view text, const ColorDatabase& colors) : p_(text.data()), end_(p_ + text.size()), colors_(colors) {
    for (const ColorData* c : colors.colorDatas) {
      if (c != nullptr && c->id >= 0 && c->id < kDirectIds && byId_[static_cast<std::size_t>(c->id)] == nullptr)
        byId_[static_cast<std::size_t>(c->id)] = c;  // the first record of an id, as getColorById finds
    }
  }

  // Returns the entries only if the whole text was accepted, never a partial list. An empty list
  // is accepted and gives an empty vector, which is different from none.
  std::optional<std::vector<Entry>> levels(bool wrapped) {
    std::vector<Entry> out;
    if (!take('{') || !key("levels") || !take('[')) return std::nullopt;
    if (!peek(']')) {
      do {
        Entry e;
        if (wrapped ? !wrappedEntry(e) : !level(e.level)) return std::nullopt;
        out.push_back(std::move(e));
      } while (take(','));
    }
    if (!take(']') || !take('}')) return std::nullopt;
    space();
    // Anything but white space after the closing brace rejects the text.
    if (p_ != end_) return std::nullopt;
    return out;
  }

 private:
  void space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  // Skips white space even when the answer is no, but does not consume the character itself.
  bool peek(char c) {
    space();
    return p_ != end_ && *p_ == c;
  }
  bool take(char c) {
    if (!peek(c)) return false;
    ++p_;
    return true;
  }
  // A plain key (no escapes) and its colon.
  bool name(std::string_view& out) {
    if (!take('"')) return false;
    const char* start = p_;
    while (p_ != end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20) ++p_;
    // The loop above also stops at a backslash, a control character or the end of the text; only a
    // closing quote makes a plain key.
    if (p_ == end_ || *p_ != '"') return false;
    out = std::string_view(start, static_cast<std::size_t>(p_ - start));
    ++p_;
    return take(':');
  }
  bool key(std::string_view expected) {
    std::string_view k;
    return name(k) && k == expected;
  }
  // An integer as JSON writes it, within 32 bits.
  bool integer(std::int32_t& out) {
    space();
    const bool negative = p_ != end_ && *p_ == '-';
    if (negative) ++p_;
    // Refuses a sign without digits and leading zeros: "0" and "-0" pass, "01" does not.
    if (p_ == end_ || *p_ < '0' || *p_ > '9' || (*p_ == '0' && p_ + 1 != end_ && p_[1] >= '0' && p_[1] <= '9'))
      return false;
    std::int64_t v = 0;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
      v = v * 10 + (*p_++ - '0');
      // Checked after each digit, so v is at most 2^32 before the next multiplication by ten and
      // cannot overflow 64 bits, however long the number is.
      if (v > std::int64_t{1} << 32) return false;
    }
    // "3.0" and "1e2" begin like integers; they are left to the full reader.
    if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    // The sign is applied before the range test, so -2147483648 is accepted while 2147483648 is
    // not.
    if (negative) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  const ColorData* color(std::int32_t id) const {
    // Ids from 0 to 255 are answered from the table, where an empty slot means unknown; others
    // take the database's own lookup.
    return id >= 0 && id < kDirectIds ? byId_[static_cast<std::size_t>(id)] : colors_.getColorById(id);
  }
  // The tubes are gathered first, so each list is made once at its final size.
  bool tubes(LevelData& level) {
    if (!take('[') || peek(']')) return false;  // a level needs a filled tube
    // Clearing keeps the capacity, so later levels can reuse the memory of earlier ones.
    tubes_.clear();
    do {
      Tube& tube = tubes_.emplace_back();
      if (!take('[')) return false;
      // An empty tube is allowed here, as it is in LevelReader.
      if (!peek(']')) {
        do {
          std::int32_t id = 0;
          // The size is tested before the write below, so a fifth colour never lands outside the
          // array of four.
          if (!integer(id) || tube.size == 4) return false;
          tube.colors[tube.size] = color(id);
          if (tube.colors[tube.size++] == nullptr) return false;
        } while (take(','));
      }
      if (!take(']')) return false;
    } while (take(','));
    level.tubeDatas.resize(tubes_.size());
    for (std::size_t i = 0; i < tubes_.size(); ++i)
      level.tubeDatas[i].colorDatas.assign(tubes_[i].colors, tubes_[i].colors + tubes_[i].size);
    return take(']');
  }
  bool level(LevelData& level) {
    if (!take('{')) return false;
    // Keys may come in any order, but each exactly once: a repeated key finds its flag set and
    // falls through to the refusal, as an unknown key does.
    bool seen[3] = {false, false, false};
    do {
      std::string_view k;
      if (!name(k)) return false;
      if (k == "tubeDatas" && !seen[0]) {
        seen[0] = true;
        if (!tubes(level)) return false;
      } else if (k == "empetyTubeCount" && !seen[1]) {
        seen[1] = true;
        // The bounds checked here make the cast to size_t in the final sum harmless.
        if (!integer(level.empetyTubeCount) || level.empetyTubeCount < 0 || level.empetyTubeCount > kMaxBoardTubes)
          return false;
      } else if (k == "tubeToComplete" && !seen[2]) {
        seen[2] = true;
        if (!integer(level.tubeToComplete)) return false;
      } else {
        return false;
      }
    } while (take(','));
    // The flags are tested before the sum, so the total is formed only from values that were
    // really read.
    return take('}') && seen[0] && seen[1] && seen[2] &&
           level.tubeDatas.size() + static_cast<std::size_t>(level.empetyTubeCount) <=
               static_cast<std::size_t>(kMaxBoardTubes);
  }
  // Works like level, with its own two keys, and passes the inner object on to it.
  bool wrappedEntry(Entry& e) {
    if (!take('{')) return false;
    bool seen[2] = {false, false};
    do {
      std::string_view k;
      if (!name(k)) return false;
      if (k == "requiredLevel" && !seen[0]) {
        seen[0] = true;
        if (!integer(e.required) || e.required < 0) return false;
      } else if (k == "levelData" && !seen[1]) {
        seen[1] = true;
        if (!level(e.level)) return false;
      } else {
        return false;
      }
    } while (take(','));
    return take('}') && seen[0] && seen[1];
  }

  static constexpr std::int32_t kDirectIds = 256;
  struct Tube {
    // Left unset at first; only the first size elements hold a value.
    const ColorData* colors[4];
    std::size_t size = 0;
  };

  // The reading position. After a refusal it stays wherever the scan stopped, so a scan object
  // serves for one attempt.
  const char* p_;
  const char* end_;
  const ColorDatabase& colors_;
  std::array<const ColorData*, kDirectIds> byId_{};  // colour records by id, for the usual ids
  std::vector<Tube> tubes_;                         // the level being read
};

// The characters that open or close a string, an object or a list.
constexpr auto kListMark = [] {
  std::array<bool, 256> mark{};
  // The cast to unsigned char matters where the table is read: bytes of 0x80 and above may be
  // negative as char and would index before the table.
  for (const char c : {'"', '{', '}', '[', ']'}) mark[static_cast<unsigned char>(c)] = true;
  return mark;
}();

}  // namespace

// How many entries a {"levels": [{...}, ...]} text holds, from its brackets and strings alone, and
// where each one stands in it (when `spans` is given); none when the text is not plainly of that shape.
std::optional<std::size_t> countListEntries(std::string_view text, std::vector<std::string_view>* spans) {
  const char* p = text.data();
  const char* const end = p + text.size();
  auto space = [&] {
    while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
  };
  auto take = [&](char c) {
    space();
    if (p == end || *p != c) return false;
    ++p;
    return true;
  };
  if (!take('{') || !take('"')) return std::nullopt;
  constexpr std::string_view kKey = "levels\"";
  // The length is compared first so that the view cannot reach past the end of the text. The
  // closing quote is part of the key, so "levelsX" does not match.
  if (static_cast<std::size_t>(end - p) < kKey.size() || std::string_view(p, kKey.size()) != kKey) return std::nullopt;
  p += kKey.size();
  if (!take(':') || !take('[')) return std::nullopt;
  std::size_t count = 0;
  if (!take(']')) {
    for (;;) {
      if (!take('{')) return std::nullopt;  // every entry is an object
      ++count;
      // take has already stepped over the brace, so the entry begins one character back.
      const char* const begin = p - 1;
      // The brackets open inside the entry, one bit each (1: '{'); deeper nesting is left to the full reader.
      std::uint64_t braces = 1;
      int depth = 1;
      // For {"a":[1]} braces goes from 1 to binary 10 at '[', back to 1 at ']', and the '}' then
      // matches that 1 and brings depth to 0. Commas, colons and numbers inside an entry are not
      // judged.
      while (depth > 0) {
        while (p != end && !kListMark[static_cast<unsigned char>(*p)]) ++p;
        if (p == end) return std::nullopt;
        const char c = *p++;
        // Strings are skipped whole, so a bracket inside one does not count.
        if (c == '"') {
          while (p != end && *p != '"') {
            if (static_cast<unsigned char>(*p) < 0x20) return std::nullopt;
            // A backslash takes the next character with it, so \" does not end the string. At the
            // very end of the text it moves by one only, to keep p from passing end.
            p += *p == '\\' && p + 1 != end ? 2 : 1;
          }
          if (p == end) return std::nullopt;
          ++p;
        } else if (c == '{' || c == '[') {
          // All 64 bits are in use at this depth; one more shift would lose the outermost bracket.
          if (depth == 64) return std::nullopt;
          braces = braces << 1 | (c == '{' ? 1U : 0U);
          ++depth;
        } else {  // '}' or ']'
          // The lowest bit tells which bracket was opened last, so "[}" is refused.
          if (((braces & 1U) != 0) != (c == '}')) return std::nullopt;
          braces >>= 1;
          --depth;
        }
      }
      // The span includes both braces and points into text, so it is valid only as long as the
      // text is. If a later entry is refused, the spans already added stay in the vector.
      if (spans) spans->emplace_back(begin, static_cast<std::size_t>(p - begin));
      if (take(']')) break;
      if (!take(',')) return std::nullopt;
    }
  }
  if (!take('}')) return std::nullopt;
  space();
  if (p != end) return std::nullopt;
  return count;
}

LevelFile loadLevelFile(const fs::path& dir, const char* relative, bool wrapped, Content& content,
                        bool paletteKnown, std::vector<ContentError>& errors) {
  LevelFile out;
  // The quick scan must resolve every colour id, so it is tried only with a known palette. A file
  // that cannot be read here falls through to the full reader, which reports it.
  if (std::string text; paletteKnown && readWholeFile(dir / relative, text)) {
    // Nothing is added to content until the whole list has been accepted, so falling back leaves
    // no levels behind from a failed scan.
    if (auto quick = QuickLevelScan(text, content.colorDatabase()).levels(wrapped)) {
      out.read = true;
      out.levels.reserve(quick->size());
      out.requiredLevels.reserve(quick->size());
      for (auto& e : *quick) {
        out.levels.push_back(content.addLevel(std::move(e.level)));
        out.requiredLevels.push_back(e.required);
      }
      return out;
    }
  }
  FileReader r(displayPath(dir, relative), errors);
  const std::optional<json> doc = r.readJson(dir / relative);
  if (!doc || !r.isObject(*doc, "")) return out;
  r.onlyKeys(*doc, "", {"levels"});
  const json* list = r.field(*doc, "", "levels", true);
  if (list == nullptr || !r.isArray(*list, "levels")) return out;
  // Says only that the list itself was found; single entries may still be faulty and leave nullptr
  // in levels.
  out.read = true;
  LevelReader levels(r, paletteKnown ? &content.colorDatabase() : nullptr);
  auto keep = [&content](std::optional<LevelData> level) -> const LevelData* {
    return level ? content.addLevel(std::move(*level)) : nullptr;
  };
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string w = element("levels", i);
    const json& entry = (*list)[i];
    const LevelData* level = nullptr;
    std::int32_t required = 0;
    if (!wrapped) {
      level = keep(levels.read(entry, w));
    } else if (r.isObject(entry, w)) {
      r.onlyKeys(entry, w, {"requiredLevel", "levelData"});
      if (const std::optional<std::int32_t> n = r.intField(entry, w, "requiredLevel", true)) {
        if (*n < 0) {
          r.error(member(w, "requiredLevel"),
                  "requiredLevel must not be negative (is " + std::to_string(*n) + ")");
        }
        // A negative value is kept after being reported, so callers have to look at the errors as
        // well.
        required = *n;
      }
      if (const json* data = r.field(entry, w, "levelData", true)) {
        level = keep(levels.read(*data, member(w, "levelData")));
      }
    }
    // Both vectors grow on every pass, whatever happened to the entry, so index i in either of
    // them is entry i of the file.
    out.levels.push_back(level);
    out.requiredLevels.push_back(required);
  }
  return out;
}

}  // namespace content_reading

using namespace content_reading;

std::optional<std::vector<const LevelData*>> loadLevelList(const std::filesystem::path& contentDir,
                                                           const char* relative, Content& content,
                                                           std::vector<ContentError>& errors) {
  // The list may already hold errors from other files, so only growth beyond this count is blamed
  // on this one.
  const std::size_t before = errors.size();
  const std::string_view name = relative;
  const bool wrapped = name == kLuckyFile || name == kChallengeFile;
  // Passes the palette as known, so the palette must be in content before this call or the colour
  // ids will be reported as unknown.
  LevelFile list = loadLevelFile(contentDir, relative, wrapped, content, true, errors);
  // All or nothing: a single new error discards the result, though levels already stored stay in
  // content.
  if (!list.read || errors.size() != before) return std::nullopt;
  return std::move(list.levels);
}

std::optional<ListEntry> loadLevelListEntry(const std::filesystem::path& contentDir, const char* relative,
                                            std::size_t index, Content& content, std::vector<ContentError>& errors) {
  const std::string_view name = relative;
  const bool wrapped = name == kLuckyFile || name == kChallengeFile;
  // The quick road: the list is plainly written and the entry keeps every rule.
  if (std::string text; readWholeFile(contentDir / relative, text)) {
    std::vector<std::string_view> spans;
    if (countListEntries(text, &spans)) {
      // An index past the end is no error: the caller gets the count with a null level.
      if (index >= spans.size()) return ListEntry{spans.size(), nullptr};
      // Wraps the entry as a list of one, so the same scanner and rules apply. The other entries
      // have only had their brackets and strings checked.
      const std::string alone = "{\"levels\": [" + std::string(spans[index]) + "]}";
      if (auto quick = QuickLevelScan(alone, content.colorDatabase()).levels(wrapped)) {
        // front is there, because the span holds exactly one object and the scan accepted it.
        return ListEntry{spans.size(), content.addLevel(std::move(quick->front().level))};
      }
    }
  }
  // Anything else: the whole list, read by the full reader, which names what is wrong.
  const std::optional<std::vector<const LevelData*>> list = loadLevelList(contentDir, relative, content, errors);
  if (!list) return std::nullopt;
  // On this road the whole list has been added to content, not just the wanted entry. With 3
  // levels and index 5 the result is {3, nullptr}.
  return ListEntry{list->size(), index < list->size() ? (*list)[index] : nullptr};
}

// Here the root of the file is the level itself, with no "levels" list around it. The level is not
// added to content, but its tubes point at colour records of content, which must outlive it.
std::optional<LevelData> readLevelFile(const std::filesystem::path& file, const Content& content,
                                       std::vector<ContentError>& errors) {
  FileReader r(file.generic_string(), errors);
  const std::size_t before = errors.size();
  const std::optional<json> doc = r.readJson(file);
  if (!doc) return std::nullopt;
  LevelReader reader(r, &content.colorDatabase());
  std::optional<LevelData> level = reader.read(*doc, "");
  if (errors.size() != before) return std::nullopt;
  return level;
}

// Writes the keys that LevelReader reads. A null colour becomes JSON null, which keeps its place
// in the tube but is refused as a colour id when read back.
nlohmann::json levelDataToJson(const LevelData& level) {
  json tubes = json::array();
  for (const TubeData& tube : level.tubeDatas) {
    json ids = json::array();
    for (const ColorData* c : tube.colorDatas) ids.push_back(c ? json(c->id) : json(nullptr));
    tubes.push_back(std::move(ids));
  }
  return json{{"tubeDatas", std::move(tubes)},
              {"empetyTubeCount", level.empetyTubeCount},
              {"tubeToComplete", level.tubeToComplete}};
}

}  // namespace game
