#pragma once
// The access point to the three catalogues. A later controller replaces an earlier one.
#include "engine/core/object.h"
#include "game/board/catalogues.h"

namespace game {

class DatabaseController : public engine::Component {
 public:
  static inline engine::Ref<DatabaseController> instance;

  const LevelDatabase* levelData = nullptr;
  const ItemDatabase* itemData = nullptr;
  const ColorDatabase* colorData = nullptr;

  void awake() override { instance = this; }
};

}  // namespace game
