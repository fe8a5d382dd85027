// Draws small scenes offscreen with the GL backend and checks pixels. Skipped where no EGL device can
// be had.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/window.h"
#include "engine/render/assets.h"
#include "engine/render/gl_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Reference screen at a tenth: 108 x 192 pixels, 10 pixels per world unit.
constexpr int kW = 108, kH = 192;

std::shared_ptr<Texture> solid(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->setPixel(x, y, c);
  return t;
}

struct Rgba {
  int r, g, b, a;
};

class GlScene : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    surface_ = OffscreenSurface::create(kW, kH, &why);
    if (!surface_) GTEST_SKIP() << "no offscreen GL here: " << why;
    assets_ = std::make_unique<Assets>(COLORPOUR_TEST_CONTENT);
    renderer_ = std::make_unique<Renderer>(std::make_unique<GlBackend>(), assets_.get());
    world_.setScreenSize({kW, kH});
    world_.addSystem(renderer_.get());
    auto* cam = world_.createObject("Camera")->addComponent<Camera>();
    cam->backgroundColor = {0, 0, 1, 1};
  }
  void TearDown() override {
    if (renderer_) world_.removeSystem(renderer_.get());
    world_.destroyAll();
    renderer_.reset();  // GL objects go while the context is current
    surface_.reset();
  }

  // Pixel at a world position (x right, y up), after one frame.
  Rgba at(float wx, float wy) {
    const int px = static_cast<int>(std::lround((wx + 5.4f) * 10 - 0.5f));
    const int py = static_cast<int>(std::lround((9.6f - wy) * 10 - 0.5f));
    const std::size_t i = (static_cast<std::size_t>(py) * image_.width + px) * 4;
    return {image_.pixels[i], image_.pixels[i + 1], image_.pixels[i + 2], image_.pixels[i + 3]};
  }
  void frame() {
    world_.step(1.0 / 60);
    ASSERT_TRUE(renderer_->readPixels(image_));
    ASSERT_EQ(image_.width, kW);
    ASSERT_EQ(image_.height, kH);
  }

  SpriteRenderer* sprite(const char* name, Vec3 pos, Vec2 sizeUnits, Color c, int order = 0) {
    auto* o = world_.createObject(name);
    o->transform().setLocalPosition(pos);
    auto* sr = o->addComponent<SpriteRenderer>();
    sr->sprite = Sprite::whole(solid(8, 8, {1, 1, 1, 1}), {0.5f, 0.5f}, 8 / sizeUnits.x);
    o->transform().setLocalScale({1, sizeUnits.y / sizeUnits.x, 1});
    sr->color = c;
    sr->sortingOrder = order;
    return sr;
  }

  std::unique_ptr<OffscreenSurface> surface_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<Renderer> renderer_;
  World world_;
  ImageRgba image_;
};

bool near(Rgba p, int r, int g, int b, int tol = 8) {
  return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

}  // namespace

TEST_F(GlScene, ClearsToTheCameraColourAndDrawsASpriteInItsTint) {
  sprite("Red", {1, 2, 0}, {2, 2}, {1, 0, 0, 1});
  frame();
  EXPECT_TRUE(near(at(1, 2), 255, 0, 0)) << at(1, 2).r << "," << at(1, 2).g << "," << at(1, 2).b;
  EXPECT_TRUE(near(at(1.7f, 2.7f), 255, 0, 0));
  EXPECT_TRUE(near(at(2.5f, 2), 0, 0, 255));   // right of it
  EXPECT_TRUE(near(at(-3, -5), 0, 0, 255));    // far away
}

TEST_F(GlScene, HigherSortingOrderDrawsOnTop) {
  sprite("Green", {0, 0, 0}, {2, 2}, {0, 1, 0, 1}, 5);
  sprite("Red", {0.5f, 0, 0}, {2, 2}, {1, 0, 0, 1}, 1);
  frame();
  EXPECT_TRUE(near(at(0.2f, 0), 0, 255, 0));  // overlap: green (order 5) over red
  EXPECT_TRUE(near(at(1.3f, 0), 255, 0, 0));
}

