#pragma once
// The tutorial's pointing hand with its two marks. It takes taps itself: a press released over it
// invokes `onMouseUp`.
#include <functional>

#include "engine/core/input.h"
#include "engine/core/object.h"

namespace game {

class TubePointer : public engine::Component, public engine::PointerTarget {
 public:
  std::function<void()> onMouseUp;
  engine::GameObject* iconPointer = nullptr;
  engine::GameObject* iconTrue = nullptr;
  engine::GameObject* iconFalse = nullptr;
  float radius = 0.9f;  // world units around the hand that take the tap

  void InitPointer(std::function<void()> callback);
  void release();  // a press released over the pointer

  engine::PointerLayer pointerLayer() const override;
  int pointerOrder() const override { return 500; }
  bool hitTestScreen(engine::Vec2 screen) const override;
  void onPointerUp(const engine::PointerEvent& e) override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
