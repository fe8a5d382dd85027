#pragma once
// The panel base: a panel opens (activates its object) and closes.
#include "engine/core/object.h"

namespace game {

class MainUI : public engine::Component {
 public:
  virtual void Init() {}
  virtual void openPanel();
  virtual void closePanel();
  bool isOpen() const { return gameObject().activeSelf(); }
};

}  // namespace game
