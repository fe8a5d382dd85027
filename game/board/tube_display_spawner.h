#pragma once
// Builds a level's preview in `content`: one miniature per tube of the level, in order, then one per
// empty tube (from the board's empty record, `empetyTubeData`). It adds to whatever `content` holds: a second
// spawn would add a second set.
#include "engine/core/object.h"
#include "game/board/catalogues.h"
#include "game/board/templates.h"

namespace game {

class BoardController;

class TubeDisplaySpawner : public engine::Component {
 public:
  BoardController* gc = nullptr;         // taken at first activation
  ObjectTemplate tubeDisplayPf;         // configured: a miniature carrying a TubeDisplay
  const LevelData* levelData = nullptr;
  engine::GameObject* content = nullptr;  // configured: the preview's grid

  void spawn();
  void awake() override;
};

}  // namespace game
