#include "game/content/content_loader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>

#include "engine/core/file_text.h"

namespace game {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Path of a member or element below `where`: "levels[3]" + "levelData" -> "levels[3].levelData".
std::string member(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}
std::string element(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

std::string describe(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a fractional number";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

// A content-relative path that cannot leave the content folder.
bool isInsideContent(const std::string& text) {
  const fs::path p(text);
  if (p.empty() || p.has_root_name() || p.has_root_directory()) return false;
  for (const fs::path& part : p) {
    if (part == "..") return false;
  }
  return true;
}

// Records the entry path of every key that appears twice in one object while nlohmann parses
// (it would otherwise keep only the last copy, silently).
class DuplicateKeyFinder {
 public:
  bool onEvent(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: frames_.push_back(Frame{false, 0, {}, {}}); break;
      case json::parse_event_t::array_start: frames_.push_back(Frame{true, 0, {}, {}}); break;
      case json::parse_event_t::key: {
        Frame& f = frames_.back();
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second) duplicates_.push_back(path());
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        frames_.pop_back();
        elementDone();
        break;
      case json::parse_event_t::value: elementDone(); break;
    }
    return true;
  }

  const std::vector<std::string>& duplicates() const { return duplicates_; }

 private:
  struct Frame {
    bool array;
    std::size_t index;
    std::string key;
    std::set<std::string> keys;
  };

  void elementDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  std::string path() const {
    std::string p;
    for (const Frame& f : frames_) p = f.array ? element(p, f.index) : member(p, f.key);
    return p;
  }

  std::vector<Frame> frames_;
  std::vector<std::string> duplicates_;
};

// Reads one file's values and reports what is wrong with them under that file's name.
class FileReader {
 public:
  FileReader(std::string file, std::vector<ContentError>& errors)
      : file_(std::move(file)), errors_(errors) {}

  void error(std::string where, std::string message) {
    errors_.push_back(ContentError{file_, std::move(where), std::move(message)});
  }
  const std::string& file() const { return file_; }

  // The parsed document, or none after reporting why there is none.
  std::optional<json> readJson(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      error("", "cannot read file (" + ec.message() + ")");
      return std::nullopt;
    }
    if (!fs::exists(status)) {
      error("", "file not found");
      return std::nullopt;
    }
    if (!fs::is_regular_file(status)) {
      error("", "not a regular file");
      return std::nullopt;
    }
    // Read with the system's calls: a read error (EIO) is this file's fault, named like any other.
    std::string text, reason;
    if (engine::readFileText(path, text, reason) != engine::FileText::Read) {
      error("", "cannot read file (" + reason + ")");
      return std::nullopt;
    }
    DuplicateKeyFinder finder;
    json doc;
    try {
      doc = json::parse(text, [&finder](int, json::parse_event_t event, json& parsed) {
        return finder.onEvent(event, parsed);
      });
    } catch (const json::parse_error& e) {
      error(position(text, e.byte), "invalid JSON: " + detail(e.what()));
      return std::nullopt;
    } catch (const json::exception& e) {
      error("", "invalid JSON: " + detail(e.what()));
      return std::nullopt;
    }
    for (const std::string& where : finder.duplicates()) {
      error(where, "key appears more than once in its object");
    }
    return doc;
  }

  bool isObject(const json& v, const std::string& where) {
    if (v.is_object()) return true;
    error(where, "expected an object, found " + describe(v));
    return false;
  }
  bool isArray(const json& v, const std::string& where) {
    if (v.is_array()) return true;
    error(where, "expected a list, found " + describe(v));
    return false;
  }

  void onlyKeys(const json& object, const std::string& where,
                std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
      bool known = false;
      for (std::string_view a : allowed) known = known || key == a;
      if (known) continue;
      std::string list;
      for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      error(member(where, key), "unknown key " + inQuotes(key) + " (allowed: " + list + ")");
    }
  }

