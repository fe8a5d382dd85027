#include "game/shell/main_ui.h"

#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace game::testing_shell {
namespace {

// A derived panel, to see that Init runs at the end of every opening.
class CountingPanel : public MainUI {
 public:
  void Init() override {
    MainUI::Init();
    ++inits;
    panelShownAtInit = panelObject().activeSelf();
  }
  int inits = 0;
  bool panelShownAtInit = false;
};

class MainUITest : public ShellTest {
 protected:
  // A holder with the panel component (and, if asked, an animator) and a hidden child panel.
  CountingPanel* build(bool useAnimation, bool withAnimator) {
    engine::GameObject* holder = world().createObject("Holder");
    if (withAnimator) animator = holder->addComponent<engine::Animator>();
    auto* ui = holder->addComponent<CountingPanel>();
    ui->useAnimation = useAnimation;
    ui->panel = world().createObject("Panel", holder);
    ui->panel->setActive(false);
    frames(1);  // first start: the animator is taken
    return ui;
  }
  engine::Animator* animator = nullptr;
};

TEST_F(MainUITest, AnimatedPanelSoundsAtOpenAndCloseAndHidesAQuarterSecondAfterTheClose) {
  CountingPanel* ui = build(true, true);
  EXPECT_EQ(ui->anim, animator);

  ui->openPanel();
  EXPECT_TRUE(ui->panel->activeSelf());
  EXPECT_TRUE(ui->isOpen());
  EXPECT_EQ(ui->inits, 1);
  EXPECT_TRUE(ui->panelShownAtInit);
  EXPECT_EQ(effects(), std::vector<std::string>{"sounds/bubble_push.ogg"});
  EXPECT_EQ(triggers(*animator), std::vector<std::string>{"Open"});

  frames(10);
  ui->closePanel();
  EXPECT_EQ(effects(), (std::vector<std::string>{"sounds/bubble_push.ogg", "sounds/bubble_pop.ogg"}));
  EXPECT_EQ(triggers(*animator), (std::vector<std::string>{"Open", "Close"}));
  frames(4, 0.05);  // 0.2 s: the close animation is still playing
  EXPECT_TRUE(ui->panel->activeSelf());
  frames(2, 0.05);  // past 0.25 s
  EXPECT_FALSE(ui->panel->activeSelf());
  EXPECT_FALSE(ui->isOpen());
  EXPECT_EQ(effects().size(), 2u);
}

TEST_F(MainUITest, PanelWithoutAnimationHidesInTheSameFrame) {
  CountingPanel* ui = build(false, true);
  ui->openPanel();
  ui->closePanel();
  EXPECT_FALSE(ui->panel->activeSelf());
  EXPECT_TRUE(triggers(*animator).empty());  // the controller is not driven without useAnimation
  EXPECT_EQ(ui->anim, nullptr);
  EXPECT_EQ(effects(), (std::vector<std::string>{"sounds/bubble_push.ogg", "sounds/bubble_pop.ogg"}));
}

TEST_F(MainUITest, AnimatedPanelWithoutAControllerStillOpensAndCloses) {
  CountingPanel* ui = build(true, false);
  ui->openPanel();
  EXPECT_TRUE(ui->panel->activeSelf());
  ui->closePanel();
  frames(6, 0.05);
  EXPECT_FALSE(ui->panel->activeSelf());
}

TEST_F(MainUITest, ReopeningDuringTheCloseKeepsThePanelShown) {
  CountingPanel* ui = build(true, true);
  ui->openPanel();
  ui->closePanel();
  frames(2, 0.05);
  ui->openPanel();
  frames(10, 0.05);
  EXPECT_TRUE(ui->panel->activeSelf());
  EXPECT_EQ(ui->inits, 2);
  // And a later close still works.
  ui->closePanel();
  frames(6, 0.05);
  EXPECT_FALSE(ui->panel->activeSelf());
}

TEST_F(MainUITest, APanelOnItsOwnObjectClosesItself) {
  engine::GameObject* o = world().createObject("Panel");
  auto* ui = o->addComponent<CountingPanel>();
  ui->useAnimation = true;
  frames(1);
  ui->closePanel();
  EXPECT_TRUE(o->activeSelf());
  frames(6, 0.05);
  EXPECT_FALSE(o->activeSelf());
  ui->openPanel();
  EXPECT_TRUE(o->activeSelf());
}

}  // namespace
}  // namespace game::testing_shell
