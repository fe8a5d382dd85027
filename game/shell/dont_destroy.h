#pragma once
// Keeps its object alive across scene changes, once: the copy a later load brings removes itself.
#include "engine/core/object.h"

namespace game {

class DontDestroy : public engine::Component {
 public:
  static inline engine::Ref<DontDestroy> instance;
  void awake() override;
};

}  // namespace game
