// items.json: tube skins, backgrounds and pour effects, and the checks of the files they name.
#include "game/content/content_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include "engine/core/file_text.h"

namespace game {
namespace content_reading {

namespace {

// Turns items.json into the item records of a Content, and later holds the stored items against
// the files and pour effects they refer to. loadItems reads through a FileReader and stores an
// item as soon as its id and type are usable, so an error in another field does not keep the item
// out. checkItemAssets and checkItemEffects need a Content that is already filled and change
// nothing in it. Faults from all three go into the caller's error list, so success is judged by
// that list and not by a return value.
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

}  // namespace

// A file that cannot be parsed, or has no usable "items" list, ends the load early. A fault inside
// one entry is reported and reading goes on, so one run can name the faults of many entries.
void loadItems(const fs::path& dir, Content& content, std::vector<ContentError>& errors) {
  FileReader r(displayPath(dir, kItemsFile), errors);
  const std::optional<json> doc = r.readJson(dir / kItemsFile);
  if (!doc || !r.isObject(*doc, "")) return;
  r.onlyKeys(*doc, "", {"items"});
  const json* list = r.field(*doc, "", "items", true);
  if (list == nullptr || !r.isArray(*list, "items")) return;

  // Skipped entries make the two numberings drift apart: if items[1] is no object, items[2] is
  // stored second and fileIndex is {0, 2}. This relies on the database being empty at the start
  // and on addItem appending one record per call.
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
    // Stays empty both when itemType is missing and when its text is unknown; either way one error
    // has been reported by the end of this block.
    std::optional<ItemType> type;
    if (const std::optional<std::string> typeName = r.stringField(entry, w, "itemType", true)) {
      type = parseItemType(*typeName);
      if (!type) {
        r.error(member(w, "itemType"), "unknown itemType " + inQuotes(*typeName) +
                                           " (expected Tube, Background or PourEffect)");
      }
    }
    // A path that leaves the content folder is reported but still stored, which is why
    // checkItemAssets tests the sprite path again before it touches the disk.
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
    // An empty optional never equals a value, so an entry whose type is unknown counts as no tube
    // and is not blamed for missing tube fields as well.
    const char* why = "a Tube item needs it";
    // stringField also uses its required flag to forbid empty text, so "shader": "" is an error
    // for a Tube but passes for the other types.
    item.shader = r.stringField(entry, w, "shader", tube, why).value_or("");
    item.pourParticle = r.stringField(entry, w, "pourParticle", tube, why).value_or("");
    if (const json* wave = r.field(entry, w, "useWave", tube, why)) {
      item.useWave = r.toBool(*wave, member(w, "useWave")).value_or(false);
    }
    // Must come after useWave has been read: only a tube with useWave true is obliged to name a
    // waveShader.
    item.waveShader =
        r.stringField(entry, w, "waveShader", tube && item.useWave, "useWave is true").value_or("");

    // Tested only now, so that the other fields of an unusable entry have been checked and
    // reported too.
    if (!id || !type) continue;
    item.id = *id;
    item.itemType = *type;
    const std::vector<const ItemData*>& stored = content.itemDatabase().itemDatas;
    // The search runs before addItem, otherwise the item would find itself.
    for (std::size_t k = 0; k < stored.size(); ++k) {
      if (stored[k]->id == *id) {
        r.error(member(w, "id"), "item id " + std::to_string(*id) + " is already used by " +
                                     element("items", fileIndex[k]));
        // Only the first holder of the id is named; a third item with the same id is again
        // reported against the first. The duplicate is stored all the same, with the error on
        // record.
        break;
      }
    }
    content.addItem(std::move(item));
    // Has to stay paired with addItem, since fileIndex[k] is read as the file position of stored
    // item k.
    fileIndex.push_back(i);
  }

  // A new player record equips these two, and the game looks them up without a check.
  const ItemDatabase& db = content.itemDatabase();
  for (const auto& [id, type, role] :
       {std::tuple{1, ItemType::Tube, "default tube skin"},
        std::tuple{101, ItemType::Background, "default background"}}) {
    const ItemData* found = db.getItemById(id);
    if (found == nullptr) {
      // No entry exists to blame here, so the fault is placed on the list itself.
      r.error("items", "item " + std::to_string(id) + " (the " + role + ") is missing");
      continue;
    }
    if (found->itemType != type) {
      // Compares pointers and not ids, so it finds the very record even among duplicates. The loop
      // has no bound of its own and relies on getItemById returning one of the pointers held in
      // itemDatas.
      std::size_t k = 0;
      while (db.itemDatas[k] != found) ++k;
      r.error(element("items", fileIndex[k]),
              "item " + std::to_string(id) + " is the " + role + " and must be a " +
                  itemTypeName(type) + " (is " + itemTypeName(found->itemType) + ")");
    }
  }
}

}  // namespace content_reading

using namespace content_reading;

void checkItemAssets(const Content& content, const std::filesystem::path& contentDir,
                     std::vector<ContentError>& errors) {
  const std::string file = displayPath(contentDir, kItemsFile);
  const std::vector<const ItemData*>& items = content.itemDatabase().itemDatas;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string& icon = items[i]->icon;
    // With an error_code, is_regular_file returns false on a file system failure instead of
    // throwing, so an unreadable path is reported as not found.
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
    // Without a '#', hash is npos and substr yields the whole text. "a/b.png#red" splits into the
    // image "a/b.png" and the name "red".
    const std::string image = sprite.substr(0, hash);
    std::error_code ec;
    if (!fs::is_regular_file(contentDir / image, ec)) {
      errors.push_back({file, where, "image " + inQuotes(image) + " not found"});
      continue;
    }
    if (hash == std::string::npos) continue;
    const std::string name = sprite.substr(hash + 1);
    std::string sheetText, reason;
    // Parsing with exceptions off gives a discarded value for malformed text, which is no object.
    // An unreadable, malformed or oddly shaped file therefore ends in the same message below.
    const json imports = engine::readFileText(contentDir / "images" / "sprites.json", sheetText, reason) == engine::FileText::Read
                             ? json::parse(sheetText, nullptr, false)
                             : json();
    // The order of the tests matters: operator[] on a const json is undefined for a missing key,
    // so each contains comes before the access it guards.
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
    // Looks for both stages of one shader: "x/y" needs x/y.vert and x/y.frag. Missing stages are
    // gathered first, so a shader lacking both gives one error that joins the names with "and".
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
    // A tube is checked even with an empty shader name, while other types are checked only when
    // they name one.
    if (item.itemType == ItemType::Tube || !item.shader.empty()) shader("shader", item.shader);
    if (item.useWave || !item.waveShader.empty()) shader("waveShader", item.waveShader);
    // A pour effect without a stream of its own leaves each tube skin its own.
    if (item.itemType == ItemType::Tube || !item.pourParticle.empty()) {
      // The name must match a template exactly. On failure the known names are listed, or "none"
      // when there are no templates.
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

}  // namespace game
