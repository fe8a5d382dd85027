#pragma once
// While active, takes every tap on the screen, above every other control, and runs `onTap` at its
// release: a card that a tap anywhere puts away. Nothing beneath sees the tap.
#include <functional>

#include "engine/core/input.h"
#include "engine/core/object.h"

namespace game {

class TapAnywhere : public engine::Component, public engine::PointerTarget {
 public:
  // Above the controls (PlaySFXWhenClick) and the board's catcher.
  static constexpr int kPointerOrder = 1100;

  std::function<void()> onTap;

  int pointerOrder() const override { return kPointerOrder; }
  bool hitTestScreen(engine::Vec2) const override { return true; }
  void onPointerUp(const engine::PointerEvent&) override;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
