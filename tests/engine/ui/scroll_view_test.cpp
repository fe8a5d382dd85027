// The scrolling list: the grid that places every child by index and keeps only the rows near the view
// active, drags and taps through pointer events, flights that slow down and soft ends that spring
// back, the wheel, the scroll bar, and the clipping of what lies outside the viewport.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_grid_layout.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/widgets.h"

namespace {

using namespace engine;

// A 600 x 1000 viewport in the middle of the 1080 x 1920 reference screen (one canvas unit is one
// screen pixel there), holding 40 items of 200 x 300 in rows of two, 20 apart.
class ScrollList : public ::testing::Test {
 protected:
  static constexpr float kViewH = 1000, kCellH = 300, kGap = 20;
  static constexpr int kItems = 40;

  void SetUp() override {
    world.addSystem(&renderer);
    world.createObject("Camera")->addComponent<Camera>();
    GameObject* root = world.createObject("Canvas");
    root->addComponent<RectTransform>();
    root->addComponent<Canvas>();
    GameObject* vp = world.createObject("Viewport", root);
    vp->addComponent<RectTransform>()->setSizeDelta({600, kViewH});
    view = vp->addComponent<ScrollView>();
    GameObject* content = world.createObject("Content", vp);
    auto* rt = content->addComponent<RectTransform>();
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({0, 0});
    grid = content->addComponent<ScrollGridLayout>();
    grid->columns = 2;
    grid->cellSize = {200, kCellH};
    grid->spacing = {20, kGap};
    grid->rowsAhead = 1;
    grid->rowsKept = 2;
    view->content = rt;
    view->onViewChanged = [this](float offset, float height) { grid->showView(offset, height); };
    for (int i = 0; i < kItems; ++i) {
      GameObject* item = world.createObject("Item" + std::to_string(i), content);
      item->setActive(false);
      item->addComponent<RectTransform>();
      item->addComponent<Image>();
      auto* b = item->addComponent<Button>();
      b->onClick.push_back([this, i] { clicked.push_back(i); });
    }
    GameObject* track = world.createObject("Track", vp);
    track->addComponent<RectTransform>()->setSizeDelta({10, kViewH});
    GameObject* handle = world.createObject("Handle", track);
    auto* h = handle->addComponent<RectTransform>();
    h->setAnchors({0.5f, 1}, {0.5f, 1});
    h->setPivot({0.5f, 1});
    view->scrollbarHandle = h;
    frames(2);
  }
  void TearDown() override {
    world.removeSystem(&renderer);
    world.destroyAll();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(1.0 / 60);
  }
  // Screen y of canvas y (the canvas's centre is the screen's, y up).
  static Vec2 screen(float x, float y) { return {540 + x, 960 - y}; }
  void pointer(PointerEvent::Type t, Vec2 at) { world.input().queuePointer({t, at, 0}); }
  GameObject& item(int i) { return *grid->gameObject().children()[static_cast<std::size_t>(i)]; }
  int activeItems() {
    int n = 0;
    for (auto* c : grid->gameObject().children()) n += c->activeSelf() ? 1 : 0;
    return n;
  }

