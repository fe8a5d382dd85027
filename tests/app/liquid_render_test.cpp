// The liquid as drawn: rendered offscreen frame by frame while a pour runs. Skipped where no EGL
// device can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/run_modes.h"
#include "engine/core/camera.h"
#include "engine/render/image_io.h"
#include "game/board/pour_particle.h"
#include "harness.h"

using testing_support::feverGame;

namespace {

// The first row, from the rim down, of the liquid's top layer in the column a little right of the
// tube's centre (clear of the highlight): a pixel within reach of the layer's colour.
int topEdge(const engine::ImageRgba& img, int x, int yRim, int yBottom, const engine::Color& c) {
  for (int y = std::max(0, yRim); y < std::min(img.height, yBottom); ++y) {
    const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
    const int d = std::max({std::abs(p[0] - static_cast<int>(c.r * 255)), std::abs(p[1] - static_cast<int>(c.g * 255)),
                            std::abs(p[2] - static_cast<int>(c.b * 255))});
    if (d < 50) return y;
  }
  return -1;
}

TEST(LiquidRender, TubesOutsideAPourKeepTheirLevelWhileItRuns) {
  // Tube 3 pours into the empty tube 4 beside it; tubes 0 to 2 take no part and nothing passes over them.
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 3], [0, 1, 2, 7], [4, 5, 6, 7]], "empetyTubeCount": 1,
                         "tubeToComplete": 0})");
  app::Offscreen offscreen;
  std::string why;
  if (!offscreen.attach(g->app(), why)) GTEST_SKIP() << "no offscreen GL here: " << why;
  g->frames(60);  // the tubes have popped in

  struct Watched {
    int x, rim, bottom;
    engine::Color top;
    int edge;
  };
  std::vector<Watched> watched;
  engine::ImageRgba img;
  ASSERT_TRUE(g->app().renderer().readPixels(img));
  for (std::size_t i = 0; i < 3; ++i) {
    const engine::Vec2 c = engine::Camera::main()->worldToScreen(g->tube(i).transform().position());
    Watched w{static_cast<int>(c.x) + 12, static_cast<int>(c.y) - 230, static_cast<int>(c.y) + 170, g->tube(i).topColor, 0};
    w.edge = topEdge(img, w.x, w.rim, w.bottom, w.top);
    ASSERT_GE(w.edge, 0) << "tube " << i << " shows no liquid of its top colour";
    watched.push_back(w);
  }

  g->tap(3);
  g->frames(20);  // lifted
  ASSERT_TRUE(g->app().renderer().readPixels(img));
  for (std::size_t i = 0; i < watched.size(); ++i)
    EXPECT_NEAR(topEdge(img, watched[i].x, watched[i].rim, watched[i].bottom, watched[i].top), watched[i].edge, 1) << "tube " << i;
  g->tap(4);
  int tilted = 0;
  for (int f = 0; f < 100; ++f) {
    g->frames(1);
    if (g->tube(3).transform().rotation() != 0) ++tilted;
    ASSERT_TRUE(g->app().renderer().readPixels(img));
    for (std::size_t i = 0; i < watched.size(); ++i)
      ASSERT_NEAR(topEdge(img, watched[i].x, watched[i].rim, watched[i].bottom, watched[i].top), watched[i].edge, 1)
          << "tube " << i << ", frame " << f << " of the pour";
  }
  EXPECT_GT(tilted, 20);  // the frames above did cover the tilt
  EXPECT_EQ(g->layers(4), 1);
}

}  // namespace

namespace {

TEST(LiquidRender, TheStreamIsDrawnAllTheWayFromTheMouthToTheReceiversSurface) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 3], [0, 1, 2, 7], [4, 5, 6, 7]], "empetyTubeCount": 1,
                         "tubeToComplete": 0})");
  app::Offscreen offscreen;
  std::string why;
  if (!offscreen.attach(g->app(), why)) GTEST_SKIP() << "no offscreen GL here: " << why;
  g->frames(60);
  const engine::Color c = g->tube(3).topColor;
  g->tap(3);
  g->tap(4);
  engine::ImageRgba img;
  int looked = 0;
  bool wasPlaying = false;  // a frame is drawn before the routines that start the stream run
  for (int f = 0; f < 120; ++f) {
    g->frames(1);
    game::PourParticle* stream = nullptr;
    g->world().forEach<game::PourParticle>([&](game::PourParticle& p) {
      if (p.isPlaying) stream = &p;
    });
    const bool drawn = wasPlaying && stream;
    wasPlaying = stream != nullptr;
    if (!drawn) continue;
    ASSERT_TRUE(g->app().renderer().readPixels(img));
    const engine::Camera* cam = engine::Camera::main();
    // From the pouring rim straight down to the receiver's liquid (or its bottom), as the frame shows them.
    const game::TubeController& s = g->tube(3);
    const game::TubeController& t = g->tube(4);
    const engine::Vec3 mouth = s.choosenRotationPoint->transform().position();
    const engine::Vec3 surface = t.waveFx->parent()->transform().transformPoint({0, t.shownFill(), 0});
    const engine::Vec2 top = cam->worldToScreen(mouth);
    const engine::Vec2 end = cam->worldToScreen({mouth.x, surface.y, 0});
    ASSERT_GT(end.y - top.y, 20) << "frame " << f;
    // The glass drawn over it (the source's lip at the top, the receiver's rim and its bottom's glint)
    // hides it a little here and there; nowhere does a stretch as long as a rim go without it.
    int inColour = 0, samples = 0, gap = 0, longestGap = 0;
    for (int y = static_cast<int>(top.y) + 8; y < static_cast<int>(end.y) - 3; ++y, ++samples) {
      const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(top.x)) * 4];
      const int d = std::max({std::abs(p[0] - static_cast<int>(c.r * 255)), std::abs(p[1] - static_cast<int>(c.g * 255)),
                              std::abs(p[2] - static_cast<int>(c.b * 255))});
      gap = d < 70 ? 0 : gap + 1;
      longestGap = std::max(longestGap, gap);
      inColour += d < 70 ? 1 : 0;
    }
    EXPECT_GE(inColour, samples * 85 / 100) << "frame " << f << ": the stream shows on " << inColour << " of " << samples << " px";
    EXPECT_LT(longestGap, 28) << "frame " << f << ": a gap of " << longestGap << " px in the stream";
    ++looked;
  }
  EXPECT_GT(looked, 5);
}

}  // namespace
