// What labels draw: a label keeps the quads it wrote and copies them out again while nothing they were
// made from changed, so every change must reach the next frame's quads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/alpha_group.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace {

using namespace engine;

// A label filling a 600 x 200 panel (with an alpha group and a button) on a canvas.
struct LabelScene {
  // The world holds a camera and a canvas, with one label two levels below the canvas. The label
  // is written once here and each test case then changes one thing, either on the label or on
  // something it stands in.
  LabelScene() {
    world.addSystem(&renderer);
    world.createObject("Camera")->addComponent<Camera>();
    GameObject* root = world.createObject("Canvas");
    root->addComponent<RectTransform>();
    root->addComponent<Canvas>();
    panel = world.createObject("Panel", root);
    panelRect = panel->addComponent<RectTransform>();
    panelRect->setSizeDelta({600, 200});
    group = panel->addComponent<AlphaGroup>();
    button = panel->addComponent<Button>();
    GameObject* label = world.createObject("Label", panel);
    auto* rt = label->addComponent<RectTransform>();
    // Anchors at opposite corners with a zero size delta give the label the panel's own rectangle,
    // so resizing the panel changes the label without touching it.
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    text = label->addComponent<Text>();
    text->text = "Level 12";
  }
  // The renderer is declared after the world and so is destroyed first; it is unregistered here
  // while both are still alive.
  ~LabelScene() {
    world.removeSystem(&renderer);
    world.destroyAll();
  }
  // Steps the world once and returns a copy of the vertices, so a caller can still hold one
  // frame's quads after drawing the next.
  VertexList frame() {
    world.step(1.0 / 60);
    return renderer.lastFrame().vertices;
  }

  World world;
  Renderer renderer;
  GameObject* panel = nullptr;
  RectTransform* panelRect = nullptr;
  AlphaGroup* group = nullptr;
  Button* button = nullptr;
  Text* text = nullptr;
};

// Floats are compared exactly, with no tolerance: copied quads and freshly made ones must agree to
// the bit. Lists of different length differ at once, which also keeps the indexing of b in range.
bool sameQuads(const VertexList& a, const VertexList& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Vertex &p = a[i], &q = b[i];
    if (p.x != q.x || p.y != q.y || p.u != q.u || p.v != q.v || p.r != q.r || p.g != q.g || p.b != q.b ||
        p.a != q.a || p.lx != q.lx || p.ly != q.ly || p.hx != q.hx || p.hy != q.hy)
      return false;
  }
  return true;
}

// The default font is shared by all labels, so it is swapped for a test font before each test and
// put back afterwards.
class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    std::shared_ptr<Font> font = Font::load(std::string(COLORPOUR_TEST_CONTENT) + "/fonts/Quicksand-Bold.ttf", error);
    ASSERT_TRUE(font) << error;
    previous_ = Text::defaultFont();
    Text::setDefaultFont(font);
  }
  void TearDown() override { Text::setDefaultFont(previous_); }

 private:
  std::shared_ptr<Font> previous_;
};

// A changed label that has already drawn must give the same quads as one that had the change
// before its first frame.
TEST_F(Labels, EveryChangeToALabelOrWhatItStandsInReachesTheNextFramesQuads) {
  struct Case {
    const char* what;
    std::function<void(LabelScene&)> change;
  };
  // Level 21 holds the same characters as Level 12 in another order, so comparing only lengths
  // would miss that change.
  const std::vector<Case> cases = {
      {"text", [](LabelScene& s) { s.text->text = "Level 13"; }},
      {"text of the same length", [](LabelScene& s) { s.text->text = "Level 21"; }},
      {"size", [](LabelScene& s) { s.text->fontSize = 60; }},
      {"alignment", [](LabelScene& s) { s.text->alignment = TextAnchor::Right; }},
      {"shadow", [](LabelScene& s) { s.text->shadow = false; }},
      {"colour", [](LabelScene& s) { s.text->color = {1, 0.5f, 0, 1}; }},
      {"alpha group", [](LabelScene& s) { s.group->alpha = 0.5f; }},
      {"button no longer interactable", [](LabelScene& s) { s.button->interactable = false; }},
      {"panel resized", [](LabelScene& s) { s.panelRect->setSizeDelta({500, 240}); }},
      {"panel moved", [](LabelScene& s) { s.panelRect->setAnchoredPosition({40, -300}); }},
      {"panel scaled", [](LabelScene& s) { s.panel->transform().setLocalScale({0.9f, 0.9f, 1}); }},
      {"camera moved", [](LabelScene&) { Camera::main()->transform().setLocalPosition({0, 1, 0}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One scene draws the label, then changes; the other is changed before it first draws.
    LabelScene drawnBefore;
    // This frame makes the label write its quads, so the change below meets kept ones.
    const VertexList before = drawnBefore.frame();
    ASSERT_FALSE(before.empty());
    c.change(drawnBefore);
    const VertexList after = drawnBefore.frame();
    // Without this check, a change with no visible effect would pass the comparison below and
    // prove nothing.
    EXPECT_FALSE(sameQuads(before, after));
    LabelScene fresh;
    c.change(fresh);
    EXPECT_TRUE(sameQuads(after, fresh.frame()));
  }
}

// Made ready ahead (room for its letters) or not, a label draws the same, before and after its text grows.
TEST_F(Labels, ALabelMadeReadyToDrawDrawsAsAnyOther) {
  const char* longer = "Level 12 of a thousand and more";
  VertexList first, grown;
  {
    LabelScene ready;
    prepareDrawing(ready.world);
    first = ready.frame();
    ready.text->text = longer;
    grown = ready.frame();
  }
  LabelScene plain;
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(sameQuads(first, plain.frame()));
  plain.text->text = longer;
  EXPECT_TRUE(sameQuads(grown, plain.frame()));
}

// Listeners are told as the list stood when the click or change began: one added meanwhile waits for
// the next, and a click or change made from inside a listener tells every listener in its own turn.
TEST(Listeners, AreToldAsTheListStoodWhenTheClickOrChangeBegan) {
  World world;
  GameObject* o = world.createObject("Controls");
  auto* button = o->addComponent<Button>();
  auto* toggle = o->addComponent<Toggle>();
  std::vector<std::string> told;
  bool added = false, nested = false;
  button->onClick.push_back([&] {
    told.push_back("first");
    if (!std::exchange(added, true)) button->onClick.push_back([&] { told.push_back("added"); });
  });
  button->onClick.push_back([&] {
    told.push_back("second");
    if (!std::exchange(nested, true)) button->click();  // from inside: the list as it is now, the added one too
  });
  button->prepare();
  ASSERT_TRUE(button->click());
  EXPECT_EQ(told, (std::vector<std::string>{"first", "second", "first", "second", "added"}));
  told.clear();
  button->click();
  EXPECT_EQ(told, (std::vector<std::string>{"first", "second", "added"}));

  told.clear();
  toggle->addListener([&](bool on) {
    told.push_back(on ? "a:on" : "a:off");
    if (!on) toggle->setIsOn(true);  // changed back from inside
  });
  toggle->addListener([&](bool on) { told.push_back(on ? "b:on" : "b:off"); });
  toggle->setIsOn(false);
  EXPECT_EQ(told, (std::vector<std::string>{"a:off", "a:on", "b:on", "b:off"}));
  EXPECT_TRUE(toggle->isOn());
  world.destroyAll();
}

}  // namespace
