#pragma once
// What a won level does: progress, the result panel, the next level.
#include "engine/core/object.h"

namespace game {

class GameResultController : public engine::Component {
 public:
  // Times the level-result flow ran in this load (each completion at or past the target runs it).
  int levelCompleteCount = 0;
  void levelComplete();
};

}  // namespace game
