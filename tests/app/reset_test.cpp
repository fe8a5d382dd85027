// Erasing all progress from the settings panel: asked first, then a fresh record in memory and on disk.
#include <gtest/gtest.h>

#include "game/shell/main_ui.h"
#include "harness.h"

using testing_support::Game;

namespace {

const game::MainUI* confirmPanel(Game& g) {
  for (auto& o : g.world().objects())
    if (o->name() == "ResetConfirm" && !o->destroyPending()) return o->getComponent<game::MainUI>();
  return nullptr;
}

std::string textUnder(Game& g, const char* name) {
  for (auto& o : g.world().objects())
    if (o->name() == name && !o->destroyPending())
      if (auto* t = o->getComponent<engine::Text>()) return t->text;
  return "";
}

TEST(ResetProgress, IsAskedFirstAndCancelKeepsEverything) {
  Game g;
  g.setPlayer(R"("bestLevel": 3, "isTutorial": false, "_goldAmount": 1234)");
  g.launch();
  ASSERT_TRUE(g.click("SettingsButton"));
  g.frames(20);
  ASSERT_TRUE(g.click("ResetButton"));
  g.frames(20);
  const game::MainUI* confirm = confirmPanel(g);
  ASSERT_NE(confirm, nullptr);
  EXPECT_TRUE(confirm->isOpen());
  EXPECT_EQ(textUnder(g, "ResetQuestion"), "Erase all progress?");
  ASSERT_TRUE(g.click("CancelButton"));
  g.frames(30);
  EXPECT_FALSE(confirm->isOpen());
  EXPECT_EQ(g.player().bestLevel, 3);
  EXPECT_EQ(g.player().goldAmount(), 1234);
  EXPECT_EQ(g.world().activeScene(), 1);
}

TEST(ResetProgress, EraseLeavesAFreshRecordInMemoryAndOnDisk) {
  Game g;
  g.setPlayer(R"("bestLevel": 3, "isTutorial": false, "_goldAmount": 1234)");
  g.prefs().setInt("ChallengeLevel3", 3);
  g.launch();
  ASSERT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
  g.player().setGoldAmount(777);  // in memory only, as play leaves it between save points
  ASSERT_TRUE(g.click("SettingsButton"));
  g.frames(20);
  ASSERT_TRUE(g.click("ResetButton"));
  g.frames(20);
  ASSERT_TRUE(g.click("EraseButton"));
  g.frames(60);  // the start screen, then the level scene again

  ASSERT_EQ(g.world().activeScene(), 1);
  const game::UserData fresh;
  EXPECT_EQ(g.player().ToJSonString(), fresh.ToJSonString());
  EXPECT_EQ(g.gc().gameMode, game::GameMode::Default);
  EXPECT_EQ(g.gc().level, 0);
  EXPECT_FALSE(g.prefs().hasKey("ChallengeLevel3"));

  // A save point after the reset writes the fresh record, and the disk already holds it.
  g.app().pause(true);
  EXPECT_EQ(g.prefs().getString("PlayerData"), fresh.ToJSonString());
  g.app().relaunch();
  g.frames(40);
  EXPECT_EQ(g.player().bestLevel, 0);
  EXPECT_EQ(g.player().goldAmount(), 500);
  EXPECT_TRUE(g.player().isTutorial);
}

TEST(ResetProgress, TheDiskHoldsTheFreshRecordWithoutAnotherSave) {
  Game g;
  g.setPlayer(R"("bestLevel": 3, "isTutorial": false)");
  g.launch();
  g.app().pause(true);  // the old record is on disk
  g.gc().reset();
  g.frames(60);
  g.app().relaunch();  // as if killed: nothing saved on the way out
  g.frames(40);
  EXPECT_EQ(g.player().bestLevel, 0);
  EXPECT_EQ(g.gc().gameMode, game::GameMode::Default);
}

}  // namespace
