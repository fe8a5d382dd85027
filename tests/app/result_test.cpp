// A won level: progress, the result panel, the next level, the interstitial threshold.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/game_result_controller.h"
#include "game/shell/ads_manager.h"
#include "game/shell/main_ui.h"
#include "harness.h"

using testing_support::Game;
using testing_support::Lists;

namespace {

// A main list of five levels whose third onwards is won by one pour (tube 0 onto tube 1).
Lists shortList() {
  Lists lists;
  for (int i = 0; i < 3; ++i) lists.lucky.push_back(R"({"tubeDatas": [[0], [0, 0, 0], [1, 1, 1, 1]], "empetyTubeCount": 0, "tubeToComplete": 1})");
  return lists;
}

void winMystery(Game& g) {
  g.tap(0);
  g.tap(1);
  g.settle();
}

int victories(Game& g) {
  int n = 0;
  for (const auto& r : g.app().sound().journal())
    if (r.clip == "sounds/victory.ogg") ++n;
  return n;
}

TEST(LevelResult, AWinAdvancesTheProgressionOpensThePanelAndNextPlaysTheNextLevel) {
  Game g(shortList());
  g.setPlayer(R"("bestLevel": 2, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.prefs().setInt("ExtraTubeCount3", 1);
  g.launch();
  ASSERT_EQ(g.gc().level, 2);
  ASSERT_EQ(g.gc().tubeCount, 4);
  winMystery(g);
  EXPECT_EQ(g.player().bestLevel, 3);
  EXPECT_EQ(g.prefs().getInt("ChallengeLevel3"), 3);
  EXPECT_EQ(g.prefs().getInt("ExtraTubeCount3"), 0);
  EXPECT_TRUE(g.gc().gameResultCon->levelCompleteUI->isOpen());
  EXPECT_FALSE(g.gc().gameResultCon->levelCompleteAllUI->isOpen());
  EXPECT_EQ(victories(g), 1);
  const auto& e = g.app().analytics().events().back();
  EXPECT_EQ(e.name, "Level_Complete");
  EXPECT_EQ(std::get<int64_t>(e.params[0].value), 2);

  ASSERT_TRUE(g.click("NextButton"));
  g.frames(3);
  EXPECT_EQ(g.gc().level, 3);
  EXPECT_EQ(g.gc().tubeCount, 3);  // the extra tube bought for the won level is gone
  EXPECT_FALSE(g.gc().gameResultCon->levelCompleteUI->isOpen());
}

// The fanfare comes with the result card, not on top of the last tube's own chime.
TEST(LevelResult, VictoryPlaysWhenTheCardShowsAfterTheCompletionChime) {
  Game g(shortList());
  g.setPlayer(R"("bestLevel": 2, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  g.tap(0);
  g.app().sound().clear();
  g.tap(1);
  int complete = -1, victory = -1, won = -1, fanfares = 0;
  for (int f = 0; f < 240; ++f) {
    g.app().sound().clear();
    g.frames(1);
    for (const auto& r : g.app().sound().journal()) {
      if (r.clip == "sounds/complete.ogg") complete = f;
      if (r.clip == "sounds/victory.ogg") victory = f, ++fanfares;
    }
    if (won < 0 && g.gc().gameResultCon->levelCompleteCount > 0) won = f;
  }
  ASSERT_GE(complete, 0);
  ASSERT_GE(victory, 0);
  ASSERT_GE(won, 0);
  const float delay = g.gc().gameResultCon->levelCompleteUI->appearDelay;
  EXPECT_GT(delay, 0.5f);
  EXPECT_NEAR(victory - won, delay * 60, 1.5) << "with the card";
  EXPECT_GE(victory - complete, static_cast<int>(delay * 60) - 1);
  EXPECT_EQ(fanfares, 1);
}

// The sparkles that burst while a result card shows never land on a button: not on the bars at the
// top, not on the card's own (the card is drawn above them).
TEST(LevelResult, CelebrationSparklesStayOffTheButtons) {
  Game g(shortList());
  g.setPlayer(R"("bestLevel": 2, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 2);
  g.launch();
  winMystery(g);
  ASSERT_TRUE(g.gc().gameResultCon->levelCompleteUI->isOpen());
  int particlesSeen = 0;
  for (int f = 0; f < 360; ++f) {
    g.frames(1);
    std::vector<engine::Rect> buttons;  // world units
    for (auto& o : g.world().objects()) {
      if (!o->activeInHierarchy() || !o->getComponent<engine::Button>()) continue;
      const auto* rt = o->getComponent<engine::RectTransform>();
      if (!rt) continue;
      const engine::Rect r = rt->canvasRect();
      buttons.push_back({r.x / 100, r.y / 100, r.width / 100, r.height / 100});
    }
    for (auto& o : g.world().objects()) {
      if (o->name() != "Explosion" || !o->activeInHierarchy()) continue;
      const auto* ps = o->getComponent<engine::ParticleSystem>();
      if (!ps) continue;
      for (const auto& p : ps->particles()) {
        const engine::Vec2 at = ps->simulateInWorldSpace ? p.position : o->transform().position().xy() + p.position;
        ++particlesSeen;
        for (const engine::Rect& b : buttons) {
          const bool inside = at.x + p.size / 2 > b.x && at.x - p.size / 2 < b.x + b.width &&
                              at.y + p.size / 2 > b.y && at.y - p.size / 2 < b.y + b.height;
          ASSERT_FALSE(inside) << "frame " << f << ": a sparkle at " << at.x << ", " << at.y;
        }
      }
    }
  }
  EXPECT_GT(particlesSeen, 1000);
}

TEST(LevelResult, TheLastLevelShowsTheAllLevelsPanelAndKeepsTheProgress) {
  Game g(shortList());  // `levels` has 5 entries, so index 4 is the last
  g.setPlayer(R"("bestLevel": 4, "isTutorial": false)");
  g.prefs().setInt("ChallengeLevel3", 4);
  g.launch();
  winMystery(g);
  EXPECT_EQ(g.player().bestLevel, 4);
  EXPECT_EQ(g.prefs().getInt("ChallengeLevel3"), 4);
  EXPECT_TRUE(g.gc().gameResultCon->levelCompleteAllUI->isOpen());
  EXPECT_FALSE(g.gc().gameResultCon->levelCompleteUI->isOpen());
}

TEST(LevelResult, TheInterstitialComesFromTheRemoteThresholdOnFiveByDefault) {
  struct Row {
    std::optional<int32_t> remote;
    int bestBefore;
    int expected;
  };
  for (Row r : {Row{std::nullopt, 3, 0}, Row{std::nullopt, 4, 1}, Row{0, 4, 1}, Row{10, 4, 0}, Row{10, 9, 1}}) {
    Lists lists = shortList();
    while (lists.lucky.size() < 12) lists.lucky.push_back(lists.lucky.back());
    Game g(lists);
    game::GameResultController::remoteInt = [r](std::string_view key) {
      return key == "LevelToShowInterstitial" ? r.remote : std::nullopt;
    };
    g.setPlayer(R"("bestLevel": )" + std::to_string(r.bestBefore) + R"(, "isTutorial": false)");
    g.prefs().setInt("ChallengeLevel3", r.bestBefore);
    g.launch();
    winMystery(g);
    int shown = 0;
    for (const auto& s : g.app().scriptedAds()->shows()) shown += s.format == services::AdFormat::Interstitial;
    EXPECT_EQ(shown, r.expected) << "best level " << r.bestBefore + 1;
  }
}

}  // namespace

namespace {

TEST(Panels, AnOpenModalKeepsTapsOffTheBoardButItsOwnButtonsWork) {
  auto g = testing_support::feverGame(R"({"tubeDatas": [[0, 1], [1, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})");
  ASSERT_TRUE(g->click("SettingsButton"));
  g->frames(20);
  g->tap(0);  // through the backdrop (where the settings' Shop button lies): nothing is lifted
  EXPECT_EQ(g->gc().firstBottle, nullptr);
  g->frames(20);
  // Where the tap fell on the settings' Shop button, the settings made way for the shop: close that.
  if (!g->click("ShopCloseButton")) {
    ASSERT_TRUE(g->click("CloseButton"));
  }
  g->frames(20);
  g->tap(0);
  EXPECT_EQ(g->gc().firstBottle, &g->tube(0));
}

}  // namespace

namespace {

// The rewarded contract as callers see it in the game: press, run a few frames, see the reward.
TEST(Ads, ARewardedAdShownInTheGameEarnsItsRewardAFewFramesLaterAndLoadsTheNext) {
  Game g;
  g.launch();
  game::AdsManager* ads = game::AdsManager::instance.get();
  ASSERT_NE(ads, nullptr);
  ASSERT_EQ(ads->slotState(services::AdFormat::Rewarded), services::AdSlotState::Held);
  int earned = 0;
  ads->ShowRewardedVideo([&](bool ok) { earned += ok; });
  g.frames(3);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(ads->slotState(services::AdFormat::Rewarded), services::AdSlotState::Held);
  ASSERT_EQ(g.app().scriptedAds()->shows().size(), 1u);
  EXPECT_EQ(g.app().scriptedAds()->shows()[0].outcome, "reward");
}

}  // namespace

namespace {

// A win in a mode the player chose opens that mode's panel; its Next leaves the mode for the main levels.
TEST(ModeResult, AWinInAChosenModeShowsItsPanelWhoseNextGoesBackToTheMainLevels) {
  struct Row {
    const char* name;
    int storedMode;  // "GameMode" at the level's start
    int bestLevel;
    const char* panel;
    const char* button;
    const char* event;  // logged by the button; null: the level panel's Next, no event
    game::GameMode after;
  };
  for (const Row& r : {Row{"fever", 1, 1, "FeverModeComplete", "FeverNextButton", "FeverMode_Skip", game::GameMode::Default},
                       Row{"mystery from its board", 3, 2, "MysteryModeComplete", "MysteryNextButton", "MysteryMode_Skip",
                           game::GameMode::LuckyChallenge},
                       Row{"the main levels", 0, 2, "LevelComplete", "NextButton", nullptr, game::GameMode::LuckyChallenge}}) {
    SCOPED_TRACE(r.name);
    Lists lists = shortList();
    lists.challenge = {testing_support::kTutorial0};
    Game g(lists);
    g.setPlayer(R"("bestLevel": )" + std::to_string(r.bestLevel) + R"(, "isTutorial": false)");
    g.prefs().setInt("ChallengeLevel3", 2);
    g.launch();
    g.gc().switchGameMode(r.storedMode);
    g.frames(3);
    winMystery(g);
    std::vector<std::string> open;
    for (const char* p : {"LevelComplete", "AllLevelsComplete", "FeverModeComplete", "MysteryModeComplete"})
      for (auto& o : g.world().objects())
        if (o->name() == p)
          if (auto* ui = o->getComponent<game::MainUI>(); ui && ui->isOpen()) open.push_back(p);
    EXPECT_EQ(open, std::vector<std::string>{r.panel});
    const std::size_t before = g.app().analytics().events().size();
    ASSERT_TRUE(g.click(r.button));
    g.frames(3);
    const auto& events = g.app().analytics().events();
    ASSERT_GT(events.size(), before);
    if (r.event) {
      EXPECT_EQ(events[before].name, r.event);
      EXPECT_TRUE(events[before].params.empty());
      EXPECT_EQ(g.prefs().getInt("GameMode"), 0);
    }
    EXPECT_EQ(g.gc().gameMode, r.after);
  }
}

}  // namespace
