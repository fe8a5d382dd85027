#pragma once
// The start screen: always begins in the default mode, then opens the level scene after half a second.
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class StartScreenController : public engine::Component {
 public:
  void start() override;

 private:
  engine::Routine run();
};

}  // namespace game