  // The member `key` of `object`, or nullptr; a missing required member is reported.
  const json* field(const json& object, const std::string& where, std::string_view key,
                    bool required, std::string_view why = {}) {
    const auto it = object.find(key);
    if (it != object.end()) return &*it;
    if (required) {
      error(where, "missing key " + inQuotes(key) + (why.empty() ? "" : " (" + std::string(why) + ")"));
    }
    return nullptr;
  }

  std::optional<std::int32_t> toInt(const json& v, const std::string& where) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(hi)) return static_cast<std::int32_t>(u);
      error(where, "integer " + v.dump() + " does not fit in 32 bits");
      return std::nullopt;
    }
    if (v.is_number_integer()) {
      const auto i = v.get<std::int64_t>();
      if (i >= lo && i <= hi) return static_cast<std::int32_t>(i);
      error(where, "integer " + v.dump() + " does not fit in 32 bits");
      return std::nullopt;
    }
    error(where, "expected an integer, found " + describe(v));
    return std::nullopt;
  }

  std::optional<std::string> toString(const json& v, const std::string& where, bool nonEmpty) {
    if (!v.is_string()) {
      error(where, "expected a string, found " + describe(v));
      return std::nullopt;
    }
    std::string s = v.get<std::string>();
    if (nonEmpty && s.empty()) {
      error(where, "must not be empty");
      return std::nullopt;
    }
    return s;
  }

  std::optional<bool> toBool(const json& v, const std::string& where) {
    if (v.is_boolean()) return v.get<bool>();
    error(where, "expected true or false, found " + describe(v));
    return std::nullopt;
  }

  // Optional or required members, read and type-checked in one step.
  std::optional<std::int32_t> intField(const json& o, const std::string& where, std::string_view key,
                                       bool required) {
    const json* v = field(o, where, key, required);
    return v ? toInt(*v, member(where, key)) : std::nullopt;
  }
  std::optional<std::string> stringField(const json& o, const std::string& where,
                                         std::string_view key, bool required,
                                         std::string_view why = {}) {
    const json* v = field(o, where, key, required, why);
    return v ? toString(*v, member(where, key), required) : std::nullopt;
  }

 private:
  // "line L, column C" of the character at 1-based byte offset `byte` (nlohmann's parse position).
  static std::string position(const std::string& text, std::size_t byte) {
    const std::size_t index = byte == 0 ? 0 : std::min(byte - 1, text.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < index; ++i) {
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(index - lineStart + 1);
  }

  // nlohmann's message without its "[json.exception...] parse error at line L, column C: " prefix.
  static std::string detail(std::string_view what) {
    const std::size_t close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
    if (what.rfind("parse error", 0) == 0) {
      const std::size_t colon = what.find(": ");
      if (colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
  }

  std::string file_;
  std::vector<ContentError>& errors_;
};

std::string displayPath(const fs::path& contentDir, const char* relative) {
  return (contentDir / relative).generic_string();
}

// Returns whether the palette list itself could be read, so that colour ids in levels can be judged.
bool loadPalette(const fs::path& dir, Content& content, std::vector<ContentError>& errors) {
  FileReader r(displayPath(dir, kPaletteFile), errors);
  const std::optional<json> doc = r.readJson(dir / kPaletteFile);
  if (!doc || !r.isObject(*doc, "")) return false;
  r.onlyKeys(*doc, "", {"colors"});
  const json* list = r.field(*doc, "", "colors", true);
  if (list == nullptr || !r.isArray(*list, "colors")) return false;

  struct Accepted {
    std::size_t index;
    const ColorData* data;
    bool hasColor;
  };
  std::vector<Accepted> accepted;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string w = element("colors", i);
    const json& entry = (*list)[i];
    if (!r.isObject(entry, w)) continue;
    r.onlyKeys(entry, w, {"id", "name", "color"});
    const std::optional<std::int32_t> id = r.intField(entry, w, "id", true);
    const std::optional<std::string> name = r.stringField(entry, w, "name", false);
    const std::optional<std::string> hex = r.stringField(entry, w, "color", true);
    std::optional<engine::Color> color;
    if (hex) {
      color = engine::fromHex(*hex);
      if (!color) {
        r.error(member(w, "color"),
                "malformed colour " + inQuotes(*hex) + " (expected \"#RRGGBB\" or \"#RRGGBBAA\")");
      }
    }
    if (!id) continue;
    for (const Accepted& other : accepted) {
      if (other.data->id == *id) {
        r.error(member(w, "id"), "colour id " + std::to_string(*id) + " is already used by " +
                                     element("colors", other.index));
        break;
      }
    }
    if (color) {
      for (const Accepted& other : accepted) {
        if (other.hasColor && engine::sameColor(other.data->color, *color)) {
          r.error(member(w, "color"),
                  "colour " + engine::toHex(*color) + " is the same as " +
                      element("colors", other.index) +
                      (other.data->name.empty() ? "" : " (" + other.data->name + ")") +
                      "; players could not tell them apart");
          break;
        }
      }
    }
    // Kept even with a bad colour, so that levels naming this id are not reported as well.
    const ColorData* stored = content.addColor(ColorData{*id, color.value_or(engine::Color{}), name.value_or("")});
    accepted.push_back(Accepted{i, stored, color.has_value()});
  }
  return true;
}

std::optional<ItemType> parseItemType(std::string_view s) {
  if (s == "Tube") return ItemType::Tube;
  if (s == "Background") return ItemType::Background;
  if (s == "PourEffect") return ItemType::PourEffect;
  return std::nullopt;
}

std::string itemTypeName(ItemType t) {
  switch (t) {
    case ItemType::Tube: return "Tube";
    case ItemType::Background: return "Background";
    case ItemType::PourEffect: return "PourEffect";
  }
  return "?";
}

void loadItems(const fs::path& dir, Content& content, std::vector<ContentError>& errors) {
  FileReader r(displayPath(dir, kItemsFile), errors);
  const std::optional<json> doc = r.readJson(dir / kItemsFile);
  if (!doc || !r.isObject(*doc, "")) return;
  r.onlyKeys(*doc, "", {"items"});
  const json* list = r.field(*doc, "", "items", true);
  if (list == nullptr || !r.isArray(*list, "items")) return;

  std::vector<std::size_t> fileIndex;  // file entry of each stored item, in catalogue order
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string w = element("items", i);
    const json& entry = (*list)[i];
    if (!r.isObject(entry, w)) continue;
    r.onlyKeys(entry, w,
               {"id", "name", "itemType", "sprite", "icon", "price", "shader", "pourParticle", "useWave",
                "waveShader"});
    ItemData item;
    const std::optional<std::int32_t> id = r.intField(entry, w, "id", true);
    item.name = r.stringField(entry, w, "name", false).value_or("");
    std::optional<ItemType> type;
    if (const std::optional<std::string> typeName = r.stringField(entry, w, "itemType", true)) {
      type = parseItemType(*typeName);
      if (!type) {
        r.error(member(w, "itemType"), "unknown itemType " + inQuotes(*typeName) +
                                           " (expected Tube, Background or PourEffect)");
      }
    }
    if (const std::optional<std::string> sprite = r.stringField(entry, w, "sprite", true)) {
      if (!isInsideContent(*sprite)) {
        r.error(member(w, "sprite"),
                "sprite " + inQuotes(*sprite) + " must be a relative path inside the content folder");
      }
      item.sprite = *sprite;
    }
    if (const std::optional<std::string> icon = r.stringField(entry, w, "icon", false)) {
      if (!isInsideContent(*icon)) {
        r.error(member(w, "icon"), "icon " + inQuotes(*icon) + " must be a relative path inside the content folder");
      }
      item.icon = *icon;
    }
    item.price = r.intField(entry, w, "price", true).value_or(0);

    // A tube skin is what the board draws with, so it needs every field the board reads.
    const bool tube = type == ItemType::Tube;
    const char* why = "a Tube item needs it";
    item.shader = r.stringField(entry, w, "shader", tube, why).value_or("");
    item.pourParticle = r.stringField(entry, w, "pourParticle", tube, why).value_or("");
    if (const json* wave = r.field(entry, w, "useWave", tube, why)) {
      item.useWave = r.toBool(*wave, member(w, "useWave")).value_or(false);
    }
    item.waveShader =
        r.stringField(entry, w, "waveShader", tube && item.useWave, "useWave is true").value_or("");

    if (!id || !type) continue;
    item.id = *id;
    item.itemType = *type;
    const std::vector<const ItemData*>& stored = content.itemDatabase().itemDatas;
    for (std::size_t k = 0; k < stored.size(); ++k) {
      if (stored[k]->id == *id) {
        r.error(member(w, "id"), "item id " + std::to_string(*id) + " is already used by " +
                                     element("items", fileIndex[k]));
        break;
      }
    }
    content.addItem(std::move(item));
    fileIndex.push_back(i);
  }

  // A new player record equips these two, and the game looks them up without a check.
  const ItemDatabase& db = content.itemDatabase();
  for (const auto& [id, type, role] :
       {std::tuple{1, ItemType::Tube, "default tube skin"},
        std::tuple{101, ItemType::Background, "default background"}}) {
    const ItemData* found = db.getItemById(id);
    if (found == nullptr) {
      r.error("items", "item " + std::to_string(id) + " (the " + role + ") is missing");
      continue;
    }
    if (found->itemType != type) {
      std::size_t k = 0;
      while (db.itemDatas[k] != found) ++k;
      r.error(element("items", fileIndex[k]),
              "item " + std::to_string(id) + " is the " + role + " and must be a " +
                  itemTypeName(type) + " (is " + itemTypeName(found->itemType) + ")");
    }
  }
}

