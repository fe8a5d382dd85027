// Rect transforms, canvas scaling and the layout pass: placement in the parent, conversion to the
// world, the grid base and when a pass runs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <new>
#include <vector>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"

// Counts heap allocations while `gCounting` is set, so a test can show that a frame allocates nothing.
namespace {
std::atomic<bool> gCounting{false};
// Atomic because the replaced operator new below serves the whole test program, on whichever
// thread calls it. Counting starts switched off, so allocations made during static initialisation
// and by the other tests leave the total at zero.
std::atomic<long> gAllocations{0};
}  // namespace

// Defining this replaces the allocator of the whole executable, so allocations inside the engine
// and the standard library are seen too. malloc(0) may return null, so a zero-size request asks
// for one byte; null then means only failure, which must be reported by throwing. The default
// array form forwards here and is counted as well.
void* operator new(std::size_t n) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above came from malloc, so both the plain and the sized delete must
// hand it to free. Dropping this pair would mix two allocators.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::Rect;
using engine::Vec2;

// ---- placement in the parent ------------------------------------------------------------------------

struct PlacementCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // The last two brace pairs in each row below. The pivot position is in the parent's own
  // coordinates, measured from the parent's pivot and not from its corner.
  Vec2 pivotPosition, size;  // expected, in a 400 x 200 parent whose pivot is its centre
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// The parent's lower-left corner is (-200, -100), which puts its centre at the origin. In
// StretchedPivotInsideSpan the anchors span x from -100 to 100 and the full height of 200. The
// size delta (0, -50) makes the size 200 x 150, and pivot (1, 0.5) lands on the span's right edge
// at (100, 0).
TEST_P(Placement, AnchorsPivotPositionAndSizeDelta) {
  const PlacementCase& c = GetParam();
  const engine::RectPlacement p =
      engine::placeInParent({-200, -100}, {400, 200}, c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
  EXPECT_FLOAT_EQ(p.pivotPosition.x, c.pivotPosition.x);
  EXPECT_FLOAT_EQ(p.pivotPosition.y, c.pivotPosition.y);
  EXPECT_FLOAT_EQ(p.size.x, c.size.x);
  EXPECT_FLOAT_EQ(p.size.y, c.size.y);
}

// The last argument turns each row's name into the test's suffix, so names must be unique and use
// only letters and digits, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(
        PlacementCase{"CentredPoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {50, 30}, {10, -20}, {50, 30}},
        PlacementCase{"TopLeftCornerPivotTopLeft", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {50, 30}, {-195, 95}, {50, 30}},
        PlacementCase{"TopLeftCornerPivotCentre", {0, 1}, {0, 1}, {0.5f, 0.5f}, {25, -15}, {50, 30}, {-175, 85}, {50, 30}},
        PlacementCase{"StretchedFullWidth", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {-20, 60}, {0, 40}, {380, 60}},
        PlacementCase{"StretchedBothPivotLowerLeft", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {-200, -100}, {400, 200}},
        PlacementCase{"StretchedPivotInsideSpan", {0.25f, 0}, {0.75f, 1}, {1, 0.5f}, {0, 0}, {0, -50}, {100, 0}, {200, 150}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- canvas scaling -----------------------------------------------------------------------------------

struct ScaleCase {
  const char* name;
  engine::CanvasScaleMode mode;
  engine::ScreenMatchMode match;
  // 0 follows the width, 1 the height, and values between blend the two. Rows with Expand or
  // Shrink leave it at 0.
  float matchWidthOrHeight;
  Vec2 screen;
  float scale;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, ScreenPixelsPerCanvasUnit) {
  const ScaleCase& c = GetParam();
  engine::World w;
  auto* canvas = w.createObject("Canvas")->addComponent<engine::Canvas>();
  canvas->uiScaleMode = c.mode;
  canvas->screenMatchMode = c.match;
  canvas->matchWidthOrHeight = c.matchWidthOrHeight;
  // Set for every row, though only the ConstantPixelSize row takes its scale from it. The other
  // rows show that it is ignored when scaling with the screen.
  canvas->constantScaleFactor = 2;
  EXPECT_NEAR(canvas->scaleFactorFor(c.screen), c.scale, 1e-5f);
}

using M = engine::ScreenMatchMode;
constexpr auto kScale = engine::CanvasScaleMode::ScaleWithScreenSize;
// With a 1080 x 1920 reference, Expand takes the smaller of the two ratios and Shrink the larger.
// For the 1536 x 2048 tablet the ratios are 1.422 and 1.067, so Expand gives 2048 / 1920. For the
// 1080 x 2340 phone they are 1 and 1.219, so Shrink gives 2340 / 1920.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScale,
    ::testing::Values(ScaleCase{"ReferenceScreen", kScale, M::Expand, 0, {1080, 1920}, 1},
                      ScaleCase{"HalfSize", kScale, M::Expand, 0, {540, 960}, 0.5f},
                      ScaleCase{"TallPhoneExpandMatchesWidth", kScale, M::Expand, 0, {1080, 2340}, 1},
                      ScaleCase{"TabletExpandMatchesHeight", kScale, M::Expand, 0, {1536, 2048}, 2048.0f / 1920},
                      ScaleCase{"TallPhoneShrinkMatchesHeight", kScale, M::Shrink, 0, {1080, 2340}, 2340.0f / 1920},
                      ScaleCase{"MatchWidth", kScale, M::MatchWidthOrHeight, 0, {2160, 1920}, 2},
                      ScaleCase{"MatchHeight", kScale, M::MatchWidthOrHeight, 1, {2160, 1920}, 1},
                      // Halfway in log space between twice (width) and once (height): the square root of 2.
                      ScaleCase{"MatchHalfway", kScale, M::MatchWidthOrHeight, 0.5f, {2160, 1920}, 1.41421356f},
                      ScaleCase{"ConstantPixelSize", engine::CanvasScaleMode::ConstantPixelSize, M::Expand, 0, {500, 500}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// A world with a camera at the origin and a canvas, on a screen of the given size.
struct UiWorld {
  explicit UiWorld(Vec2 screen = {1080, 1920}) {
    w.setScreenSize(screen);
    w.createObject("Main Camera")->addComponent<engine::Camera>();
    canvasObj = w.createObject("Canvas");
    canvasObj->addComponent<engine::RectTransform>();
    canvas = canvasObj->addComponent<engine::Canvas>();
  }
  engine::RectTransform* rect(const char* name, engine::GameObject* parent) {
    return w.createObject(name, parent)->addComponent<engine::RectTransform>();
  }
  // Layout runs inside the world's step, so a test has to call this after changing a rect and
  // before reading its canvas rect or world position.
  void frame() { w.step(1.0 / 60); }

  engine::World w;
  engine::GameObject* canvasObj = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST(CanvasToWorld, OneCanvasUnitIsOneReferencePixelOnEveryScreenShape) {
  // The same canvas point stands on the same world point on the reference screen, a tall phone and a
  // tablet, because the canvas expands the way the camera letterboxes.
  for (Vec2 screen : {Vec2{1080, 1920}, Vec2{1080, 2340}, Vec2{1536, 2048}, Vec2{540, 960}}) {
    UiWorld u(screen);
    // 100 canvas units make one world unit, so (250, -400) must come out as (2.5, -4) whatever the
    // screen.
    const engine::Vec3 p = u.canvas->canvasToWorld({250, -400});
    EXPECT_NEAR(p.x, 2.5f, 1e-4f) << screen.x << "x" << screen.y;
    EXPECT_NEAR(p.y, -4.0f, 1e-4f) << screen.x << "x" << screen.y;
    // Going to screen pixels and back must return the same point, which checks that the two
    // conversions use the same scale and origin.
    const Vec2 back = u.canvas->screenToCanvas(u.canvas->canvasToScreen({250, -400}));
    EXPECT_NEAR(back.x, 250, 1e-3f);
    EXPECT_NEAR(back.y, -400, 1e-3f);
  }
  // The width fits at scale 1, so the canvas is 2340 units high, 420 more than the reference
  // height.
  UiWorld tall({1080, 2340});
  EXPECT_NEAR(tall.canvas->size().y, 2340, 1e-3f) << "the canvas covers the bars too";
}

// The level's canvas on every shape: a portrait column as wide as the reference and as tall as the safe
// area (its bars at the top and bottom of a tall phone, below a notch), the portrait layout filling the
// height of a wide screen; the renderer draws the whole screen with the reference rectangle where the
// camera fits it, so a canvas point is drawn where it is pressed; a background stretched with
// FillScreen covers the whole screen, past the column and the safe area.
TEST(ScreenShapes, ThePortraitColumnKeepsToTheSafeAreaAndTheBackgroundRunsEdgeToEdge) {
  struct Shape {
    const char* name;
    Vec2 screen;
    engine::World::Insets insets;
    Vec2 canvas;  // the column's size in canvas units
  };
  const Shape shapes[] = {
      {"reference", {1080, 1920}, {}, {1080, 1920}},
      {"20:9 phone", {1071, 2379}, {}, {1080, 2398.99f}},
      {"20:9 phone with a notch and a home bar", {1071, 2379}, {120, 0, 60, 0}, {1080, 2217.48f}},
      {"turned phone", {2379, 1071}, {}, {1080, 1920}},
      {"turned phone with a notch at the left", {2379, 1071}, {0, 0, 50, 120}, {1080, 1920}},
      {"tablet", {1640, 2360}, {}, {1080, 1920}},
      {"desktop", {1440, 900}, {}, {1080, 1920}},
  };
  for (const Shape& sh : shapes) {
    SCOPED_TRACE(sh.name);
    UiWorld u(sh.screen);
    u.w.setSafeInsets(sh.insets);
    u.canvas->portraitColumn = true;
    engine::Renderer renderer;
    u.w.addSystem(&renderer);
    auto* bg = u.rect("Background", u.canvasObj);
    bg->setAnchors({0, 0}, {1, 1});
    bg->gameObject().addComponent<engine::FillScreen>();
    auto* top = u.rect("TopBar", u.canvasObj);
    top->setAnchors({0.5f, 1}, {0.5f, 1});
    top->setPivot({0.5f, 1});
    top->setSizeDelta({1000, 100});
    u.frame();
    u.frame();
    const Vec2 size = u.canvas->size();
    EXPECT_NEAR(size.x, sh.canvas.x, 0.05f);
    // A tablet is wider than 9:16: its column is the reference, centred.
    if (sh.screen.x * 1920 < sh.screen.y * 1080) EXPECT_NEAR(size.y, sh.canvas.y, 0.05f);
    else EXPECT_NEAR(size.y, 1920, 0.05f);
    // The top bar stands at the safe area's top.
    const engine::Rect area = u.w.safeArea();
    const Rect tr = top->canvasRect();
    EXPECT_NEAR(u.canvas->canvasToScreen({0, tr.y + tr.height}).y, area.y, 0.5f);
    // The background's rectangle is the screen's.
    const Rect br = bg->canvasRect();
    const Vec2 bl = u.canvas->canvasToScreen({br.x, br.y}), tr2 = u.canvas->canvasToScreen({br.x + br.width, br.y + br.height});
    EXPECT_NEAR(bl.x, 0, 0.5f);
    EXPECT_NEAR(tr2.x, sh.screen.x, 0.5f);
    EXPECT_NEAR(tr2.y, 0, 0.5f);
    EXPECT_NEAR(bl.y, sh.screen.y, 0.5f);
    // The renderer draws the whole screen; a canvas point's world position lands, through its
    // projection, on the pixel the canvas puts it at.
    const engine::FrameData& f = renderer.lastFrame();
    EXPECT_EQ(f.viewport, (Rect{0, 0, sh.screen.x, sh.screen.y}));
    for (Vec2 p : {Vec2{0, 0}, Vec2{-500, 900}, Vec2{400, -700}}) {
      const engine::Vec3 wp = u.canvas->canvasToWorld(p);
      const float cx = f.matrix[0] * wp.x + f.matrix[12], cy = f.matrix[5] * wp.y + f.matrix[13];
      const Vec2 px{(cx + 1) / 2 * sh.screen.x, (1 - cy) / 2 * sh.screen.y};
      const Vec2 want = u.canvas->canvasToScreen(p);
      EXPECT_NEAR(px.x, want.x, 0.5f) << p.x << "," << p.y;
      EXPECT_NEAR(px.y, want.y, 0.5f) << p.x << "," << p.y;
    }
    u.w.removeSystem(&renderer);
  }
}

TEST(CanvasToWorld, FollowsTheCameraAndWorksWithoutOne) {
  engine::World w;
  auto* canvas = w.createObject("Canvas")->addComponent<engine::Canvas>();
  EXPECT_NEAR(canvas->canvasToWorld({-540, 960}).x, -5.4f, 1e-4f) << "a camera at the origin is assumed";
  EXPECT_NEAR(canvas->canvasToWorld({-540, 960}).y, 9.6f, 1e-4f);
  auto* cam = w.createObject("Main Camera")->addComponent<engine::Camera>();
  cam->transform().setLocalPosition({1, 2, -10});
  // The camera's (1, 2) is added to the point's (1, 1) in world units. Its z of -10 must not carry
  // over: the canvas plane stays at z = 0.
  EXPECT_NEAR(canvas->canvasToWorld({100, 100}).x, 2.0f, 1e-4f);
  EXPECT_NEAR(canvas->canvasToWorld({100, 100}).y, 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(canvas->canvasToWorld({100, 100}).z, 0);
}

// ---- the layout pass --------------------------------------------------------------------------------

TEST(LayoutPass, WritesRectsAndWorldPositionsThroughNestedRects) {
  UiWorld u;
  auto* panel = u.rect("Panel", u.canvasObj);
  panel->setAnchors({0, 1}, {1, 1});  // across the top
  panel->setPivot({0.5f, 1});
  panel->setSizeDelta({-80, 300});
  panel->setAnchoredPosition({0, -100});
  auto* button = u.rect("Button", &panel->gameObject());
  button->setAnchors({1, 0}, {1, 0});  // the panel's lower-right corner
  button->setPivot({1, 0});
  button->setSizeDelta({200, 100});
  button->setAnchoredPosition({-20, 20});
  u.frame();

  // The panel hangs 100 below the canvas's top edge (960); the button sits 20 inside its corner.
  EXPECT_EQ(panel->canvasRect(), (engine::Rect{-500, 560, 1000, 300}));
  // The panel's lower-right corner is (500, 560). The offset (-20, 20) puts the button's pivot at
  // (480, 580), and since that pivot is its own lower-right corner, the left edge is 200 further
  // left, at 280.
  EXPECT_EQ(button->canvasRect(), (engine::Rect{280, 580, 200, 100}));
  const engine::Vec3 bw = button->transform().position();
  EXPECT_NEAR(bw.x, 4.8f, 1e-4f);  // the pivot (lower right) at canvas (480, 580)
  EXPECT_NEAR(bw.y, 5.8f, 1e-4f);

  // Moving the panel moves the button with it at the next pass.
  panel->setAnchoredPosition({0, -200});
  u.frame();
  EXPECT_NEAR(button->transform().position().y, 4.8f, 1e-4f);
}

TEST(LayoutPass, ObjectsWithoutARectAndInactiveSubtreesAreLeftAlone) {
  UiWorld u;
  engine::GameObject* plain = u.w.createObject("Plain", u.canvasObj);
  plain->transform().setLocalPosition({7, 7, 0});
  // This rect's direct parent has no RectTransform, which breaks the chain even though the canvas
  // is further up.
  auto* under = u.rect("UnderPlain", plain);
  auto* hidden = u.rect("Hidden", u.canvasObj);
  hidden->setAnchoredPosition({300, 0});
  hidden->gameObject().setActive(false);
  u.frame();
  EXPECT_EQ(plain->transform().localPosition(), (engine::Vec3{7, 7, 0}));
  EXPECT_EQ(under->canvasRect(), engine::Rect{}) << "no rect chain up to the canvas: not laid out";
  EXPECT_FLOAT_EQ(hidden->transform().position().x, 0);
  hidden->gameObject().setActive(true);
  u.frame();
  EXPECT_NEAR(hidden->transform().position().x, 3.0f, 1e-4f) << "laid out once it appears";
}

// A grid in a 1000 x 1000 container: cells 100 x 100, spacing 20 x 10, no padding.
struct GridWorld : UiWorld {
  // The UiWorld base is built first, so the canvas object already exists when the grid's rect is
  // made its child.
  GridWorld() {
    box = rect("Grid", canvasObj);
    box->setSizeDelta({1000, 1000});
    grid = box->gameObject().addComponent<engine::GridLayoutGroup>();
    grid->setCellSize({100, 100});
    grid->setSpacing({20, 10});
    grid->setChildAlignment(engine::ChildAlignment::MiddleCenter);
    grid->setConstraint(engine::GridConstraint::FixedColumnCount);
    grid->setConstraintCount(5);
  }
  engine::RectTransform* add() {
    engine::RectTransform* r = rect("Cell", &box->gameObject());
    // Kept in creation order, which is the order the grid is expected to place its children in.
    // Tests compare positions by this index.
    cells.push_back(r);
    return r;
  }
  void add(int n) {
    for (int i = 0; i < n; ++i) add();
  }
  // A cell's left and top edges, measured from the container's left and top edges.
  Vec2 at(std::size_t i) const {
    // Canvas y points up, while the expected values count downwards from the top, so y is the
    // difference of the two top edges. With the container's top at 500 and a cell's top at 105,
    // the result is 395.
    const engine::Rect c = box->canvasRect(), r = cells.at(i)->canvasRect();
    return {r.x - c.x, (c.y + c.height) - (r.y + r.height)};
  }
  engine::RectTransform* box = nullptr;
  engine::GridLayoutGroup* grid = nullptr;
  std::vector<engine::RectTransform*> cells;
};

void expectCells(const GridWorld& g, const std::vector<Vec2>& want) {
  // A wrong count leaves this helper before any indexing. ASSERT returns only from the helper, so
  // the calling test carries on after it.
  ASSERT_EQ(g.grid->rectChildren().size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(g.at(i).x, want[i].x, 1e-3f) << "cell " << i;
    EXPECT_NEAR(g.at(i).y, want[i].y, 1e-3f) << "cell " << i;
    EXPECT_EQ(g.cells[i]->size(), (Vec2{100, 100}));
  }
}

TEST(GridBase, AnOrdinaryGridStartsTheShortLastRowAtTheBlocksEdge) {
  GridWorld g;
  g.add(7);
  g.frame();
  // A block of 5 x 2 cells (580 x 210) centred in 1000 x 1000.
  expectCells(g, {{210, 395}, {330, 395}, {450, 395}, {570, 395}, {690, 395}, {210, 505}, {330, 505}});
  // The grid takes charge of its cells' rects: it records itself as their driver and moves their
  // anchors to the container's upper-left corner.
  EXPECT_EQ(g.cells[0]->drivenBy(), g.grid);
  EXPECT_EQ(g.cells[0]->anchorMin(), (Vec2{0, 1}));
}

TEST(GridBase, FlexibleCountsFillTheContainer) {
  GridWorld g;
  g.grid->setConstraint(engine::GridConstraint::Flexible);
  g.add(10);
  g.frame();
  // (1000 + 20) / 120 gives 8 per row: a block of 8 x 2 cells.
  std::vector<Vec2> want;
  // Eight cells take 8 x 100 + 7 x 20 = 940, so the block starts at 30. One spacing is added to
  // the container's width before dividing because the last cell in a row has none after it.
  for (int i = 0; i < 8; ++i) want.push_back({30.0f + 120 * static_cast<float>(i), 395});
  want.push_back({30, 505});
  want.push_back({150, 505});
  expectCells(g, want);
}

TEST(GridBase, FixedRowsFilledColumnsFirstFromTheLowerRight) {
  GridWorld g;
  g.grid->setConstraint(engine::GridConstraint::FixedRowCount);
  g.grid->setConstraintCount(2);
  g.grid->setStartAxis(engine::GridAxis::Vertical);
  g.grid->setStartCorner(engine::GridCorner::LowerRight);
  g.grid->setChildAlignment(engine::ChildAlignment::UpperLeft);
  g.grid->setPadding({5, 15, 7, 3});
  g.add(5);
  g.frame();
  // Three columns of two, mirrored on both axes, in the upper-left corner inside the padding.
  expectCells(g, {{245, 117}, {245, 7}, {125, 117}, {125, 7}, {5, 117}});
}

TEST(GridBase, SettingsAreNotBelowOneColumn) {
  GridWorld g;
  g.grid->setConstraintCount(0);
  // The limit is applied by the setter itself: the value is read back without running a frame.
  EXPECT_EQ(g.grid->constraintCount(), 1);
}

// ---- when a pass runs -------------------------------------------------------------------------------

TEST(LayoutDirty, APassRunsOnlyWhenSomethingChanged) {
  GridWorld g;
  g.add(3);
  // The first frame does the pass owed for building the grid, so that the count taken next is a
  // settled one.
  g.frame();
  const auto passes = [&] { return g.canvas->layoutSystem().passCount(); };
  const std::uint64_t p0 = passes();
  g.frame();
  g.frame();
  EXPECT_EQ(passes(), p0) << "nothing changed";

  g.grid->setCellSize({100, 100});
  g.frame();
  EXPECT_EQ(passes(), p0) << "setting a value it already has changes nothing";

  struct Step {
    const char* what;
    std::function<void()> change;
  };
  // The object's own pointer is kept because the "child added" step appends to the cells vector,
  // which may move its elements.
  engine::GameObject* third = &g.cells[2]->gameObject();
  // The steps build on each other and must stay in this order: the third child has to be
  // deactivated before activating it can be a change. Reordering makes two parent changes within
  // one frame, and they must still cost a single pass.
  const std::vector<Step> steps{
      {"a grid setting", [&] { g.grid->setSpacing({30, 10}); }},
      {"a rect value", [&] { g.box->setAnchoredPosition({0, 50}); }},
      {"a child added", [&] { g.add(); }},
      {"a child deactivated", [&] { third->setActive(false); }},
      {"a child activated", [&] { third->setActive(true); }},
      {"children reordered", [&] { third->setParent(nullptr), third->setParent(&g.box->gameObject()); }},
      {"the screen size", [&] { g.w.setScreenSize({1080, 2340}); }},
      {"the camera moved", [&] { engine::Camera::main()->transform().setLocalPosition({0, 1, 0}); }},
  };
  // The first frame must run exactly one pass for the change, and the second none, which shows
  // that the pass clears the pending state.
  for (const Step& s : steps) {
    const std::uint64_t before = passes();
    s.change();
    g.frame();
    EXPECT_EQ(passes(), before + 1) << s.what;
    g.frame();
    EXPECT_EQ(passes(), before + 1) << s.what << ": once";
  }
}

TEST(LayoutDirty, AChildBeingDestroyedIsLeftOutInTheSameFrame) {
  GridWorld g;
  g.add(6);
  g.frame();
  EXPECT_NEAR(g.at(5).y, 505, 1e-3f);
  // Requested during the frame's steps (as a completed tube removes its slot), before the layout step.
  struct Remover : engine::Component {
    engine::GameObject* victim = nullptr;
    void update() override {
      // The pointer is cleared with the request, so later updates do not ask again for an object
      // that is gone.
      if (victim) world().destroy(victim), victim = nullptr;
    }
  };
  g.canvasObj->addComponent<Remover>()->victim = &g.cells[0]->gameObject();
  // Copied before the frame, while all pointers are valid. The first cell's pointer must not be
  // used once its object is destroyed, so cells is replaced by this list before positions are
  // compared.
  std::vector<engine::RectTransform*> rest(g.cells.begin() + 1, g.cells.end());
  g.frame();
  ASSERT_EQ(g.grid->rectChildren().size(), 5u);
  EXPECT_EQ(g.grid->rectChildren(), rest);
  g.cells = rest;
  // The five that remain fit in one row of height 100, so the top moves to (1000 - 100) / 2 = 450
  // while the columns stay where they were.
  expectCells(g, {{210, 450}, {330, 450}, {450, 450}, {570, 450}, {690, 450}});
}

TEST(LayoutDirty, SteadyFramesAndRepeatedPassesAllocateNothing) {
  GridWorld g;
  g.add(16);
  // Warm-up frames let buffers grow to their working size before counting starts.
  for (int i = 0; i < 3; ++i) g.frame();
  gAllocations = 0;
  gCounting = true;
  for (int i = 0; i < 10; ++i) g.frame();
  // Counting stops before the check, so anything the test macros allocate is not included.
  gCounting = false;
  EXPECT_EQ(gAllocations.load(), 0) << "frames that change nothing";

  const std::uint64_t before = g.canvas->layoutSystem().passCount();
  gCounting = true;
  for (int i = 0; i < 10; ++i) {
    // Each value differs from the one before, and the first, 0, differs from the initial 20, so
    // every one of the ten frames has to run a pass.
    g.grid->setSpacing({static_cast<float>(i), 10});
    g.frame();
  }
  gCounting = false;
  EXPECT_EQ(g.canvas->layoutSystem().passCount(), before + 10);
  EXPECT_EQ(gAllocations.load(), 0) << "a pass reuses its buffers";
}

TEST(LayoutDirty, TheCanvasTakesItsPassOutOfTheFrameWhenDisabled) {
  GridWorld g;
  g.add(2);
  g.frame();
  const std::uint64_t p = g.canvas->layoutSystem().passCount();
  g.canvasObj->setActive(false);
  // Changed while the canvas is inactive: no pass may run now, but the change must not be lost.
  g.grid->setCellSize({50, 50});
  g.frame();
  EXPECT_EQ(g.canvas->layoutSystem().passCount(), p);
  g.canvasObj->setActive(true);
  g.frame();
  // A single pass covers both the canvas coming back and the cell size set meanwhile.
  EXPECT_EQ(g.canvas->layoutSystem().passCount(), p + 1);
  EXPECT_EQ(g.cells[0]->size(), (Vec2{50, 50}));
}

}  // namespace
