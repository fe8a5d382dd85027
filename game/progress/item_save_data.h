#pragma once
// The saved owned-items record ("JsonSaveData") as a scene component.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace game {

class GameController;

class ItemSaveData : public engine::Component {
 public:
  std::vector<int32_t> ownedItems;

  // Reads the stored record; a missing or empty text leaves the list as it is.
  void load();
  // Stores this list and writes the store to disk at once.
  void save();
  // Stores an empty record and writes to disk; this component's list is left unchanged.
  void resetData();

  void start() override;

 private:
  GameController* gc = nullptr;
};

}  // namespace game