// What one level file yielded: one slot per file entry (nullptr where the entry was unusable).
struct LevelFile {
  bool read = false;
  std::vector<const LevelData*> levels;
  std::vector<std::int32_t> requiredLevels;
};

class LevelReader {
 public:
  // `colors` is null when the palette could not be read; colour ids are then not judged.
  LevelReader(FileReader& r, const ColorDatabase* colors) : r_(r), colors_(colors) {}

  std::optional<LevelData> read(const json& v, const std::string& w) {
    if (!r_.isObject(v, w)) return std::nullopt;
    r_.onlyKeys(v, w, {"tubeDatas", "empetyTubeCount", "tubeToComplete"});
    LevelData level;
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
  struct Entry {
    LevelData level;
    std::int32_t required = 0;
  };

  QuickLevelScan(std::string_view text, const ColorDatabase& colors) : p_(text.data()), end_(p_ + text.size()), colors_(colors) {
    for (const ColorData* c : colors.colorDatas) {
      if (c != nullptr && c->id >= 0 && c->id < kDirectIds && byId_[static_cast<std::size_t>(c->id)] == nullptr)
        byId_[static_cast<std::size_t>(c->id)] = c;  // the first record of an id, as getColorById finds
    }
  }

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
    if (p_ != end_) return std::nullopt;
    return out;
  }

