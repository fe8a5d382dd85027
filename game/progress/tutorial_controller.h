#pragma once
// The guided first two levels.
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class TutorialController : public engine::Component {
 public:
  bool started = false;
  engine::Routine StartTutorial();
};

}  // namespace game
