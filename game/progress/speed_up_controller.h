#pragma once
// The speed-up booster: faster pours for a number of levels.
#include "engine/core/object.h"

namespace game {

class SpeedUpController : public engine::Component {
 public:
  bool isActive = false;
  // Resumes a running speed-up on a fresh level.
  void startUp();
};

}  // namespace game