  World world;
  Renderer renderer;
  ScrollView* view = nullptr;
  ScrollGridLayout* grid = nullptr;
  std::vector<int> clicked;
};

TEST_F(ScrollList, EveryItemHasItsCellAndOnlyRowsNearTheViewAreActive) {
  // 20 rows: 20 x 300 + 19 x 20.
  EXPECT_FLOAT_EQ(view->contentHeight(), 20 * kCellH + 19 * kGap);
  EXPECT_FLOAT_EQ(view->maxOffset(), view->contentHeight() - kViewH);
  EXPECT_FLOAT_EQ(item(5).getComponent<RectTransform>()->anchoredPosition().y, -(2 * (kCellH + kGap) + kCellH / 2));
  EXPECT_FLOAT_EQ(item(4).getComponent<RectTransform>()->anchoredPosition().x, -110);
  EXPECT_FLOAT_EQ(item(5).getComponent<RectTransform>()->anchoredPosition().x, 110);
  // Rows 0..3 are in view (1000 / 320), one more below.
  EXPECT_EQ(activeItems(), 10);
  EXPECT_TRUE(item(9).activeSelf());
  EXPECT_FALSE(item(10).activeSelf());
  // Far down: the top rows go, the rows around the view come; a row just behind stays.
  view->setOffset(12 * (kCellH + kGap));
  EXPECT_FALSE(item(0).activeSelf());
  EXPECT_TRUE(item(24).activeSelf());
  view->setOffset(11 * (kCellH + kGap));
  EXPECT_TRUE(item(32).activeSelf()) << "within the kept rows";
  EXPECT_TRUE(item(20).activeSelf());
  // Items are placed on screen where their cells are (a scroll moves them without a layout pass).
  frames(1);
  const Rect r = item(22).getComponent<RectTransform>()->canvasRect();
  EXPECT_NEAR(r.y + r.height, kViewH / 2, 1.0f) << "row 11's top at the viewport's top";
}

TEST_F(ScrollList, ADragFollowsTheFingerAndATapClicksTheItemUnderIt) {
  // A tap on the item at the top left.
  const Vec2 onFirst = screen(-110, kViewH / 2 - kCellH / 2);
  pointer(PointerEvent::Type::Down, onFirst);
  frames(1);
  EXPECT_TRUE(item(0).getComponent<Button>()->pressed);
  pointer(PointerEvent::Type::Up, onFirst);
  frames(1);
  EXPECT_EQ(clicked, std::vector<int>{0});
  EXPECT_FLOAT_EQ(view->offset(), 0);

  // A drag up by 200: the first 14 only start it; it clicks nothing.
  pointer(PointerEvent::Type::Down, onFirst);
  frames(1);
  for (int k = 1; k <= 20; ++k) {
    pointer(PointerEvent::Type::Move, {onFirst.x, onFirst.y - 10.0f * static_cast<float>(k)});
    frames(1);
  }
  EXPECT_NEAR(view->offset(), 180, 0.01f);
  EXPECT_FALSE(item(0).getComponent<Button>()->pressed);
  frames(40);  // held still: no speed left
  pointer(PointerEvent::Type::Up, {onFirst.x, onFirst.y - 200});
  frames(30);
  EXPECT_NEAR(view->offset(), 180, 1.0f);
  EXPECT_EQ(clicked, std::vector<int>{0});
}

TEST_F(ScrollList, AFlingSlowsDownAndAnEndSpringsBack) {
  // Let go at speed: it flies on, slowing, and comes to rest.
  const Vec2 at = screen(0, 0);
  pointer(PointerEvent::Type::Down, at);
  frames(1);
  for (int k = 1; k <= 6; ++k) {
    pointer(PointerEvent::Type::Move, {at.x, at.y - 40.0f * static_cast<float>(k)});
    frames(1);
  }
  pointer(PointerEvent::Type::Up, {at.x, at.y - 240});
  frames(1);
  const float released = view->offset();
  const float speed = view->velocity();
  EXPECT_GT(speed, 1000);
  frames(10);
  EXPECT_GT(view->offset(), released + 100);
  EXPECT_LT(view->velocity(), speed);
  frames(600);
  EXPECT_EQ(view->velocity(), 0);
  const float rest = view->offset();
  frames(10);
  EXPECT_EQ(view->offset(), rest);

  // Past the top: stretched less than pulled, then back to 0.
  view->setOffset(0);
  view->dragBy(-400);
  EXPECT_LT(view->offset(), 0);
  EXPECT_GT(view->offset(), -400);
  frames(90);
  EXPECT_FLOAT_EQ(view->offset(), 0);
  // A hard fling into the bottom ends at the bottom.
  view->setOffset(view->maxOffset() - 500);
  view->fling(20000);
  float deepest = 0;
  for (int i = 0; i < 180; ++i) {
    frames(1);
    deepest = std::max(deepest, view->offset() - view->maxOffset());
  }
  EXPECT_GT(deepest, 0) << "it overshoots softly";
  EXPECT_LT(deepest, kViewH);
  EXPECT_FLOAT_EQ(view->offset(), view->maxOffset());
}

// A finger drawn up the list at 3000 canvas units a second for a quarter of a second, its touch screen
// reporting 240 times a second, then lifted: the list flies on as far whatever the frame rate, since
// the speed is the finger's by its events' times and the flight covers what that speed slowing covers.
TEST_F(ScrollList, AFlickCoastsTheSameAtAnyFrameRate) {
  struct Run {
    double fps;
    float coast = 0;
  };
  Run runs[] = {{60}, {13}, {30}, {144}};
  for (Run& run : runs) {
    view->setOffset(0);
    frames(2);
    const Vec2 at = screen(0, -200);
    constexpr double kStart = 50, kSpeed = 3000, kFor = 0.25, kReport = 1.0 / 240;
    std::vector<PointerEvent> events{{PointerEvent::Type::Down, at, 0, {}, kStart}};
    for (double t = kReport; t <= kFor + 1e-9; t += kReport)
      events.push_back({PointerEvent::Type::Move, {at.x, at.y - static_cast<float>(kSpeed * t)}, 0, {}, kStart + t});
    events.push_back({PointerEvent::Type::Up, {at.x, at.y - static_cast<float>(kSpeed * kFor)}, 0, {}, kStart + kFor + 0.001});
    // Each frame applies what the screen reported since the last one.
    std::size_t next = 0;
    for (double now = kStart; next < events.size(); now += 1 / run.fps) {
      while (next < events.size() && events[next].time <= now) world.input().queuePointer(events[next++]);
      world.step(1 / run.fps);
    }
    for (int i = 0; i < 40 * static_cast<int>(run.fps) && view->velocity() != 0; ++i) world.step(1 / run.fps);
    EXPECT_EQ(view->velocity(), 0) << run.fps << " fps: the flight ends";
    // The drag took the finger's travel past the 14 units that start it: 750 - 25 (the first report
    // past them is at 25).
    run.coast = view->offset() - 725;
  }
  for (const Run& run : runs) {
    // 3000 a second, keeping 0.135 of it a second: 3000 / ln(1 / 0.135), about 1500.
    EXPECT_NEAR(run.coast, 1498, 1498 * 0.03f) << run.fps << " fps";
    EXPECT_NEAR(run.coast, runs[0].coast, runs[0].coast * 0.02f) << run.fps << " fps";
  }
}

TEST_F(ScrollList, TheWheelScrollsAndTheBarShowsWhereTheViewIs) {
  PointerEvent wheel{PointerEvent::Type::Scroll, screen(0, 0), 0, {0, -2}};
  world.input().queuePointer(wheel);
  frames(1);
  EXPECT_FLOAT_EQ(view->offset(), 2 * view->wheelStep);
  wheel.scroll = {0, 5};
  world.input().queuePointer(wheel);
  frames(1);
  EXPECT_FLOAT_EQ(view->offset(), 0) << "not past the top";
  // The handle: as long as the view is to the content, at the top, then at the bottom.
  const RectTransform& h = *view->scrollbarHandle;
  EXPECT_NEAR(h.sizeDelta().y, kViewH * kViewH / view->contentHeight(), 0.5f);
  EXPECT_FLOAT_EQ(h.anchoredPosition().y, 0);
  view->setOffset(view->maxOffset());
  EXPECT_NEAR(h.anchoredPosition().y, -(kViewH - h.sizeDelta().y), 0.5f);
}

TEST_F(ScrollList, WhatLiesOutsideTheViewportIsCutAway) {
  // Offset by half a row: the top row is cut through the middle, rows below the view are dropped.
  view->setOffset(kCellH / 2);
  frames(1);
  Rect clip;
  ASSERT_TRUE(view->worldClipRect(clip));
  const auto& v = renderer.lastFrame().vertices;
  ASSERT_FALSE(v.empty());
  for (const Vertex& p : v) {
    EXPECT_GE(p.y, clip.y - 1e-4f);
    EXPECT_LE(p.y, clip.y + clip.height + 1e-4f);
  }
  // The first item's quad: its upper half is gone, and its texture coordinates with it.
  bool cut = false;
  for (std::size_t q = 0; q + 4 <= v.size(); q += 4)
    if (std::fabs(v[q + 3].y - (clip.y + clip.height)) < 1e-3f && std::fabs(v[q].v - 1) < 1e-4f) {
      EXPECT_NEAR(v[q + 3].v, 0.5f, 1e-3f);
      cut = true;
    }
  EXPECT_TRUE(cut);
}

}  // namespace
