#pragma once
// An explosion removes itself `lifetime` seconds (game time) after it first starts.
#include "engine/core/object.h"

namespace game {

class Explosion : public engine::Component {
 public:
  float lifetime = 3.0f;  // seconds

  void start() override;
};

}  // namespace game