 private:
  void space() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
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
    if (p_ == end_ || *p_ < '0' || *p_ > '9' || (*p_ == '0' && p_ + 1 != end_ && p_[1] >= '0' && p_[1] <= '9'))
      return false;
    std::int64_t v = 0;
    while (p_ != end_ && *p_ >= '0' && *p_ <= '9') {
      v = v * 10 + (*p_++ - '0');
      if (v > std::int64_t{1} << 32) return false;
    }
    if (p_ != end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    if (negative) v = -v;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(v);
    return true;
  }
  const ColorData* color(std::int32_t id) const {
    return id >= 0 && id < kDirectIds ? byId_[static_cast<std::size_t>(id)] : colors_.getColorById(id);
  }
  // The tubes are gathered first, so each list is made once at its final size.
  bool tubes(LevelData& level) {
    if (!take('[') || peek(']')) return false;  // a level needs a filled tube
    tubes_.clear();
    do {
      Tube& tube = tubes_.emplace_back();
      if (!take('[')) return false;
      if (!peek(']')) {
        do {
          std::int32_t id = 0;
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
    bool seen[3] = {false, false, false};
    do {
      std::string_view k;
      if (!name(k)) return false;
      if (k == "tubeDatas" && !seen[0]) {
        seen[0] = true;
        if (!tubes(level)) return false;
      } else if (k == "empetyTubeCount" && !seen[1]) {
        seen[1] = true;
        if (!integer(level.empetyTubeCount) || level.empetyTubeCount < 0 || level.empetyTubeCount > kMaxBoardTubes)
          return false;
      } else if (k == "tubeToComplete" && !seen[2]) {
        seen[2] = true;
        if (!integer(level.tubeToComplete)) return false;
      } else {
        return false;
      }
    } while (take(','));
    return take('}') && seen[0] && seen[1] && seen[2] &&
           level.tubeDatas.size() + static_cast<std::size_t>(level.empetyTubeCount) <=
               static_cast<std::size_t>(kMaxBoardTubes);
  }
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
    const ColorData* colors[4];
    std::size_t size = 0;
  };

  const char* p_;
  const char* end_;
  const ColorDatabase& colors_;
  std::array<const ColorData*, kDirectIds> byId_{};  // colour records by id, for the usual ids
  std::vector<Tube> tubes_;                         // the level being read
};

// The characters that open or close a string, an object or a list.
constexpr auto kListMark = [] {
  std::array<bool, 256> mark{};
  for (const char c : {'"', '{', '}', '[', ']'}) mark[static_cast<unsigned char>(c)] = true;
  return mark;
}();

// How many entries a {"levels": [{...}, ...]} text holds, from its brackets and strings alone, and
// where each one stands in it (when `spans` is given); none when the text is not plainly of that shape
// (the full reader then says what is wrong).
std::optional<std::size_t> countListEntries(std::string_view text, std::vector<std::string_view>* spans = nullptr) {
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
  if (static_cast<std::size_t>(end - p) < kKey.size() || std::string_view(p, kKey.size()) != kKey) return std::nullopt;
  p += kKey.size();
  if (!take(':') || !take('[')) return std::nullopt;
  std::size_t count = 0;
  if (!take(']')) {
    for (;;) {
      if (!take('{')) return std::nullopt;  // every entry is an object
      ++count;
      const char* const begin = p - 1;
      // The brackets open inside the entry, one bit each (1: '{'); deeper nesting is left to the full reader.
      std::uint64_t braces = 1;
      int depth = 1;
      while (depth > 0) {
        while (p != end && !kListMark[static_cast<unsigned char>(*p)]) ++p;
        if (p == end) return std::nullopt;
        const char c = *p++;
        if (c == '"') {
          while (p != end && *p != '"') {
            if (static_cast<unsigned char>(*p) < 0x20) return std::nullopt;
            p += *p == '\\' && p + 1 != end ? 2 : 1;
          }
          if (p == end) return std::nullopt;
          ++p;
        } else if (c == '{' || c == '[') {
          if (depth == 64) return std::nullopt;
          braces = braces << 1 | (c == '{' ? 1U : 0U);
          ++depth;
        } else {  // '}' or ']'
          if (((braces & 1U) != 0) != (c == '}')) return std::nullopt;
          braces >>= 1;
          --depth;
        }
      }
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

// The whole text of a regular file; false when it is anything else or cannot be read.
bool readWholeFile(const fs::path& path, std::string& text) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.resize(static_cast<std::size_t>(size));
  in.read(text.data(), static_cast<std::streamsize>(size));
  return static_cast<std::uintmax_t>(in.gcount()) == size && in.peek() == std::char_traits<char>::eof();
}

// `wrapped`: entries are {"requiredLevel", "levelData"} (challenge and lucky boards).
LevelFile loadLevelFile(const fs::path& dir, const char* relative, bool wrapped, Content& content,
                        bool paletteKnown, std::vector<ContentError>& errors) {
  LevelFile out;
  if (std::string text; paletteKnown && readWholeFile(dir / relative, text)) {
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
        required = *n;
      }
      if (const json* data = r.field(entry, w, "levelData", true)) {
        level = keep(levels.read(*data, member(w, "levelData")));
      }
    }
    out.levels.push_back(level);
    out.requiredLevels.push_back(required);
  }
  return out;
}

std::size_t tubeCount(const LevelData& level) {
  return level.tubeDatas.size() +
         static_cast<std::size_t>(level.empetyTubeCount > 0 ? level.empetyTubeCount : 0);
}

}  // namespace

std::string ContentError::toString() const {
  return where.empty() ? file + ": " + message : file + ": " + where + ": " + message;
}

namespace {

std::optional<double> numberIn(FileReader& r, const json& v, const std::string& where, double lo, double hi) {
  if (!v.is_number()) {
    r.error(where, "expected a number, found " + describe(v));
    return std::nullopt;
  }
  const double d = v.get<double>();
  if (!(d >= lo && d <= hi)) {
    r.error(where, v.dump() + " is outside " + json(lo).dump() + " to " + json(hi).dump());
    return std::nullopt;
  }
  return d;
}

void loadAdSettings(const fs::path& dir, Content& content, std::vector<ContentError>& errors) {
  using services::AdFormat;
  FileReader r(displayPath(dir, kAdsFile), errors);
  std::error_code ec;
  if (!fs::exists(dir / kAdsFile, ec) && !ec) return;  // no ad settings: the defaults
  const std::optional<json> doc = r.readJson(dir / kAdsFile);
  if (!doc || !r.isObject(*doc, "")) return;
  services::AdSettings& s = content.adSettings;
  r.onlyKeys(*doc, "", {"provider", "adUnits", "house"});
  if (auto p = r.stringField(*doc, "", "provider", true)) {
    if (*p == "house" || *p == "scripted" || *p == "none")
      s.provider = *p;
    else
      r.error("provider", "unknown provider " + inQuotes(*p) + " (allowed: house, scripted, none)");
  }
  if (const json* units = r.field(*doc, "", "adUnits", true); units && r.isObject(*units, "adUnits")) {
    r.onlyKeys(*units, "adUnits", {"banner", "interstitial", "rewarded", "appOpen"});
    for (AdFormat f : services::kAdFormats)
      if (auto id = r.stringField(*units, "adUnits", services::adFormatName(f), true))
        s.adUnits[static_cast<std::size_t>(f)] = *id;
  }
  const json* house = r.field(*doc, "", "house", false);
  if (!house || !r.isObject(*house, "house")) return;
  r.onlyKeys(*house, "house", {"fillRate", "loadSeconds", "interstitialCloseAfter", "rewardedSeconds", "currency",
                               "precision", "paidMicros"});
  services::HouseAdSettings& h = s.house;
  if (const json* v = r.field(*house, "house", "fillRate", false))
    if (auto d = numberIn(r, *v, "house.fillRate", 0, 1)) h.fillRate = *d;
  if (const json* v = r.field(*house, "house", "loadSeconds", false); v && r.isArray(*v, "house.loadSeconds")) {
    if (v->size() != 2) {
      r.error("house.loadSeconds", "expected [shortest, longest]");
    } else {
      auto lo = numberIn(r, (*v)[0], "house.loadSeconds[0]", 0, 60);
      auto hi = numberIn(r, (*v)[1], "house.loadSeconds[1]", 0, 60);
      if (lo && hi && *lo > *hi) r.error("house.loadSeconds", "the shortest load is longer than the longest");
      else if (lo && hi) h.loadSecondsMin = *lo, h.loadSecondsMax = *hi;
    }
  }
  if (const json* v = r.field(*house, "house", "interstitialCloseAfter", false))
    if (auto d = numberIn(r, *v, "house.interstitialCloseAfter", 0, 30)) h.interstitialCloseAfter = *d;
  if (const json* v = r.field(*house, "house", "rewardedSeconds", false))
    if (auto d = numberIn(r, *v, "house.rewardedSeconds", 1, 60)) h.rewardedSeconds = *d;
  if (auto c = r.stringField(*house, "house", "currency", false)) h.currency = *c;
  if (auto p = r.stringField(*house, "house", "precision", false)) {
    if (auto prec = services::adPrecisionFromName(*p))
      h.precision = *prec;
    else
      r.error("house.precision", "unknown precision " + inQuotes(*p) + " (allowed: Unknown, Estimated, PublisherProvided, Precise)");
  }
  if (const json* paid = r.field(*house, "house", "paidMicros", false); paid && r.isObject(*paid, "house.paidMicros")) {
    r.onlyKeys(*paid, "house.paidMicros", {"banner", "interstitial", "rewarded", "appOpen"});
    for (AdFormat f : services::kAdFormats)
      if (const json* v = r.field(*paid, "house.paidMicros", services::adFormatName(f), false))
        if (auto d = numberIn(r, *v, member("house.paidMicros", std::string(services::adFormatName(f))), 0, 1e9))
          h.paidMicros[static_cast<std::size_t>(f)] = static_cast<int64_t>(*d);
  }
}

}  // namespace

std::unique_ptr<Content> loadContent(const std::filesystem::path& contentDir,
                                     std::vector<ContentError>& errors, MainList mainList) {
  const std::size_t before = errors.size();
  auto content = std::make_unique<Content>();
  const bool paletteKnown = loadPalette(contentDir, *content, errors);
  loadItems(contentDir, *content, errors);

  LevelFile levels;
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

  if (errors.size() != before) return nullptr;

  LevelDatabase& db = content->levelDatabase();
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

std::unique_ptr<Content> loadPaletteOnly(const std::filesystem::path& contentDir, std::vector<ContentError>& errors) {
  const std::size_t before = errors.size();
  auto content = std::make_unique<Content>();
  if (!loadPalette(contentDir, *content, errors) || errors.size() != before) return nullptr;
  return content;
}

std::optional<std::vector<const LevelData*>> loadLevelList(const std::filesystem::path& contentDir,
                                                           const char* relative, Content& content,
                                                           std::vector<ContentError>& errors) {
  const std::size_t before = errors.size();
  const std::string_view name = relative;
  const bool wrapped = name == kLuckyFile || name == kChallengeFile;
  LevelFile list = loadLevelFile(contentDir, relative, wrapped, content, true, errors);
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
      if (index >= spans.size()) return ListEntry{spans.size(), nullptr};
      const std::string alone = "{\"levels\": [" + std::string(spans[index]) + "]}";
      if (auto quick = QuickLevelScan(alone, content.colorDatabase()).levels(wrapped)) {
        return ListEntry{spans.size(), content.addLevel(std::move(quick->front().level))};
      }
    }
  }
  // Anything else: the whole list, read by the full reader, which names what is wrong.
  const std::optional<std::vector<const LevelData*>> list = loadLevelList(contentDir, relative, content, errors);
  if (!list) return std::nullopt;
  return ListEntry{list->size(), index < list->size() ? (*list)[index] : nullptr};
}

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

