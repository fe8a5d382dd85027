#pragma once
// Plays "button" the moment a pointer goes down on its element (on press, not on release).
//
// It takes the pointer for its element: the press plays the sound, and a release over the element
// clicks the element's Button or Toggle, so the element works as it would without it. The element is
// the object's RectTransform rectangle under its canvas; an object without one takes no presses.
#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace game {

class PlaySFXWhenClick : public engine::Component, public engine::PointerTarget {
 public:
  // Within its layer, UI elements sit above a panel's backdrop.
  static constexpr int kPointerOrder = 1000;

  // The layer of the panel or bar it is drawn on: a panel above it takes its presses.
  engine::PointerLayer pointerLayer() const override;
  int pointerOrder() const override { return kPointerOrder; }
  bool hitTestScreen(engine::Vec2 screen) const override;
  // Where it takes presses, in screen pixels (origin top left): its element's rectangle, grown about
  // its centre to the world's minimum touch target. Empty without a canvas.
  engine::Rect touchRect() const;
  void onPointerDown(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onPointerCancel() override;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
