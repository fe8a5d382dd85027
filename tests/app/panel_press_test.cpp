// An open panel takes every press it covers, its backdrop included: each panel of the level scene
// against each control (and the board) drawn under it, pressed through the hit test as a finger would.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/modes/level_board_ui.h"
#include "game/shell/main_ui.h"
#include "game/shell/settings_ui.h"
#include "harness.h"

using testing_support::Game;
using testing_support::Lists;

namespace {

engine::GameObject* named(Game& g, const std::string& name) {
  for (auto& o : g.world().objects())
    if (o->name() == name && !o->destroyPending()) return o.get();
  return nullptr;
}

// Opens the panel held by the object of that name, as its own control would.
bool open(Game& g, const std::string& name) {
  engine::GameObject* o = named(g, name);
  if (!o) return false;
  if (auto* ui = o->getComponent<game::MainUI>()) {
    ui->openPanel();
    return true;
  }
  if (auto* s = o->getComponent<game::SettingsUI>()) {
    s->openPanel();
    return true;
  }
  if (auto* b = o->getComponent<game::LevelBoardUI>()) {
    b->openPanel();
    return true;
  }
  return false;
}

// The screen point at the centre of a UI object's rectangle.
engine::Vec2 centreOf(const engine::GameObject& o) {
  const auto* rt = o.getComponent<engine::RectTransform>();
  const engine::Rect r = rt->canvasRect();
  return rt->canvas()->canvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
}

// Whether a control of the panel itself (a button or a card) lies at `p`: a press there is the panel's.
bool ownControlAt(const engine::GameObject& root, engine::Vec2 p) {
  for (const engine::GameObject* c : root.children()) {
    if (!c->activeInHierarchy()) continue;
    if (c->getComponent<engine::Button>() || c->getComponent<engine::Toggle>())
      if (const auto* rt = c->getComponent<engine::RectTransform>(); rt && rt->canvas())
        if (rt->canvasRect().contains(rt->canvas()->screenToCanvas(p))) return true;
    if (ownControlAt(*c, p)) return true;
  }
  return false;
}

void tapAt(Game& g, engine::Vec2 p) {
  g.world().input().queuePointer({engine::PointerEvent::Type::Down, p, 0});
  g.world().input().queuePointer({engine::PointerEvent::Type::Up, p, 0});
  g.frames(1);
}

// The controls of the screen itself: the boosters, the top bar and the mode row (those that reload the
// level last).
const char* const kBeneath[] = {"UndoButton",           "ExtraTubeButton",      "SpeedUpButton", "SettingsButton", "LevelShopButton",
                                "SelectModeButton",     "ChallengeButton",      "DailyChallengeButton",
                                "LuckyChallengeButton", "SkipButton",           "RestartButton"};

class PanelPress : public ::testing::TestWithParam<const char*> {};

TEST_P(PanelPress, NothingUnderAnOpenPanelCanBePressed) {
  // Best level 1 past the tutorial: the main levels with every mode entry and all four boosters shown.
  Game g;
  g.setPlayer(R"("bestLevel": 1, "isTutorial": false, "isTutorialUndo": false, "isTutorialExtraTube": false,
                 "isTutorialSpeedUp": false, "isTutorialSkip": false)");
  g.launch();
  std::map<std::string, int> clicks;
  for (const char* name : kBeneath) {
    engine::GameObject* o = named(g, name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    o->getComponent<engine::Button>()->onClick.insert(o->getComponent<engine::Button>()->onClick.begin(),
                                                      [&clicks, name] { ++clicks[name]; });
  }
  const std::string panel = GetParam();
  // The question of the settings comes over the settings card.
  if (panel == "ResetConfirm") {
    ASSERT_TRUE(open(g, "Settings"));
  }
  ASSERT_TRUE(open(g, panel)) << panel;
  g.frames(30);
  const engine::GameObject& holder = *named(g, panel);
  const game::GameController* board = &g.gc();

  int pressed = 0;
  for (const char* name : kBeneath) {
    const engine::Vec2 p = centreOf(*named(g, name));
    if (ownControlAt(holder, p)) continue;  // the panel's own control there takes the press
    tapAt(g, p);
    ++pressed;
    // (Stop at the first: what it did, a reload say, leaves nothing to press after it.)
    ASSERT_EQ(clicks[name], 0) << name << " was pressed through " << panel;
    ASSERT_EQ(game::GameController::instance.get(), board) << name << " reloaded the level through " << panel;
  }
  // Nor the board: a tube under the panel is not lifted.
  for (std::size_t i = 0; i < g.gc().tubes.size(); ++i) {
    const engine::Vec2 p = engine::Camera::main()->worldToScreen(g.tube(i).transform().position());
    if (ownControlAt(holder, p)) continue;
    tapAt(g, p);
    EXPECT_EQ(g.lifted(), nullptr) << "tube " << i << " was lifted through " << panel;
  }
  g.frames(2);
  EXPECT_GE(pressed, 6) << panel;  // most of the screen's controls lie under the backdrop
  EXPECT_EQ(game::GameController::instance.get(), board) << "the level was reloaded through " << panel;
}

INSTANTIATE_TEST_SUITE_P(EveryPanel, PanelPress,
                         ::testing::Values("Settings", "ResetConfirm", "Shop", "SelectModePopup", "ChallengeBoard",
                                           "LuckyChallengeBoard", "DeadEnd", "Help", "DailyStartCard", "LevelComplete",
                                           "AllLevelsComplete", "FeverModeComplete", "MysteryModeComplete", "MysteryIntro",
                                           "DailyChallengeComplete"),
                         [](const auto& info) { return std::string(info.param); });

TEST(PanelPress, ADragStartedOverTheBoostersScrollsTheFeverBoard) {
  // A long board, its page over the booster band: the finger lands on the Undo button's place.
  Lists lists;
  while (lists.challenge.size() < 40) lists.challenge.push_back(testing_support::kTutorial0);
  Game g(lists);
  g.setPlayer(R"("bestLevel": 30, "isTutorial": false, "isTutorialUndo": false)");
  g.launch();
  int undos = 0;
  named(g, "UndoButton")->getComponent<engine::Button>()->onClick.push_back([&undos] { ++undos; });
  ASSERT_TRUE(open(g, "ChallengeBoard"));
  g.frames(30);
  const engine::ScrollView& view = *named(g, "ChallengeBoard")->getComponent<game::LevelBoardUI>()->scrollView;
  const float before = view.offset();
  engine::Vec2 p = centreOf(*named(g, "UndoButton"));
  auto& in = g.world().input();
  in.queuePointer({engine::PointerEvent::Type::Down, p, 0});
  g.frames(1);
  for (int i = 0; i < 10; ++i) {  // up the screen: further down the list
    p.y -= 60;
    in.queuePointer({engine::PointerEvent::Type::Move, p, 0});
    g.frames(1);
  }
  in.queuePointer({engine::PointerEvent::Type::Up, p, 0});
  g.frames(1);
  EXPECT_GT(view.offset(), before + 300);
  EXPECT_EQ(undos, 0);
}

}  // namespace
