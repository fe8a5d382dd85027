/*
 * Gives the content readers their common ground: wording for messages, paths to entries, and
 * reading files as JSON. readJson checks the file, reads its text, then parses it with
 * DuplicateKeyFinder listening to the parser's events; faults go to the reader's error list.
 * readWholeFile is the quiet alternative, returning false without a message, so its caller needs a
 * fallback.
 */
#include "game/content/content_reader.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "engine/core/file_text.h"

namespace game::content_reading {
namespace {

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
        // f.key is set first because path() reads it. A key written three times is recorded twice,
        // once for each repeat.
        if (!f.keys.insert(f.key).second) duplicates_.push_back(path());
        break;
      }
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        // The frame goes first, since elementDone must count the closed container as an element of
        // its parent.
        frames_.pop_back();
        elementDone();
        break;
      case json::parse_event_t::value: elementDone(); break;
    }
    return true;
  }

  const std::vector<std::string>& duplicates() const { return duplicates_; }

 private:
  // One open object or array: index is the position of the element being read in an array, key and
  // keys the current key and those seen so far in an object.
  struct Frame {
    bool array;
    std::size_t index;
    std::string key;
    std::set<std::string> keys;
  };

  void elementDone() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }
  // For {"levels": [{"id": 1, "id": 2}]} the open frames hold key levels, index 0 and key id,
  // which join to levels[0].id.
  std::string path() const {
    std::string p;
    for (const Frame& f : frames_) p = f.array ? element(p, f.index) : member(p, f.key);
    return p;
  }

  std::vector<Frame> frames_;
  std::vector<std::string> duplicates_;
};

}  // namespace

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Path of a member or element below `where`: "levels[3]" + "levelData" -> "levels[3].levelData".
std::string member(const std::string& where, std::string_view key) {
  return where.empty() ? std::string(key) : where + "." + std::string(key);
}
std::string element(const std::string& where, std::size_t index) {
  return where + "[" + std::to_string(index) + "]";
}

// The parser goes by how a number is written, so 2 is "an integer" but 2.0 is "a fractional
// number".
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

std::optional<json> FileReader::readJson(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A missing file may set ec too; it is let through here to get the plainer message below.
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
  // parse_error derives from json::exception, so it must be caught first to keep its byte offset
  // for the position.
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
  // Duplicates are errors, but the document is still returned so that its reader can report
  // further faults in the same run.
  for (const std::string& where : finder.duplicates()) {
    error(where, "key appears more than once in its object");
  }
  return doc;
}

std::string displayPath(const fs::path& contentDir, const char* relative) {
  return (contentDir / relative).generic_string();
}

bool readWholeFile(const fs::path& path, std::string& text) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.resize(static_cast<std::size_t>(size));
  in.read(text.data(), static_cast<std::streamsize>(size));
  // Fails if the file shrank or grew after its size was taken: fewer bytes arrive, or one is left
  // to peek at.
  return static_cast<std::uintmax_t>(in.gcount()) == size && in.peek() == std::char_traits<char>::eof();
}

}  // namespace game::content_reading
