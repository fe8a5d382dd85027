// Launch and the long-lived objects: guards, registered instances, the start screen's routine.
#include <gtest/gtest.h>

#include "game/board/database_controller.h"
#include "game/progress/game_manager.h"
#include "game/shell/dont_destroy.h"
#include "game/shell/scene_controller.h"
#include "harness.h"

using testing_support::Game;

namespace {

int count(engine::World& w, const char* name) {
  int n = 0;
  for (auto& o : w.objects())
    if (o->name() == name && !o->destroyPending()) ++n;
  return n;
}

TEST(Startup, TheStartScreenStoresTheDefaultModeAndOpensTheLevelAfterHalfASecond) {
  Game g;
  g.prefs().setInt("GameMode", 2);
  g.app().launch();
  g.frames(1);
  EXPECT_EQ(g.world().activeScene(), 0);
  EXPECT_EQ(g.prefs().getInt("GameMode"), 0);  // a launch never resumes another mode
  g.frames(29);                                // half a second from the first frame: not yet
  EXPECT_EQ(g.world().activeScene(), 0);
  g.frames(2);
  EXPECT_EQ(g.world().activeScene(), 1);
  // The game manager stored a player record at once.
  EXPECT_TRUE(g.prefs().hasKey("PlayerData"));
}

TEST(Startup, ASecondStartScreenLeavesOneGuardedObjectAndTheFirstRegistrations) {
  Game g;
  g.launch();
  game::GameManager* first = game::GameManager::instance.get();
  game::DontDestroy* guard = game::DontDestroy::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(count(g.world(), "Managers"), 1);

  g.gc().reset();  // deletes every key and loads the start screen again
  g.frames(1);
  EXPECT_EQ(g.world().activeScene(), 0);
  g.frames(1);
  EXPECT_EQ(count(g.world(), "Managers"), 1);
  EXPECT_EQ(game::GameManager::instance.get(), first);
  EXPECT_EQ(game::DontDestroy::instance.get(), guard);
  g.frames(40);
  EXPECT_EQ(g.world().activeScene(), 1);
  EXPECT_EQ(count(g.world(), "Managers"), 1);
}

TEST(Startup, ASecondGameManagerDoesNotReplaceTheFirst) {
  Game g;
  g.launch();
  game::GameManager* first = game::GameManager::instance.get();
  g.world().createObject("another")->addComponent<game::GameManager>();
  EXPECT_EQ(game::GameManager::instance.get(), first);
  // Once the registered one is gone, the liveness rule lets a new one register.
  g.world().destroy(&first->gameObject());
  g.frames(1);
  EXPECT_EQ(game::GameManager::instance.get(), nullptr);
  auto* next = g.world().createObject("next")->addComponent<game::GameManager>();
  EXPECT_EQ(game::GameManager::instance.get(), next);
}

TEST(Startup, PauseSavesTheRecordAndResumeDoesNot) {
  Game g;
  g.launch();
  g.player().bestLevel = 5;
  g.app().pause(false);
  EXPECT_EQ(g.prefs().getString("PlayerData").find("\"bestLevel\":5"), std::string::npos);
  g.app().pause(true);
  EXPECT_NE(g.prefs().getString("PlayerData").find("\"bestLevel\":5"), std::string::npos);
  // And the pause reached the disk: a relaunch reads it back.
  g.app().relaunch();
  g.frames(40);
  EXPECT_EQ(g.player().bestLevel, 5);
  EXPECT_EQ(g.gc().gameMode, game::GameMode::LuckyChallenge);
}

}  // namespace
