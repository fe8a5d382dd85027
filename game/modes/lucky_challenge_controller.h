#pragma once
// Marks the mystery mode: while `isActive`, tubes keep their lower layers covered until pours uncover them.
#include "engine/core/object.h"

namespace game {

class LuckyChallengeController : public engine::Component {
 public:
  bool isActive = false;
};

}  // namespace game
