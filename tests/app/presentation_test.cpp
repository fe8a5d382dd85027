// What reaches the screen, frame by frame: no half-built level after a reload, panels over the board
// from their first frame, the win's confetti between a result panel's backdrop and its card.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/house_links.h"
#include "harness.h"

using testing_support::feverGame;

namespace {

bool under(const engine::GameObject* o, const std::string& name) {
  for (; o; o = o->parent())
    if (o->name() == name) return true;
  return false;
}

// Positions in the last frame's drawing order of the drawables under an object of that name.
struct Span {
  int first = -1, last = -1;
};
Span drawn(testing_support::Game& g, const std::string& name) {
  Span s;
  const auto& order = g.app().renderer().drawOrder();
  for (int i = 0; i < static_cast<int>(order.size()); ++i)
    if (under(&order[static_cast<std::size_t>(i)]->gameObject(), name)) {
      if (s.first < 0) s.first = i;
      s.last = i;
    }
  return s;
}

int tubesDrawn(testing_support::Game& g) {
  std::set<const engine::GameObject*> tubes;
  for (const engine::Drawable* d : g.app().renderer().drawOrder())
    for (const engine::GameObject* o = &d->gameObject(); o; o = o->parent())
      if (o->name() == "Tube") tubes.insert(o);
  return static_cast<int>(tubes.size());
}

TEST(Presentation, EveryFrameShownAfterARestartOrNextDrawsTheWholeBoard) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  g->frames(60);
  ASSERT_EQ(tubesDrawn(*g), 3);
  for (int reload = 0; reload < 2; ++reload) {
    ASSERT_TRUE(g->click("RestartButton"));  // Next reloads the same way
    g->frames(1);  // draws the old board once more; the new scene is built at its end
    int held = 0, shown = 0;
    for (int f = 0; f < 6; ++f) {
      g->frames(1);
      if (!g->app().renderer().drewLastFrame()) {
        ++held;  // the screen keeps the frame before
        continue;
      }
      ++shown;
      EXPECT_EQ(tubesDrawn(*g), 3) << "frame " << f << " after the reload";
      EXPECT_GT(drawn(*g, "Background").last, -1);
    }
    EXPECT_LE(held, 2);
    EXPECT_GE(shown, 4);
  }
}

TEST(Presentation, TheSettingsCardIsWholeAndOverTheBoardFromItsFirstFrame) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3], [4, 5, 6, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  g->frames(60);
  ASSERT_TRUE(g->click("SettingsButton"));
  for (int f = 0; f < 20; ++f) {
    g->frames(1);
    const Span tubes = drawn(*g, "Tubes"), backdrop = drawn(*g, "Backdrop"), card = drawn(*g, "Dialog");
    ASSERT_GE(card.first, 0) << "frame " << f;
    EXPECT_LT(tubes.last, backdrop.first) << "frame " << f;
    EXPECT_LT(backdrop.last, card.first) << "frame " << f;
    const engine::GameObject& dialog = g->app().renderer().drawOrder()[static_cast<std::size_t>(card.first)]->gameObject();
    EXPECT_FLOAT_EQ(engine::AlphaGroup::effectiveAlpha(dialog), 1.0f) << "frame " << f;
  }
}

TEST(Presentation, APanelOpenedOverAnotherComesAboveItsCardAndDimsIt) {
  // The reset question over the settings; the mode popup from an ad's link over a won fever level's card.
  struct Case {
    const char* name;
    const char* under;  // the panel showing first
    const char* over;   // the one opened over it
  };
  for (const Case c : {Case{"reset", "SettingsPanel", "ResetConfirmPanel"}, Case{"ad link", "FeverModeCompletePanel", "SelectModePopupPanel"}}) {
    SCOPED_TRACE(c.name);
    auto g = feverGame(R"({"tubeDatas": [[0, 0, 0], [0]], "empetyTubeCount": 0, "tubeToComplete": 1})");
    if (std::string(c.name) == "reset") {
      ASSERT_TRUE(g->click("SettingsButton"));
      g->frames(30);
      ASSERT_TRUE(g->click("ResetButton"));
    } else {
      g->tap(1);
      g->tap(0);
      g->frames(150);  // won, the result card shown
      ASSERT_TRUE(game::HouseLinks::instance->open("mode/fever"));
    }
    g->frames(30);
    const auto part = [&](const char* panel, const char* child) {
      Span s;
      const auto& order = g->app().renderer().drawOrder();
      for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        const engine::GameObject* o = &order[static_cast<std::size_t>(i)]->gameObject();
        if (under(o, panel) && under(o, child)) {
          if (s.first < 0) s.first = i;
          s.last = i;
        }
      }
      return s;
    };
    const Span underCard = part(c.under, "Dialog"), overBackdrop = part(c.over, "Backdrop"), overCard = part(c.over, "Dialog");
    ASSERT_GE(underCard.first, 0);
    ASSERT_GE(overCard.first, 0);
    EXPECT_GT(overBackdrop.first, underCard.last);
    EXPECT_GT(overCard.first, overBackdrop.last);
  }
}

