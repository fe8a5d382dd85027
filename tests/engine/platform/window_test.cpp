// The window needs a display (run under xvfb-run to exercise it); the offscreen surface needs an EGL
// device. Each test skips when its device is missing.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/core/input.h"
#include "engine/platform/window.h"

using namespace engine;

TEST(Window, OpensWithAContextAndClosesOnRequest) {
  if (!hasDisplay()) GTEST_SKIP() << "no display";
  std::string why;
  auto w = Window::open({"colorpour test", 96, 160, false}, &why);
  ASSERT_TRUE(w) << why;
  Input input;
  w->setInput(&input);
  int pauses = 0;
  w->setPauseListener([&](bool) { ++pauses; });
  const Vec2 fb = w->framebufferSize(), win = w->windowSize();
  EXPECT_GT(fb.x, 0);
  EXPECT_GT(fb.y, 0);
  EXPECT_GE(fb.x, win.x);  // HiDPI framebuffers are at least as large as the window
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[1], 255);
  w->swapBuffers();
  w->pollEvents();
  EXPECT_FALSE(w->shouldClose());
  w->requestClose();
  EXPECT_TRUE(w->shouldClose());
}

TEST(OffscreenSurface, RefusesAnEmptySizeAndOtherwiseDrawsAtItsSize) {
  std::string why;
  EXPECT_FALSE(OffscreenSurface::create(0, 10, &why));
  EXPECT_FALSE(why.empty());
  auto s = OffscreenSurface::create(33, 17, &why);
  if (!s) GTEST_SKIP() << "no EGL device: " << why;
  EXPECT_EQ(s->width(), 33);
  EXPECT_EQ(s->height(), 17);
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char px[4] = {};
  glReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[2], 0);
  // A second surface at the same time has its own framebuffer.
  auto t = OffscreenSurface::create(8, 8, &why);
  ASSERT_TRUE(t) << why;
  t.reset();
  s->bind();
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
  EXPECT_EQ(px[0], 255);
}
