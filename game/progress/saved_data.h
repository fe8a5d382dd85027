#pragma once
// The owned-items record kept under "JsonSaveData": {"ownedItems":[...]}.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

#include "game/progress/storage_data_base.h"

namespace game {

class SavedData : public StorageDataBase<SavedData> {
 public:
  std::vector<int32_t> ownedItems;

  void toJson(nlohmann::ordered_json& out) const;
  void fromJson(const nlohmann::json& in);
};

}  // namespace game
