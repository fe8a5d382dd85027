// Presses go to what is drawn on top: a panel's backdrop (in its sorting group) takes presses over
// every control drawn under the panel, whatever their pointer order; within one layer the order decides.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_blocker.h"
#include "engine/ui/rect_transform.h"

namespace {

using namespace engine;

// A control that takes every press, on the layer its object is drawn on, at `order`.
class Probe : public Component, public PointerTarget {
 public:
  int order = 1000;
  int presses = 0;
  PointerLayer pointerLayer() const override { return beneathAll ? kBeneathEveryLayer : pointerLayerOf(gameObject()); }
  int pointerOrder() const override { return order; }
  bool hitTestScreen(Vec2) const override { return true; }
  void onPointerDown(const PointerEvent&) override { ++presses; }
  void onEnable() override { world().addPointerTarget(this); }
  void onDisable() override { world().removePointerTarget(this); }
  bool beneathAll = false;
};

class PointerLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = world.createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
  }
  // A full-screen child of the canvas, in a sorting group of `order` when `grouped`.
  GameObject* layer(const char* name, bool grouped, int order = 0) {
    GameObject* o = world.createObject(name, canvas);
    auto* rt = o->addComponent<RectTransform>();
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    if (grouped) o->addComponent<SortingGroup>()->sortingOrder = order;
    return o;
  }
  Probe* probe(GameObject* parent, int order) {
    GameObject* o = world.createObject("Probe", parent);
    o->addComponent<RectTransform>();
    Probe* p = o->addComponent<Probe>();
    p->order = order;
    return p;
  }
  void press() {
    world.input().queuePointer({PointerEvent::Type::Down, {540, 960}, 0});
    world.input().queuePointer({PointerEvent::Type::Up, {540, 960}, 0});
    world.step(1.0 / 60);
  }

  World world;
  GameObject* canvas = nullptr;
};

TEST_F(PointerLayers, APanelsBackdropTakesPressesOverTheControlsDrawnUnderIt) {
  Probe* control = probe(layer("Screen", false), 1000);
  GameObject* panel = layer("Panel", true, 5200);
  panel->addComponent<PointerBlocker>();
  press();
  EXPECT_EQ(control->presses, 0);
  // Closed, the control is pressed again.
  panel->setActive(false);
  press();
  EXPECT_EQ(control->presses, 1);
}

TEST_F(PointerLayers, OnOneLayerTheOrderDecidesAndAmongEqualGroupsTheLaterMadeIsOnTop) {
  GameObject* first = layer("First", true, 5200);
  first->addComponent<PointerBlocker>();
  Probe* onFirst = probe(first, 1000);  // a control on the panel, above its backdrop
  press();
  EXPECT_EQ(onFirst->presses, 1);
  GameObject* second = layer("Second", true, 5200);  // drawn over the first
  Probe* backdrop = probe(second, 900);
  press();
  EXPECT_EQ(onFirst->presses, 1);
  EXPECT_EQ(backdrop->presses, 1);
}

TEST_F(PointerLayers, TheCatcherBeneathEveryLayerTakesOnlyWhatNothingElseTakes) {
  Probe* bar = probe(layer("Bars", true, -100), 1000);  // drawn below the board's tubes
  Probe* catcher = probe(canvas, 5000);
  catcher->beneathAll = true;
  press();
  EXPECT_EQ(bar->presses, 1);
  EXPECT_EQ(catcher->presses, 0);
  bar->gameObject().setActive(false);
  press();
  EXPECT_EQ(catcher->presses, 1);
}

}  // namespace