TEST_F(GlScene, AMaskClipsOnlyTheDrawablesOfItsGroupThatAskForIt) {
  auto* group = world_.createObject("Tube");
  group->addComponent<SortingGroup>();
  auto* maskObj = world_.createObject("Mask", group);
  auto* mask = maskObj->addComponent<SpriteMask>();
  // A 2 x 2 unit mask whose right half is transparent.
  auto maskTex = solid(8, 8, {1, 1, 1, 1});
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 8; ++x) maskTex->setPixel(x, y, {1, 1, 1, 0});
  mask->sprite = Sprite::whole(maskTex, {0.5f, 0.5f}, 4);
  auto* fillObj = world_.createObject("Fill", group);
  auto* fill = fillObj->addComponent<SpriteRenderer>();
  fill->sprite = Sprite::whole(solid(8, 8, {1, 1, 1, 1}), {0.5f, 0.5f}, 4);
  fill->color = {1, 0, 0, 1};
  fill->maskInteraction = MaskInteraction::VisibleInsideMask;
  // Outside the group, unmasked, to the right.
  sprite("Other", {3, 0, 0}, {1, 1}, {0, 1, 0, 1});
  frame();
  EXPECT_TRUE(near(at(-0.5f, 0), 255, 0, 0));  // inside the mask's opaque half
  EXPECT_TRUE(near(at(0.5f, 0), 0, 0, 255));   // clipped
  EXPECT_TRUE(near(at(3, 0), 0, 255, 0));
}

// Writes `count` quads far off the screen, then one square at `at` (world units), in its tint.
class ManyQuads final : public Drawable {
 public:
  std::size_t count = 0;
  Vec2 at{};
  Color tint{1, 1, 1, 1};
  std::shared_ptr<Texture> texture = solid(2, 2, {1, 1, 1, 1});
  const Texture* drawTexture() const override { return texture.get(); }
  void writeQuads(QuadSink& out, float) const override {
    const auto quad = [&](Vec2 c, float half) {
      Vertex* v = out.push();
      const float xs[4] = {c.x - half, c.x + half, c.x + half, c.x - half};
      const float ys[4] = {c.y - half, c.y - half, c.y + half, c.y + half};
      for (int i = 0; i < 4; ++i)
        v[i] = {xs[i], ys[i], 0.5f, 0.5f, colorByte(tint.r), colorByte(tint.g), colorByte(tint.b), 255, 0, 0, 0, 0};
    };
    for (std::size_t i = 0; i < count; ++i) quad({-100, -100}, 0.1f);
    quad(at, 0.5f);
  }
};

TEST_F(GlScene, QuadsFarIntoABusyFrameDrawWhereTheyBelong) {
  // More quads than 16-bit indices reach, in commands that start before, across and after that mark.
  struct Part {
    std::size_t before;
    Vec2 at;
    Color tint;
  };
  const Part parts[] = {{10, {-3, 6}, {1, 0, 0, 1}},
                        {16000, {-1, 6}, {0, 1, 0, 1}},
                        {15000, {1, 6}, {1, 1, 0, 1}},
                        {20, {3, 6}, {1, 0, 1, 1}}};
  int order = 0;
  for (const Part& p : parts) {
    auto* d = world_.createObject("Many")->addComponent<ManyQuads>();
    d->count = p.before;
    d->at = p.at;
    d->tint = p.tint;
    d->sortingOrder = order++;
  }
  frame();
  EXPECT_GE(renderer_->stats().quads, 31000);
  for (const Part& p : parts) {
    const Rgba px = at(p.at.x, p.at.y);
    EXPECT_TRUE(near(px, static_cast<int>(p.tint.r * 255), static_cast<int>(p.tint.g * 255), static_cast<int>(p.tint.b * 255)))
        << p.at.x << ": " << px.r << "," << px.g << "," << px.b;
  }
  EXPECT_TRUE(near(at(0, 3), 0, 0, 255));
}

TEST_F(GlScene, ScreenshotWritesThePng) {
  sprite("Red", {0, 0, 0}, {4, 4}, {1, 0, 0, 1});
  frame();
  const std::string path = ::testing::TempDir() + "/colorpour_gl_shot.png";
  ASSERT_TRUE(renderer_->saveScreenshot(path));
  ImageRgba back;
  ASSERT_TRUE(readImage(path, back));
  EXPECT_EQ(back.width, kW);
  EXPECT_EQ(back.height, kH);
  EXPECT_EQ(back.pixels, image_.pixels);
}

