#pragma once
// Takes every press inside its rectangle so nothing beneath it (the board, the controls drawn under the
// panel) sees it: the dimmed backdrop of a modal panel. It sits on the layer its panel is drawn on, so
// whatever is drawn below the panel is beneath it; controls drawn on the panel take their presses
// first, having a higher order within that layer.
#include "engine/core/input.h"
#include "engine/core/object.h"

namespace engine {

class PointerBlocker : public Component, public PointerTarget {
 public:
  static constexpr int kPointerOrder = 900;
  PointerLayer pointerLayer() const override;
  int pointerOrder() const override { return kPointerOrder; }
  bool hitTestScreen(Vec2 screen) const override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
