#pragma once
// What the readers of the content files share (for the files of this folder only; the content's
// public face is content_loader.h): a strict reader of one JSON file that names the file and the entry
// of every fault, the entry paths it names, and each file's reader, which content_loader.cpp runs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/content/content_loader.h"

namespace game::content_reading {

using nlohmann::json;
namespace fs = std::filesystem;

// `s` in double quotes, for messages.
std::string inQuotes(std::string_view s);

// Path of a member or element below `where`: "levels[3]" + "levelData" -> "levels[3].levelData".
std::string member(const std::string& where, std::string_view key);
std::string element(const std::string& where, std::size_t index);

// "a list", "an integer", ...: what a value is, for messages.
std::string describe(const json& v);

// A content-relative path that cannot leave the content folder.
bool isInsideContent(const std::string& text);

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
  std::optional<json> readJson(const fs::path& path);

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

// `relative` under the content folder, as error messages name it.
std::string displayPath(const fs::path& contentDir, const char* relative);

// The whole text of a regular file; false when it is anything else or cannot be read.
bool readWholeFile(const fs::path& path, std::string& text);

// palette_loader.cpp: palette.json into `content`. Returns whether the palette list itself could be
// read, so that colour ids in levels can be judged.
bool loadPalette(const fs::path& dir, Content& content, std::vector<ContentError>& errors);

// items_loader.cpp: items.json into `content`.
void loadItems(const fs::path& dir, Content& content, std::vector<ContentError>& errors);

// level_list_loader.cpp: one level list.
// What one level file yielded: one slot per file entry (nullptr where the entry was unusable).
struct LevelFile {
  bool read = false;
  std::vector<const LevelData*> levels;
  std::vector<std::int32_t> requiredLevels;
};
// `wrapped`: entries are {"requiredLevel", "levelData"} (challenge and lucky boards). Colour ids are
// judged only when `paletteKnown`.
LevelFile loadLevelFile(const fs::path& dir, const char* relative, bool wrapped, Content& content,
                        bool paletteKnown, std::vector<ContentError>& errors);
// How many entries a {"levels": [{...}, ...]} text holds, from its brackets and strings alone, and
// where each one stands in it (when `spans` is given); none when the text is not plainly of that shape
// (the full reader then says what is wrong).
std::optional<std::size_t> countListEntries(std::string_view text, std::vector<std::string_view>* spans = nullptr);

// ad_settings_loader.cpp: ads.json (optional: the defaults stand without it) into `content`.
void loadAdSettings(const fs::path& dir, Content& content, std::vector<ContentError>& errors);

}  // namespace game::content_reading