void checkItemAssets(const Content& content, const std::filesystem::path& contentDir,
                     std::vector<ContentError>& errors) {
  const std::string file = displayPath(contentDir, kItemsFile);
  const std::vector<const ItemData*>& items = content.itemDatabase().itemDatas;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& icon = items[i]->icon;
    std::error_code iconEc;
    if (!icon.empty() && !fs::is_regular_file(contentDir / icon, iconEc))
      errors.push_back({file, member(element("items", i), "icon"), "image " + inQuotes(icon) + " not found"});
    const std::string& sprite = items[i]->sprite;
    const std::string where = member(element("items", i), "sprite");
    if (!isInsideContent(sprite)) {
      errors.push_back({file, where,
                        "sprite " + inQuotes(sprite) + " must be a relative path inside the content folder"});
      continue;
    }
    // "path#name" is a sprite of a sheet: the sheet must exist and name it in images/sprites.json.
    const std::size_t hash = sprite.find('#');
    const std::string image = sprite.substr(0, hash);
    std::error_code ec;
    if (!fs::is_regular_file(contentDir / image, ec)) {
      errors.push_back({file, where, "image " + inQuotes(image) + " not found"});
      continue;
    }
    if (hash == std::string::npos) continue;
    const std::string name = sprite.substr(hash + 1);
    std::string sheetText, reason;
    const json imports = engine::readFileText(contentDir / "images" / "sprites.json", sheetText, reason) == engine::FileText::Read
                             ? json::parse(sheetText, nullptr, false)
                             : json();
    const json* sheet = imports.is_object() && imports.contains(image) ? &imports[image] : nullptr;
    if (!sheet || !sheet->is_object() || !sheet->contains("sprites") || !(*sheet)["sprites"].is_object() ||
        !(*sheet)["sprites"].contains(name)) {
      errors.push_back({file, where, "sprite " + inQuotes(sprite) + ": images/sprites.json names no sprite " +
                                         inQuotes(name) + " in " + inQuotes(image)});
    }
  }
}