TEST(Presentation, TheWinEffectsFlyOverTheBoardAndBackdropButUnderTheResultCard) {
  auto g = feverGame(R"({"tubeDatas": [[0, 0, 0], [0]], "empetyTubeCount": 0, "tubeToComplete": 1})");
  g->tap(1);
  g->tap(0);
  bool sawConfettiWithCard = false;
  for (int f = 0; f < 240; ++f) {
    g->frames(1);
    const Span tubes = drawn(*g, "Tubes"), confetti = drawn(*g, "EffectGroup"), card = drawn(*g, "Dialog"),
               backdrop = drawn(*g, "Backdrop"), sparkles = drawn(*g, "Explosion");
    if (confetti.first >= 0) {
      EXPECT_GT(confetti.first, tubes.last) << "frame " << f;
    }
    if (sparkles.first >= 0) {
      EXPECT_GT(sparkles.first, tubes.last) << "frame " << f;
    }
    if (card.first < 0) continue;
    if (sparkles.first >= 0) {
      EXPECT_LT(sparkles.last, card.first) << "frame " << f;
    }
    if (confetti.first < 0) continue;
    sawConfettiWithCard = true;
    EXPECT_GT(confetti.first, backdrop.last) << "frame " << f;
    EXPECT_LT(confetti.last, card.first) << "frame " << f;
  }
  EXPECT_TRUE(sawConfettiWithCard);
}

}  // namespace

namespace {

TEST(Presentation, ATubePouringIntoTheTopRowOfSixteenKeepsItsStreamUnderTheBarsAndPassesInFront) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2], [1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 13], [13, 0, 1, 3], [4, 5, 6, 7],
                                       [8, 9, 10, 11], [12, 0, 1, 5], [3, 4, 5, 2], [6, 7, 8, 9], [10, 11, 13, 0], [1, 3, 4, 5],
                                       [6, 7, 8, 9], [10, 11, 13, 12]], "empetyTubeCount": 2, "tubeToComplete": 0})");
  ASSERT_EQ(g->gc().tubeCount, 16);
  const auto* bars = g->gc().pourCeiling->getComponent<engine::RectTransform>();
  const float ceiling = bars->canvas()->canvasToWorld({0, bars->canvasRect().y}).y;
  auto& s = g->tube(8);  // second row, its top colour on the top row's first tube
  ASSERT_LT(s.transform().position().y, g->tube(0).transform().position().y);
  g->tap(8);
  g->tap(0);
  ASSERT_FALSE(s.interactable);  // pouring
  // The pouring rim (where the stream starts) stays under the bars; only the far rim of a steep tilt
  // may reach into them, and the tube then passes in front.
  float lip = -1e9f;
  while (!s.interactable) {
    g->frames(1);
    if (s.transform().rotation() != 0) {  // tilting (the pour)
      lip = std::max(lip, s.choosenRotationPoint->transform().position().y + game::TubeController::kCapHeight);
      const Span bars = drawn(*g, "RestartButton"), tubes = drawn(*g, "Tubes");
      EXPECT_LT(bars.last, tubes.first);
    }
  }
  // Where the bars leave less room than that, it pours from just above the receiver's rim.
  const float rim = g->tube(0).leftRotationPoint->transform().position().y;
  EXPECT_LE(lip, std::max(ceiling, rim + game::TubeController::kLowestPour + game::TubeController::kCapHeight) + 1e-3f);
  EXPECT_EQ(g->layers(0), 4);
}

}  // namespace
