#pragma once
// A full-screen catcher of pointer releases under everything else (beneath every drawn layer): a
// release taps the board there.
#include "engine/core/input.h"
#include "engine/core/object.h"

namespace game {

class BoardController;

class InteractArea : public engine::Component, public engine::PointerTarget {
 public:
  BoardController* gc = nullptr;

  engine::PointerLayer pointerLayer() const override { return engine::kBeneathEveryLayer; }
  int pointerOrder() const override { return -1000; }
  bool hitTestScreen(engine::Vec2) const override { return true; }
  void onPointerUp(const engine::PointerEvent&) override;
  void onEnable() override;
  void onDisable() override;
};

}  // namespace game
