#pragma once
// Plays "button" the moment a pointer goes down on its element (on press, not on release).
//
// It takes the pointer for its element: the press plays the sound, and a release over the element
// clicks the element's Button or Toggle, so the element works as it would without it. The element is
// the object's RectTransform rectangle under its canvas; an object without one takes no presses.
#include "engine/core/input.h"
#include "engine/core/object.h"

namespace game {

class PlaySFXWhenClick : public engine::Component, public engine::PointerTarget {
 public:
  // UI elements sit above the board's catcher and the tubes.
  static constexpr int kPointerOrder = 1000;

  int pointerOrder() const override { return kPointerOrder; }
  bool hitTestScreen(engine::Vec2 screen) const override;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
