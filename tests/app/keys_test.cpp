// Keys beside the tube numbers: Escape closes the panel on top as its close control does, or opens the
// settings when none is open; F1 and "?" show and hide the help card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/pointer_blocker.h"
#include "game/modes/game_result_controller.h"
#include "game/progress/tube_pointer.h"
#include "game/progress/tutorial_controller.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"
#include "game/shell/settings_ui.h"
#include "harness.h"

using testing_support::feverGame;
using testing_support::Game;

namespace {

// The open modal panels (those over a backdrop), by object name.
std::vector<std::string> open(testing_support::Game& g) {
  std::vector<std::string> names;
  auto modal = [](engine::GameObject& p) { return p.getComponent<engine::PointerBlocker>() != nullptr; };
  for (auto& o : g.world().objects()) {
    if (o->destroyPending()) continue;
    if (const auto* ui = o->getComponent<game::MainUI>(); ui && ui->isActiveAndEnabled() && ui->isOpen() && modal(ui->panelObject()))
      names.push_back(o->name());
    if (const auto* s = o->getComponent<game::SettingsUI>(); s && s->panel && s->panel->activeInHierarchy() && modal(*s->panel))
      names.push_back(o->name());
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(Keys, EscapeOpensTheSettingsThenClosesThePanelOnTopOneAtATime) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  ASSERT_EQ(open(*g), Names{});
  g->key("Escape");
  g->frames(20);
  EXPECT_EQ(open(*g), Names{"Settings"});
  ASSERT_TRUE(g->click("ResetButton"));  // the question over the settings
  g->frames(20);
  ASSERT_EQ(open(*g), (Names{"Settings", "ResetConfirm"}));
  g->key("Escape");  // the question, on top, is cancelled; the settings stay
  g->frames(30);
  EXPECT_EQ(open(*g), Names{"Settings"});
  EXPECT_GT(g->player().bestLevel, 0);  // nothing was erased
  g->key("Escape");
  g->frames(30);
  EXPECT_EQ(open(*g), Names{});
}

TEST(Keys, APanelWithoutACloseControlKeepsEscape) {
  auto g = feverGame(R"({"tubeDatas": [[0, 0, 0], [0]], "empetyTubeCount": 0, "tubeToComplete": 1})");
  g->tap(1);
  g->tap(0);
  g->settle();
  const Names won = open(*g);
  ASSERT_EQ(won.size(), 1u);  // the result card: its only control is Next
  g->key("Escape");
  g->frames(30);
  EXPECT_EQ(open(*g), won);
}

TEST(Keys, EscapeClosesThePanelDrawnOnTopAlsoWhenBroughtOverAResultCard) {
  // As an ad's link opens the shop over a won level's card: the shop is on top, so Escape closes it and
  // the card stays.
  auto g = feverGame(R"({"tubeDatas": [[0, 0, 0], [0]], "empetyTubeCount": 0, "tubeToComplete": 1})");
  g->tap(1);
  g->tap(0);
  g->settle();
  const Names won = open(*g);
  ASSERT_EQ(won.size(), 1u);
  engine::GameObject* shop = nullptr;
  for (auto& o : g->world().objects())
    if (o->name() == "Shop" && o->getComponent<game::MainUI>()) shop = o.get();
  ASSERT_NE(shop, nullptr);
  game::panels::bringToFront(*shop);
  shop->getComponent<game::MainUI>()->openPanel();
  g->frames(20);
  ASSERT_EQ(open(*g).size(), 2u);
  g->key("Escape");
  g->frames(30);
  EXPECT_EQ(open(*g), won);
}

struct HelpCase {
  const char* name;
  const char* show;
  const char* hide;
};
class HelpKeys : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpKeys, ShowAndHideTheHelpCard) {
  const HelpCase c = GetParam();
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  g->key(c.show);
  g->frames(20);
  EXPECT_EQ(open(*g), Names{"Help"});
  g->key(c.hide);
  g->frames(30);
  EXPECT_EQ(open(*g), Names{});
}

// ---- tube keys act only where a tap would ---------------------------------------------------------

TEST(TubeKeys, TheTutorialTakesNoKeyItsScriptStillPlaysThrough) {
  // The second tutorial level: a key would lift a tube outside the script and leave it stuck.
  Game g;
  g.setPlayer(R"("bestLevel": 1)");
  g.launch();
  g.frames(30);
  auto* tut = g.gc().tutorialController;
  ASSERT_EQ(tut->currentStep(), 3);
  for (const char* k : {"1", "2", "3"}) {
    g.key(k);
    EXPECT_EQ(g.lifted(), nullptr) << "key " << k;
  }
  tut->pointer->release();  // 4: lifts tube 0
  g.key("2");               // not a pour into tube 1 outside the script
  g.settle();
  EXPECT_EQ(g.layers(1), 2);
  EXPECT_EQ(g.lifted(), &g.tube(0));
  tut->pointer->release();  // 5: pours into tube 1
  g.settle();
  tut->pointer->release();  // 6
  g.key("1");               // would put the lifted tube down
  EXPECT_EQ(g.lifted(), &g.tube(0));
  tut->pointer->release();  // 7: pours into tube 2, the level is won
  g.settle();
  EXPECT_EQ(g.gc().completedTube, 2);
  EXPECT_EQ(g.gc().gameResultCon->levelCompleteCount, 1);
  EXPECT_EQ(tut->currentStep(), 8);
}

TEST(TubeKeys, NoKeyPoursBehindTheResultCardAndTheLevelIsWonOnce) {
  // Won by the first pour; a second tube could still be completed under the card.
  auto g = feverGame(R"({"tubeDatas": [[0, 0, 0], [0], [1, 1, 1], [1]], "empetyTubeCount": 0, "tubeToComplete": 1})");
  g->tap(1);
  g->tap(0);
  g->settle();
  ASSERT_EQ(g->gc().gameResultCon->levelCompleteCount, 1);
  g->key("4");
  EXPECT_EQ(g->lifted(), nullptr);
  g->key("3");
  g->settle();
  EXPECT_FALSE(g->tube(2).isCompleted);
  int completes = 0;
  for (const auto& e : g->app().analytics().events()) completes += e.name == "Level_Complete";
  EXPECT_EQ(completes, 1);
  // However the second completion comes, the flow does not run again.
  g->gc().completedTube += 1;
  g->gc().addCompletedTube();
  EXPECT_EQ(g->gc().gameResultCon->levelCompleteCount, 1);
  completes = 0;
  for (const auto& e : g->app().analytics().events()) completes += e.name == "Level_Complete";
  EXPECT_EQ(completes, 1);
}

TEST(TubeKeys, NoKeyReachesATubeUnderAnOpenPanel) {
  auto g = feverGame(R"({"tubeDatas": [[0, 1, 2, 3]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  g->key("Escape");  // the settings
  g->frames(20);
  ASSERT_EQ(open(*g), Names{"Settings"});
  g->key("1");
  EXPECT_EQ(g->lifted(), nullptr);
  g->key("Escape");
  g->frames(30);
  g->key("1");
  EXPECT_EQ(g->lifted(), &g->tube(0));
}

INSTANTIATE_TEST_SUITE_P(Cases, HelpKeys,
                         ::testing::Values(HelpCase{"F1ThenF1", "F1", "F1"}, HelpCase{"QuestionMarkThenEscape", "?", "Escape"},
                                           HelpCase{"F1ThenQuestionMark", "F1", "?"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
