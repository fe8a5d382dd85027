#pragma once
// The two scene indices; the scene holder created last wins.
#include <cstdint>

#include "engine/core/object.h"

namespace game {

class SceneController : public engine::Component {
 public:
  static inline engine::Ref<SceneController> instance;
  int32_t startScreen = 0;
  int32_t level = 1;
  void awake() override { instance = this; }
};

}  // namespace game
