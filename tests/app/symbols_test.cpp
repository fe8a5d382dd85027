// The colour symbols in play: the settings switch, a symbol on every layer a player can see and none
// under a cover, and what the frame shows. Pixel checks are skipped where no EGL device can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/run_modes.h"
#include "engine/core/camera.h"
#include "engine/render/image_io.h"
#include "game/board/catalogues.h"
#include "game/board/colour_symbols.h"
#include "game/board/database_controller.h"
#include "game/board/layer_symbols.h"
#include "game/shell/settings_ui.h"
#include "harness.h"

using testing_support::feverGame;
using testing_support::Game;
using testing_support::Lists;

namespace {

// The palette's symbol of a colour, or -1.
int paletteSymbol(const engine::Color& c) {
  for (const game::ColorData* d : game::DatabaseController::instance->colorData->colorDatas)
    if (engine::sameColor(d->color, c)) return d->symbol;
  return -1;
}

engine::Toggle* toggle(Game& g, const char* name) {
  for (auto& o : g.world().objects())
    if (o->name() == name && !o->destroyPending())
      if (auto* t = o->getComponent<engine::Toggle>()) return t;
  return nullptr;
}

// The settings panel's switch, as pressing it does.
void switchSymbols(Game& g, bool on) {
  g.world().forEach<game::SettingsUI>([on](game::SettingsUI& s) { s.OnToggleSymbolsChange(on); });
}

const char* kFourColours = R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 7], [8, 9, 10, 11], [12, 13]], "empetyTubeCount": 1,
                               "tubeToComplete": 0})";

TEST(ColourSymbols, TheSwitchPutsTheColoursSymbolOnEveryLayerAndTakesThemOffAgain) {
  auto g = feverGame(kFourColours);
  for (game::TubeController* t : g->gc().tubes) EXPECT_FALSE(t->symbolsSR->enabled()) << "off until switched on";
  ASSERT_TRUE(g->click("SettingsButton"));
  g->frames(20);
  engine::Toggle* sw = toggle(*g, "SymbolsToggle");
  ASSERT_NE(sw, nullptr);
  EXPECT_FALSE(sw->isOn());
  ASSERT_TRUE(sw->click());
  EXPECT_TRUE(g->player().enableSymbols);
  g->frames(1);
  for (std::size_t i = 0; i < g->gc().tubes.size(); ++i) {
    const game::TubeController& t = g->tube(i);
    EXPECT_TRUE(t.symbolsSR->enabled()) << "tube " << i;
    for (int k = 0; k < t.numberOfColorsInBottle; ++k) {
      const int expected = paletteSymbol(t.bottleColors[static_cast<std::size_t>(k)]);
      ASSERT_GE(expected, 0);
      EXPECT_EQ(t.layerSymbol(k), expected) << "tube " << i << ", layer " << k;
      EXPECT_EQ(t.symbolsSR->symbol(k), expected) << "tube " << i << ", layer " << k;
    }
  }
  ASSERT_TRUE(sw->click());
  g->frames(1);
  for (game::TubeController* t : g->gc().tubes) EXPECT_FALSE(t->symbolsSR->enabled());
}

TEST(ColourSymbols, ALayerPouredOverCarriesItsSymbolAndAnUndoneOneTakesItBack) {
  auto g = feverGame(kFourColours);
  switchSymbols(*g, true);
  g->player().isTutorialUndo = false;  // the undo button takes the pour back at the first press
  g->frames(1);
  const int lime = g->tube(0).layerSymbol(3);  // on top of tube 0
  g->tap(0);
  g->tap(4);
  g->settle();
  EXPECT_EQ(g->tube(4).layerSymbol(0), lime);
  EXPECT_EQ(g->tube(4).symbolsSR->symbol(0), lime);
  ASSERT_TRUE(g->click("UndoButton"));
  g->settle();
  ASSERT_EQ(g->tube(4).numberOfColorsInBottle, 0);
  EXPECT_EQ(g->tube(0).symbolsSR->symbol(3), lime);
  EXPECT_GT(g->tube(0).symbolsSR->placements()[3].radius, 0) << "drawn again on tube 0";
  EXPECT_EQ(g->tube(4).symbolsSR->placements()[0].radius, 0) << "and no longer on tube 4";
}