namespace {
// A liquid quad 4 x 12 units at the origin with the shipped liquid shader; red below green.
SpriteRenderer* liquidQuad(World& w, Assets& a, float fill, float sarm, float rotation) {
  auto* o = w.createObject("Liquid");
  o->transform().setLocalRotation(rotation);
  auto* sr = o->addComponent<SpriteRenderer>();
  sr->sprite = Sprite::whole(solid(4, 12, {1, 1, 1, 1}), {0.5f, 0.5f}, 1);
  auto m = a.newMaterial("shaders/liquid");
  m->setFloat("_FillAmount", fill);
  m->setFloat("_SARM", sarm);
  m->setColor("_C1", {1, 0, 0, 1});
  m->setColor("_C2", {0, 1, 0, 1});
  m->setColor("_C3", {0, 0, 1, 1});
  m->setColor("_C4", {1, 1, 0, 1});
  sr->material = m;
  return sr;
}
bool reddish(Rgba p) { return p.r > 120 && p.g < 60 && p.b < 60; }
bool greenish(Rgba p) { return p.g > 120 && p.r < 60 && p.b < 60; }
bool background(Rgba p) { return near(p, 0, 0, 255, 2); }
}  // namespace

TEST_F(GlScene, LiquidFillsItsBandsBottomFirstUpToTheFillAmount) {
  liquidQuad(world_, *assets_, 0.5f, 1, 0);
  frame();
  // Quad from y = -6 to 6; bands of 3 units. Sample right of the middle, away from the highlight.
  EXPECT_TRUE(reddish(at(0.6f, -4.5f)));
  EXPECT_TRUE(greenish(at(0.6f, -1.5f)));
  EXPECT_TRUE(background(at(0.6f, 1.5f)));   // above the surface
  EXPECT_TRUE(background(at(0.6f, 4.5f)));
}

TEST_F(GlScene, LiquidSurfaceStaysLevelWhenTheQuadTurns) {
  // Turned 60 degrees clockwise, the multiplier 1/cos(60) = 2 keeps each band's share.
  liquidQuad(world_, *assets_, 0.5f, 2, -60);
  frame();
  // Half full: the surface runs level through the centre. Points left and right of the centre at the
  // same height agree, just below is liquid (green, the second band), just above is not.
  for (float x : {-1.5f, 0.0f, 1.5f}) {
    EXPECT_TRUE(greenish(at(x, -0.4f))) << x;
    EXPECT_TRUE(background(at(x, 0.4f))) << x;
  }
  // The band boundary (a quarter of the volume) is level too, 1.5 units below the surface (points
  // chosen inside the turned quad).
  for (float x : {-2.5f, 0.0f}) {
    EXPECT_TRUE(greenish(at(x, -1.2f))) << x;
    EXPECT_TRUE(reddish(at(x, -1.9f))) << x;
  }
}

TEST_F(GlScene, AnEmptyTubeDrawsNoLiquid) {
  liquidQuad(world_, *assets_, 0, 1, 0);
  frame();
  EXPECT_TRUE(background(at(0.6f, -5.5f)));
}

TEST(GlLetterbox, TheReferenceRectangleIsCentredInAWindowOfAnotherShape) {
  struct Case {
    int w, h;
    int x0, y0;  // where the 108 x 192 reference rectangle lands
  };
  for (Case c : {Case{216, 192, 54, 0}, Case{108, 300, 0, 54}}) {
    std::string why;
    auto surface = OffscreenSurface::create(c.w, c.h, &why);
    if (!surface) GTEST_SKIP() << why;
    {
      Assets assets(COLORPOUR_TEST_CONTENT);
      Renderer renderer(std::make_unique<GlBackend>(), &assets);
      World world;
      world.setScreenSize(surface->size());
      world.addSystem(&renderer);
      world.createObject("Camera")->addComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
      // A red unit square near the top-right corner of the reference screen.
      auto* o = world.createObject("Mark");
      o->transform().setLocalPosition({4.9f, 9.1f, 0});
      o->addComponent<SpriteRenderer>()->sprite = Sprite::whole(solid(4, 4, {1, 0, 0, 1}), {0.5f, 0.5f}, 4);
      world.step(1.0 / 60);
      ImageRgba img;
      ASSERT_TRUE(renderer.readPixels(img));
      auto px = [&](int x, int y) { return img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 4]; };
      EXPECT_EQ(px(c.x0 + 103, c.y0 + 5), 255) << c.w << "x" << c.h;  // (4.9, 9.1) -> (103, 5)
      EXPECT_EQ(px(c.x0 + 103, c.y0 + 12), 0) << c.w << "x" << c.h;   // below the square
      world.removeSystem(&renderer);
      world.destroyAll();
    }
  }
}
