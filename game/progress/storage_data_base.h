#pragma once
// Base of the game's JSON records kept as text in the preference store. T derives from
// StorageDataBase<T> and provides
//   void toJson(nlohmann::ordered_json& out) const;  // adds its stored fields, in order
//   void fromJson(const nlohmann::json& in);         // overwrites the fields whose keys are present
// and a default constructor that gives the record's initial values. Parsing builds a record with the
// initial values and lets fromJson overwrite what the text has; keys it does not know are ignored, and
// a value of the wrong JSON type leaves its field at the initial value.
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"

namespace game {

template <class T>
class StorageDataBase {
 public:
  // The key of the unnamed SaveData() and LoadData().
  static inline std::string saveName = "StorageData";

  // The record as one unindented JSON object.
  std::string ToJSonString() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    static_cast<const T&>(*this).toJson(out);
    return out.dump();
  }

  // Nothing when `json` is not valid JSON or not a JSON object (an empty text included).
  static std::optional<T> TryFromJSonString(const std::string& json) {
    const nlohmann::json in = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (in.is_discarded() || !in.is_object()) return std::nullopt;
    T record;
    record.fromJson(in);
    return record;
  }

  // As TryFromJSonString, but throws std::invalid_argument where that gives nothing.
  static T FromJSonString(const std::string& json) {
    std::optional<T> record = TryFromJSonString(json);
    if (!record) throw std::invalid_argument("stored record is not a JSON object");
    return std::move(*record);
  }

  // Puts ToJSonString() under `name` in the current preference store; nothing is written to disk.
  void SaveData(const std::string& name) const {
    engine::PreferenceStore* store = engine::PreferenceStore::current();
    if (store == nullptr) {
      engine::Log::error("record \"" + name + "\" not saved: no preference store");
      return;
    }
    store->setString(name, ToJSonString());
  }
  void SaveData() const { SaveData(saveName); }

  // The record stored under `name`, or nothing when the key is missing. Text under the key that is not
  // a JSON object counts as a missing key, with one error line naming the key.
  static std::optional<T> LoadData(const std::string& name) {
    engine::PreferenceStore* store = engine::PreferenceStore::current();
    if (store == nullptr) {
      engine::Log::error("record \"" + name + "\" not loaded: no preference store");
      return std::nullopt;
    }
    if (!store->hasKey(name)) return std::nullopt;
    std::optional<T> record = TryFromJSonString(store->getString(name));
    if (!record) {
      engine::Log::error("record \"" + name +
                         "\" in the preferences is not a valid JSON record; ignoring it");
    }
    return record;
  }
  static std::optional<T> LoadData() { return LoadData(saveName); }

 protected:
  // Field readers for fromJson: each overwrites `field` only when `key` is present with a value of the
  // field's type (an int32 must be an integer within range; a list must hold only such integers).
  static void readField(const nlohmann::json& in, const char* key, bool& field) {
    const auto it = in.find(key);
    if (it != in.end() && it->is_boolean()) field = it->template get<bool>();
  }
  static void readField(const nlohmann::json& in, const char* key, int32_t& field) {
    const auto it = in.find(key);
    if (it == in.end()) return;
    if (const std::optional<int32_t> value = asInt32(*it)) field = *value;
  }
  // A count (a level, an amount of gold, an allowance): an integer from 0 to kMaxCount, so that the
  // game's own steps up and down can never overflow. Anything else keeps the field, with one error
  // line naming the key.
  static constexpr int32_t kMaxCount = 1'000'000'000;
  static void readCount(const nlohmann::json& in, const char* key, int32_t& field) {
    const auto it = in.find(key);
    if (it == in.end()) return;
    const std::optional<int32_t> value = asInt32(*it);
    if (value && *value >= 0 && *value <= kMaxCount) {
      field = *value;
      return;
    }
    engine::Log::error(std::string("record field \"") + key + "\" must be a count from 0 to " +
                       std::to_string(kMaxCount) + "; keeping " + std::to_string(field));
  }
  static void readField(const nlohmann::json& in, const char* key, std::vector<int32_t>& field) {
    const auto it = in.find(key);
    if (it == in.end() || !it->is_array()) return;
    std::vector<int32_t> values;
    values.reserve(it->size());
    for (const auto& element : *it) {
      const std::optional<int32_t> value = asInt32(element);
      if (!value) return;
      values.push_back(*value);
    }
    field = std::move(values);
  }

  StorageDataBase() = default;
  ~StorageDataBase() = default;
  StorageDataBase(const StorageDataBase&) = default;
  StorageDataBase& operator=(const StorageDataBase&) = default;

 private:
  static std::optional<int32_t> asInt32(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
      const auto u = value.template get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
      return static_cast<int32_t>(u);
    }
    if (value.is_number_integer()) {
      const auto i = value.template get<int64_t>();
      if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
      }
      return static_cast<int32_t>(i);
    }
    return std::nullopt;
  }
};

}  // namespace game
