#pragma once
// Takes every press inside its rectangle so nothing beneath it (the board, other controls with a lower
// order) sees it: the dimmed backdrop of a modal panel. Controls drawn on the panel take their presses
// first, having a higher order.
#include "engine/core/input.h"
#include "engine/core/object.h"

namespace engine {

class PointerBlocker : public Component, public PointerTarget {
 public:
  static constexpr int kPointerOrder = 900;
  int pointerOrder() const override { return kPointerOrder; }
  bool hitTestScreen(Vec2 screen) const override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