TEST(ColourSymbols, CoveredLayersShowNoSymbolUntilTheirCoverComesOff) {
  Lists lists;
  lists.lucky.push_back(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5]], "empetyTubeCount": 3, "tubeToComplete": 0})");
  Game g(lists);
  g.setPlayer(R"("bestLevel": 2, "isTutorial": false, "enableSymbols": true)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  const auto shown = [&](std::size_t i) {
    std::vector<bool> out;
    for (int k = 0; k < g.tube(i).numberOfColorsInBottle; ++k) out.push_back(g.tube(i).symbolsSR->symbol(k) >= 0);
    return out;
  };
  EXPECT_EQ(shown(0), (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(shown(1), (std::vector<bool>{false, false}));
  // Each pour from tube 0 uncovers the layer it leaves on top; its symbol shows with its colour.
  const std::vector<std::vector<bool>> expected{{false, false, true}, {false, true}, {true}};
  for (std::size_t k = 0; k < 3; ++k) {
    g.tap(0);
    g.tap(2 + k);
    g.settle();
    EXPECT_EQ(shown(0), expected[k]) << "after pour " << k;
    EXPECT_EQ(shown(2 + k), (std::vector<bool>{true})) << "the poured layer, in tube " << 2 + k;
  }
}

// The screen pixel of a point given as the symbols shader sees it (from the quad's centre, in quad heights).
engine::Vec2 onScreen(const game::LayerSymbols& s, float x, float y) {
  const engine::Vec3 c = s.transform().position();
  const float h = (s.sprite.localMax().y - s.sprite.localMin().y) * s.transform().lossyScale().y;
  return engine::Camera::main()->worldToScreen({c.x + x * h, c.y + y * h, 0});
}

const std::uint8_t* pixel(const engine::ImageRgba& img, int x, int y) {
  return &img.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(img.width) + static_cast<std::size_t>(x)) * 4];
}

// Whether a world point lies on the liquid some tube showed in the frame last drawn (within `margin`
// world units): inside its liquid quad and not above its level.
bool onLiquid(const std::vector<game::LayerSymbols::Drawn>& tubes, engine::Vec2 at, float margin) {
  for (const game::LayerSymbols::Drawn& d : tubes) {
    if (d.height <= 0) continue;
    const engine::Vec2 p = (at - d.centre) * (1 / d.height);
    const float m = margin / d.height;
    const float width = std::sqrt(d.quad.across.x * d.quad.across.x + d.quad.across.y * d.quad.across.y);
    const float across = (p.x * d.quad.across.x + p.y * d.quad.across.y) / width;
    const float up = p.x * d.quad.up.x + p.y * d.quad.up.y;
    if (std::abs(across) <= width / 2 + m && std::abs(up) <= 0.5f + m && 0.5f + d.sarm * (p.y - m) <= d.fill) return true;
  }
  return false;
}

