/*
 * Holds the player's progress, settings, gold and booster stock, and converts them to and from
 * JSON. Both writers, toJson and writeJson, walk the one field list in forEachStored, while
 * fromJson keeps its own matching list. Booster values are reached through the booster table,
 * which leads either to a named member or to a slot in `laterBoosters`. Gold set through
 * setGoldAmount is announced to the attached listeners.
 */
#include "game/progress/user_data.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

namespace game {

UserData::UserData() {
  setGoldAmount(500);
  // A new record starts with every booster full, at the maximum its table row gives.
  for (const Booster& b : boosters()) {
    maximum(b) = b.maximum;
    allowance(b) = b.maximum;
  }
}

int32_t& UserData::allowance(const Booster& b) {
  // A row with a member pointer uses that named field; a row without one uses the `laterBoosters`
  // slot at its id, so that array must have room for every such id. maximum and hintFlag choose in
  // the same way.
  return b.allowanceField ? this->*b.allowanceField : laterBoosters[static_cast<std::size_t>(b.id)].allowance;
}
// The cast lets both versions share one lookup. It changes nothing, because the value is only read
// and returned as a copy.
int32_t UserData::allowance(const Booster& b) const { return const_cast<UserData&>(*this).allowance(b); }

int32_t& UserData::maximum(const Booster& b) {
  return b.maximumField ? this->*b.maximumField : laterBoosters[static_cast<std::size_t>(b.id)].maximum;
}
int32_t UserData::maximum(const Booster& b) const { return const_cast<UserData&>(*this).maximum(b); }

bool& UserData::hintFlag(const Booster& b) {
  return b.hintFlagField ? this->*b.hintFlagField : laterBoosters[static_cast<std::size_t>(b.id)].hintFlag;
}
bool UserData::hintFlag(const Booster& b) const { return const_cast<UserData&>(*this).hintFlag(b); }

void UserData::refillBoosters() {
  for (const Booster& b : boosters()) allowance(b) = maximum(b);
}

void UserData::setGoldAmount(int32_t value) {
  // The amount is stored before the listeners run, so one that reads it sees the new value. They
  // run even when the value is unchanged. fromJson fills the field directly and does not call
  // them.
  _goldAmount = value;
  OnGoldChange.invoke();
}

int UserData::addGoldListener(std::function<void()> listener) {
  return OnGoldChange.add(std::move(listener));
}

void UserData::removeGoldListener(int token) { OnGoldChange.remove(token); }

engine::DateTime UserData::LastTimeResetToolChance() const {
  return engine::DateTime::fromBinary(lastTimeResetToolChance);
}

void UserData::setLastTimeResetToolChance(const engine::DateTime& time) {
  const int64_t packed = time.toBinary();
  if (packed != lastTimeResetToolChance) lastTimeResetToolChance = packed;
}

// The visiting order is the order of the keys in the output. A field added here must also be read
// in fromJson, or its value is lost between saving and loading. writeJson handles bool, int32_t
// and lists of integers, so a field of another kind needs a branch there.
template <class Visit>
void UserData::forEachStored(Visit&& visit) const {
  visit("isTutorial", isTutorial);
  visit("currentLevel", currentLevel);
  visit("bestLevel", bestLevel);
  visit("ownedItems", ownedItems);
  visit("currentEquipTubeID", currentEquipTubeID);
  visit("currentEquipBGID", currentEquipBGID);
  visit("enableMusic", enableMusic);
  visit("enableSFX", enableSFX);
  visit("isTutorialUndo", isTutorialUndo);
  visit("isTutorialSkip", isTutorialSkip);
  visit("isTutorialSpeedUp", isTutorialSpeedUp);
  visit("isTutorialExtraTube", isTutorialExtraTube);
  visit("bestScoreDailyChallenge", bestScoreDailyChallenge);
  visit("_goldAmount", _goldAmount);
  visit("skipChance", skipChance);
  visit("MAXSKIPCHANCE", MAXSKIPCHANCE);
  visit("speedChance", speedChance);
  visit("MAXSPEEDCHANCE", MAXSPEEDCHANCE);
  visit("undoChance", undoChance);
  visit("MAXUNDOCHANCE", MAXUNDOCHANCE);
  visit("extraTubeChance", extraTubeChance);
  visit("MAXEXTRATUBECHANCE", MAXEXTRATUBECHANCE);
  visit("isSpeedingUp", isSpeedingUp);
  visit("maxAvailableLevelSpeedingUp", maxAvailableLevelSpeedingUp);
  visit("currentEquipPourID", currentEquipPourID);
  visit("isTutorialMystery", isTutorialMystery);
  visit("enableSymbols", enableSymbols);
  // Boosters added later, under their rows' keys (the first four are in their places above).
  for (const Booster& b : boosters()) {
    // Rows with named fields were already visited above; visiting them again would write their
    // keys twice in writeJson.
    if (b.allowanceField) continue;
    const BoosterStock& stock = laterBoosters[static_cast<std::size_t>(b.id)];
    visit(b.allowanceKey, stock.allowance);
    visit(b.maximumKey, stock.maximum);
    visit(b.hintFlagKey, stock.hintFlag);
  }
}

void UserData::toJson(nlohmann::ordered_json& out) const {
  forEachStored([&out](const char* key, const auto& field) { out[key] = field; });
  // Written once a level has earned stars, so a record without any reads as it did before.
  if (luckyStars.empty() && challengeStars.empty()) return;
  nlohmann::ordered_json stars = nlohmann::ordered_json::object();
  for (const auto& [name, kept] : {std::pair{"lucky", &luckyStars}, std::pair{"challenge", &challengeStars}}) {
    // JSON object keys are strings, so the level index is turned into decimal text, which
    // readStars parses back. Both lists are written even if one is empty.
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (const auto& [level, n] : *kept) list[std::to_string(level)] = n;
    stars[name] = std::move(list);
  }
  out["bestStars"] = std::move(stars);
}

// Writes the JSON text straight into `out`, replacing its content, without building a JSON tree.
// Its keys, order and star lists must stay in step with toJson.
void UserData::writeJson(std::string& out) const {
  out.clear();
  // The longest int32_t, -2147483648, takes 11 characters, so the conversion always fits and its
  // error code needs no check.
  char number[16];
  const auto appendInt = [&](int32_t v) {
    const auto r = std::to_chars(number, number + sizeof number, v);
    out.append(number, static_cast<std::size_t>(r.ptr - number));
  };
  // The first field is preceded by the opening brace and each later one by a comma, giving
  // {"isTutorial":true,"currentLevel":3 and so on. This relies on forEachStored visiting at least
  // one field.
  char separator = '{';
  forEachStored([&](const char* key, const auto& field) {
    out += separator;
    separator = ',';
    out += '"';
    out += key;  // the keys are plain ASCII names
    out += "\":";
    using Field = std::decay_t<decltype(field)>;
    // The branch is chosen at compile time for each field type; whatever is neither bool nor
    // int32_t is written as an array of integers.
    if constexpr (std::is_same_v<Field, bool>) {
      out += field ? "true" : "false";
    } else if constexpr (std::is_same_v<Field, int32_t>) {
      appendInt(field);
    } else {
      out += '[';
      for (std::size_t k = 0; k < field.size(); ++k) {
        if (k > 0) out += ',';
        appendInt(field[k]);
      }
      out += ']';
    }
  });
  // bestStars as toJson writes it: only once a level has earned stars.
  if (!luckyStars.empty() || !challengeStars.empty()) {
    // The leading comma is right because fields have already been written. Three stars on lucky
    // level 4 alone give ,"bestStars":{"lucky":{"4":3},"challenge":{}}.
    out += ",\"bestStars\":{";
    bool firstList = true;
    for (const auto& [name, kept] : {std::pair{"lucky", &luckyStars}, std::pair{"challenge", &challengeStars}}) {
      if (!firstList) out += ',';
      firstList = false;
      out += '"';
      out += name;
      out += "\":{";
      bool first = true;
      for (const auto& [level, n] : *kept) {
        if (!first) out += ',';
        first = false;
        out += '"';
        appendInt(level);
        out += "\":";
        appendInt(n);
      }
      out += '}';
    }
    out += '}';
  }
  out += '}';
}

namespace {
// "bestStars": level indexes as keys, one to three stars as values; anything else is passed over.
void readStars(const nlohmann::json& in, const char* name, std::map<int32_t, int32_t>& out) {
  const auto stars = in.find("bestStars");
  // Without a "bestStars" object the map keeps what it held.
  if (stars == in.end() || !stars->is_object()) return;
  // Clearing comes before the named list is looked up, so if that list is absent or not an object,
  // the map ends up empty.
  out.clear();
  const auto list = stars->find(name);
  if (list == stars->end() || !list->is_object()) return;
  for (const auto& [key, value] : list->items()) {
    // At most nine digits are accepted, so the largest key is 999999999, which fits int32_t and
    // cannot make std::stol throw. "12" is kept, while "-1" and "1234567890" are skipped.
    if (!value.is_number_integer() || key.empty() || key.size() > 9 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // The value is read as 64 bits and checked before narrowing; otherwise 4294967298 would wrap
    // to 2 and pass as a valid count.
    const auto n = value.get<int64_t>();
    if (n < 1 || n > 3) continue;
    out[static_cast<int32_t>(std::stol(key))] = static_cast<int32_t>(n);
  }
}
}  // namespace

// Reads the keys that forEachStored and the star writers produce, each into its own field. The
// names must match theirs exactly.
void UserData::fromJson(const nlohmann::json& in) {
  readField(in, "isTutorial", isTutorial);
  readCount(in, "currentLevel", currentLevel);
  readCount(in, "bestLevel", bestLevel);
  readField(in, "ownedItems", ownedItems);
  readField(in, "currentEquipTubeID", currentEquipTubeID);
  readField(in, "currentEquipBGID", currentEquipBGID);
  readField(in, "enableMusic", enableMusic);
  readField(in, "enableSFX", enableSFX);
  readField(in, "isTutorialUndo", isTutorialUndo);
  readField(in, "isTutorialSkip", isTutorialSkip);
  readField(in, "isTutorialSpeedUp", isTutorialSpeedUp);
  readField(in, "isTutorialExtraTube", isTutorialExtraTube);
  readCount(in, "bestScoreDailyChallenge", bestScoreDailyChallenge);
  readCount(in, "_goldAmount", _goldAmount);
  readCount(in, "skipChance", skipChance);
  readCount(in, "MAXSKIPCHANCE", MAXSKIPCHANCE);
  readCount(in, "speedChance", speedChance);
  readCount(in, "MAXSPEEDCHANCE", MAXSPEEDCHANCE);
  readCount(in, "undoChance", undoChance);
  readCount(in, "MAXUNDOCHANCE", MAXUNDOCHANCE);
  readCount(in, "extraTubeChance", extraTubeChance);
  readCount(in, "MAXEXTRATUBECHANCE", MAXEXTRATUBECHANCE);
  readField(in, "isSpeedingUp", isSpeedingUp);
  readCount(in, "maxAvailableLevelSpeedingUp", maxAvailableLevelSpeedingUp);
  readField(in, "currentEquipPourID", currentEquipPourID);
  readField(in, "isTutorialMystery", isTutorialMystery);
  readField(in, "enableSymbols", enableSymbols);
  for (const Booster& b : boosters()) {
    // The same split as in forEachStored: rows with named fields were read above, and the others
    // use the keys from their table row.
    if (b.allowanceField) continue;
    BoosterStock& stock = laterBoosters[static_cast<std::size_t>(b.id)];
    readCount(in, b.allowanceKey, stock.allowance);
    readCount(in, b.maximumKey, stock.maximum);
    readField(in, b.hintFlagKey, stock.hintFlag);
  }
  readStars(in, "lucky", luckyStars);
  readStars(in, "challenge", challengeStars);
}

int UserData::GoldListeners::add(std::function<void()> listener) {
  // An empty function is not stored, because calling it in invoke would throw
  // std::bad_function_call; the caller gets 0 instead of a fresh token.
  if (!listener) return 0;
  const int token = nextToken_++;
  entries_.emplace_back(token, std::move(listener));
  return token;
}

void UserData::GoldListeners::remove(int token) {
  // A token that is not attached matches nothing, so removing it twice is harmless.
  std::erase_if(entries_, [token](const auto& entry) { return entry.first == token; });
}

// Runs the listeners attached when the call began, in the order attached, skipping any that an earlier
// one detached. Each runs from its own copy, so a listener may detach itself safely.
void UserData::GoldListeners::invoke() {
  if (entries_.empty()) return;
  // Tokens are collected first because a listener may add or remove entries, which can invalidate
  // iterators into `entries_`. With tokens 1, 2 and 3, if 1 detaches 2, the lookup for 2 fails and
  // 3 still runs. A listener added during the call waits for the next one.
  std::vector<int> tokens;
  tokens.reserve(entries_.size());
  for (const auto& entry : entries_) tokens.push_back(entry.first);
  for (const int token : tokens) {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [token](const auto& entry) { return entry.first == token; });
    if (it == entries_.end()) continue;
    const std::function<void()> listener = it->second;
    listener();
  }
}

}  // namespace game
