#pragma once
// Every scene carries one: when the scene is built it tells the analytics manager which screen is now
// open, so a crash report names it.
#include "engine/core/object.h"

namespace game {

class OpenSceneReporter : public engine::Component {
 public:
  void awake() override;
};

}  // namespace game