TEST(ColourSymbolsRender, EveryLayerShowsItsSymbolAndNothingIsDrawnOutsideTheLiquid) {
  auto g = feverGame(kFourColours);
  app::Offscreen offscreen;
  std::string why;
  if (!offscreen.attach(g->app(), why)) GTEST_SKIP() << "no offscreen GL here: " << why;
  g->frames(60);
  engine::ImageRgba off, on;
  ASSERT_TRUE(g->app().renderer().readPixels(off));
  switchSymbols(*g, true);
  g->frames(2);
  ASSERT_TRUE(g->app().renderer().readPixels(on));
  ASSERT_EQ(on.pixels.size(), off.pixels.size());
  const auto changed = [&](int x, int y) {
    const std::uint8_t *a = pixel(on, x, y), *b = pixel(off, x, y);
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
  };
  for (std::size_t i = 0; i < g->gc().tubes.size(); ++i) {
    const game::TubeController& t = g->tube(i);
    const game::LayerSymbols& s = *t.symbolsSR;
    for (int k = 0; k < 4; ++k) {
      const game::symbols::Placement p = s.placements()[static_cast<std::size_t>(k)];
      const bool filled = k < t.numberOfColorsInBottle;
      EXPECT_EQ(p.radius > 0, filled) << "tube " << i << ", layer " << k;
      // The square around where this layer's symbol stands (where it would, above the level).
      const float r = game::symbols::kMaxRadius;
      const float y = filled ? p.y : -0.5f + 0.25f * (static_cast<float>(k) + 0.5f);
      const engine::Vec2 a = onScreen(s, -r, y + r), b = onScreen(s, r, y - r);
      int marked = 0, area = 0;
      for (int py = static_cast<int>(a.y); py <= static_cast<int>(b.y); ++py)
        for (int px = static_cast<int>(a.x); px <= static_cast<int>(b.x); ++px, ++area) marked += changed(px, py) > 60;
      if (filled)
        EXPECT_GT(marked, area / 8) << "tube " << i << ", layer " << k << ": the symbol marks " << marked << " of " << area << " px";
      else
        EXPECT_EQ(marked, 0) << "tube " << i << ", layer " << k << " (no liquid there)";
    }
  }
  // Nothing changed off the tubes' liquid.
  std::vector<game::LayerSymbols::Drawn> liquid;
  for (const game::TubeController* t : g->gc().tubes) liquid.push_back(t->symbolsSR->drawn());
  const engine::Camera* cam = engine::Camera::main();
  const float worldPixel = cam->visibleHeight() / cam->viewport().height;
  int elsewhere = 0;
  for (int py = 0; py < on.height; py += 2)
    for (int px = 0; px < on.width; px += 2) {
      const engine::Vec3 w = cam->screenToWorld({static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f});
      elsewhere += changed(px, py) > 8 && !onLiquid(liquid, {w.x, w.y}, 2 * worldPixel);
    }
  EXPECT_EQ(elsewhere, 0);
}

TEST(ColourSymbolsRender, ThroughAPourAndItsUndoTheSymbolsStayOnTheLiquid) {
  // Frame by frame through a pour and its reverse pour, symbols off and then on, the frames the same
  // otherwise: every pixel a symbol changes lies on the liquid as that frame drew it (tilted, running
  // out, rising).
  const char* board = R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 3], [0, 1, 2, 7], [4, 5, 6, 7]], "empetyTubeCount": 1,
                          "tubeToComplete": 0})";
  std::vector<engine::ImageRgba> plain;
  for (const bool symbolsOn : {false, true}) {
    auto g = feverGame(board);
    app::Offscreen offscreen;
    std::string why;
    if (!offscreen.attach(g->app(), why)) GTEST_SKIP() << "no offscreen GL here: " << why;
    switchSymbols(*g, symbolsOn);
    g->player().isTutorialUndo = false;  // the undo button takes the pour back at the first press
    g->frames(60);
    g->tap(3);
    g->tap(4);
    const engine::Camera* cam = engine::Camera::main();
    const float worldPixel = cam->visibleHeight() / cam->viewport().height;
    int tilted = 0;
    std::size_t shot = 0;
    for (int f = 0; f < 200; ++f) {
      if (f == 120) {
        ASSERT_TRUE(g->click("UndoButton"));
      }
      g->frames(1);
      if (f % 3 != 0) continue;
      engine::ImageRgba img;
      ASSERT_TRUE(g->app().renderer().readPixels(img));
      if (!symbolsOn) {
        plain.push_back(std::move(img));
        continue;
      }
      ASSERT_LT(shot, plain.size());
      const engine::ImageRgba& off = plain[shot++];
      std::vector<game::LayerSymbols::Drawn> liquid;
      for (const game::TubeController* t : g->gc().tubes) liquid.push_back(t->symbolsSR->drawn());
      tilted += g->tube(3).transform().rotation() != 0 || g->tube(4).transform().rotation() != 0;
      int marks = 0, stray = 0;
      for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2) {
          const std::uint8_t *a = pixel(img, x, y), *b = pixel(off, x, y);
          if (std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) <= 24) continue;
          ++marks;
          const engine::Vec3 w = cam->screenToWorld({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
          stray += !onLiquid(liquid, {w.x, w.y}, 2 * worldPixel);
        }
      EXPECT_GT(marks, 500) << "frame " << f;
      EXPECT_EQ(stray, 0) << "frame " << f << ": " << stray << " of " << marks << " symbol pixels off the liquid";
    }
    EXPECT_EQ(g->layers(4), 0) << "the pour was taken back";
    if (symbolsOn) {
      EXPECT_GT(tilted, 10) << "the frames looked at cover both tilts";
    }
  }
}

}  // namespace