void checkItemEffects(const Content& content, const std::filesystem::path& contentDir,
                      std::vector<ContentError>& errors, const std::vector<std::string>& pourTemplates) {
  const std::string file = displayPath(contentDir, kItemsFile);
  const std::vector<const ItemData*>& items = content.itemDatabase().itemDatas;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemData& item = *items[i];
    const std::string who = "item " + std::to_string(item.id) + (item.name.empty() ? "" : " (" + item.name + ")");
    const auto shader = [&](const char* key, const std::string& name) {
      const std::string where = member(element("items", i), key);
      if (!isInsideContent(name)) {
        errors.push_back({file, where, who + ": shader " + inQuotes(name) + " must be a relative path inside the content folder"});
        return;
      }
      std::vector<std::string> missing;
      for (const char* stage : {".vert", ".frag"}) {
        std::error_code ec;
        if (!fs::is_regular_file(contentDir / (name + stage), ec)) missing.push_back(name + stage);
      }
      if (missing.empty()) return;
      std::string list = missing[0];
      for (std::size_t k = 1; k < missing.size(); ++k) list += " and " + missing[k];
      errors.push_back({file, where, who + ": shader " + inQuotes(name) + " not found (missing " + list + ")"});
    };
    if (item.itemType == ItemType::Tube || !item.shader.empty()) shader("shader", item.shader);
    if (item.useWave || !item.waveShader.empty()) shader("waveShader", item.waveShader);
    // A pour effect without a stream of its own leaves each tube skin its own.
    if (item.itemType == ItemType::Tube || !item.pourParticle.empty()) {
      if (std::find(pourTemplates.begin(), pourTemplates.end(), item.pourParticle) == pourTemplates.end()) {
        std::string known;
        for (const std::string& t : pourTemplates) known += (known.empty() ? "" : ", ") + t;
        errors.push_back({file, member(element("items", i), "pourParticle"),
                          who + ": no pour effect named " + inQuotes(item.pourParticle) + " (known: " +
                              (known.empty() ? "none" : known) + ")"});
      }
    }
  }
}

int checkContentMain(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
  std::vector<ContentError> errors;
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
