// palette.json: the colours levels are made of.
#include "game/content/content_reader.h"

#include <optional>
#include <string>

#include "game/board/colour_symbols.h"

namespace game {
namespace content_reading {

// Returns false only when there is no list to walk: the file did not read, is not an object, or
// has no "colors" array. Faults inside an entry go to `errors` and the result is still true, so a
// caller must also check whether `errors` grew.
bool loadPalette(const fs::path& dir, Content& content, std::vector<ContentError>& errors) {
  FileReader r(displayPath(dir, kPaletteFile), errors);
  const std::optional<json> doc = r.readJson(dir / kPaletteFile);
  if (!doc || !r.isObject(*doc, "")) return false;
  r.onlyKeys(*doc, "", {"colors"});
  const json* list = r.field(*doc, "", "colors", true);
  if (list == nullptr || !r.isArray(*list, "colors")) return false;

  // An entry already stored, for comparing later ones against. `index` is its place in the file,
  // which runs ahead of its place in `accepted` once an entry has been skipped. `data` is the
  // pointer addColor returned; it is read on later passes, so it has to stay valid across further
  // addColor calls.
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
    r.onlyKeys(entry, w, {"id", "name", "color", "symbol"});
    const std::optional<std::int32_t> id = r.intField(entry, w, "id", true);
    const std::optional<std::string> name = r.stringField(entry, w, "name", false);
    const std::optional<std::string> hex = r.stringField(entry, w, "color", true);
    const std::optional<std::string> symbolName = r.stringField(entry, w, "symbol", true);
    int symbol = -1;
    if (symbolName) {
      symbol = symbols::indexOf(*symbolName);
      if (symbol < 0)
        r.error(member(w, "symbol"), "unknown symbol " + inQuotes(*symbolName) + " (known: " + symbols::namesList() + ")");
      for (const Accepted& other : accepted) {
        // An unknown symbol is stored as -1, so without the >= 0 test two entries with unknown
        // symbols would also be reported as sharing one.
        if (symbol >= 0 && other.data->symbol == symbol) {
          r.error(member(w, "symbol"), "symbol " + inQuotes(*symbolName) + " is already the symbol of " +
                                           element("colors", other.index) +
                                           (other.data->name.empty() ? "" : " (" + other.data->name + ")") +
                                           "; each colour needs a symbol of its own");
          break;
        }
      }
    }
    std::optional<engine::Color> color;
    if (hex) {
      color = engine::fromHex(*hex);
      if (!color) {
        r.error(member(w, "color"),
                "malformed colour " + inQuotes(*hex) + " (expected \"#RRGGBB\" or \"#RRGGBBAA\")");
      }
    }
    // Tested only now, so that an entry without an id still gets its symbol and colour faults
    // reported. It is not stored, so later entries are not compared with it.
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
        // A malformed colour is stored as a default Color; hasColor keeps that filler from
        // matching a real colour.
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
    const ColorData* stored = content.addColor(ColorData{*id, color.value_or(engine::Color{}), name.value_or(""), symbol});
    accepted.push_back(Accepted{i, stored, color.has_value()});
  }
  return true;
}

}  // namespace content_reading

using namespace content_reading;

std::unique_ptr<Content> loadPaletteOnly(const std::filesystem::path& contentDir, std::vector<ContentError>& errors) {
  // `errors` may arrive with entries in it, so growth is what counts: 2 before and 3 after means
  // one palette fault, and no Content is returned.
  const std::size_t before = errors.size();
  auto content = std::make_unique<Content>();
  if (!loadPalette(contentDir, *content, errors) || errors.size() != before) return nullptr;
  return content;
}

}  // namespace game
