// Keys beside the tube numbers: Escape closes the panel on top as its close control does, or opens the
// settings when none is open; F1 and "?" show and hide the help card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/pointer_blocker.h"
#include "game/shell/main_ui.h"
#include "game/shell/settings_ui.h"
#include "harness.h"

using testing_support::feverGame;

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

INSTANTIATE_TEST_SUITE_P(Cases, HelpKeys,
                         ::testing::Values(HelpCase{"F1ThenF1", "F1", "F1"}, HelpCase{"QuestionMarkThenEscape", "?", "Escape"},
                                           HelpCase{"F1ThenQuestionMark", "F1", "?"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
