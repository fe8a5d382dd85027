// Choosing and leaving modes: the start-up's mode rule, the mode popup's locks, the mode icons, where
// each mode control leads, the progress kept after a win in another mode, and the daily availability.
#include <gtest/gtest.h>

#include "engine/core/date_time.h"
#include "game/modes/custom_board.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/daily_start_ui.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/select_mode_popup.h"
#include "game/modes/top_menu_ui.h"
#include "game/shell/main_ui.h"
#include "game/modes/challenges_ui.h"
#include "game/modes/lucky_challenges_ui.h"
#include "harness.h"

using game::GameMode;
using testing_support::Game;
using testing_support::Lists;

namespace {

// Won by one pour (tube 0 onto tube 1) in every mode.
const char* kOnePour = R"({"tubeDatas": [[0], [0, 0, 0], [1, 1, 1, 1]], "empetyTubeCount": 0, "tubeToComplete": 1})";

// Twenty main levels, three fever cards and a daily level, all won by one pour.
Lists manyLevels() {
  Lists lists;
  lists.lucky = {testing_support::kTutorial0, testing_support::kTutorial1};
  for (int i = 0; i < 18; ++i) lists.lucky.push_back(kOnePour);
  lists.challenge = {kOnePour, kOnePour, kOnePour};
  lists.daily = {testing_support::kTutorial0, kOnePour};
  return lists;
}

engine::GameObject* object(Game& g, const std::string& name) {
  for (auto& o : g.world().objects())
    if (o->name() == name && !o->destroyPending()) return o.get();
  return nullptr;
}

game::SelectModePopup& popup(Game& g) { return *object(g, "SelectModePopup")->getComponent<game::SelectModePopup>(); }

void player(Game& g, int best, bool tutorial = false) {
  g.setPlayer(R"("bestLevel": )" + std::to_string(best) + R"(, "isTutorial": )" + (tutorial ? "true" : "false"));
}

TEST(ModeRule, TheStoredModeAgainstTheBestLevel) {
  // Below best level 2 the stored mode is played; from 2 on a stored 1 or 2 (only ever a player's
  // choice) is honoured and 0 or 3 plays the main (mystery) levels.
  const GameMode D = GameMode::Default, F = GameMode::Challenge, Y = GameMode::DailyChallenge, M = GameMode::LuckyChallenge;
  struct Case {
    int best;
    GameMode byStored[4];
  };
  for (const Case c : {Case{0, {D, F, Y, M}}, Case{1, {D, F, Y, M}}, Case{2, {M, F, Y, M}}, Case{12, {M, F, Y, M}}}) {
    Game g(manyLevels());
    player(g, c.best, true);
    g.launch();
    for (int stored = 0; stored < 4; ++stored) {
      g.gc().switchGameMode(stored);
      g.frames(2);
      EXPECT_EQ(g.gc().gameMode, c.byStored[stored]) << "best " << c.best << ", stored " << stored;
      EXPECT_EQ(g.player().isTutorial, c.best < 2) << "best " << c.best << ", stored " << stored;
    }
  }
}

TEST(ModePopup, EntriesUnlockAtEightTenAndFifteen) {
  struct Case {
    int best;
    bool daily, fever, mystery;  // locked
  };
  for (const Case c : {Case{7, true, true, true}, Case{8, false, true, true}, Case{9, false, true, true},
                       Case{10, false, false, true}, Case{14, false, false, true}, Case{15, false, false, false}}) {
    Game g(manyLevels());
    player(g, c.best);
    g.launch();
    ASSERT_TRUE(g.click("SelectModeButton"));
    g.frames(1);
    game::SelectModePopup& p = popup(g);
    EXPECT_TRUE(p.isOpen());
    struct Entry {
      bool locked;
      engine::Button* button;
      engine::GameObject* block;
      engine::Text* hint;
      engine::GameObject* face;
      const char* text;
    };
    for (const Entry e : {Entry{c.daily, p.btnDaily, p.blockDaily, p.unlockTextDaily, p.faceDaily, "Unlock at 8"},
                          Entry{c.fever, p.btnFever, p.blockFever, p.unlockTextFever, p.faceFever, "Unlock at 10"},
                          Entry{c.mystery, p.btnMystery, p.blockMystery, p.unlockTextMystery, p.faceMystery, "Unlock at 15"}}) {
      EXPECT_EQ(e.block->activeInHierarchy(), e.locked) << "best " << c.best << ": " << e.text;
      // Under a lock only the cover's words are drawn: the entry's own name and line would show through
      // the cover while the popup fades.
      EXPECT_EQ(e.face->activeInHierarchy(), !e.locked) << "best " << c.best << ": " << e.text;
      EXPECT_EQ(e.button->interactable, !e.locked) << "best " << c.best << ": " << e.text;
      if (e.locked) {
        EXPECT_EQ(e.hint->text, e.text);
      }
    }
  }
}

TEST(ModePopup, LocksAreDecidedAgainEachTimeItOpens) {
  Game g(manyLevels());
  player(g, 7);
  g.launch();
  ASSERT_TRUE(g.click("SelectModeButton"));
  g.frames(1);
  EXPECT_FALSE(popup(g).btnDaily->interactable);
  ASSERT_TRUE(g.click("ModesCloseButton"));
  g.frames(30);
  EXPECT_FALSE(popup(g).isOpen());
  g.player().bestLevel = 8;
  ASSERT_TRUE(g.click("SelectModeButton"));
  g.frames(1);
  EXPECT_TRUE(popup(g).btnDaily->interactable);
  EXPECT_FALSE(popup(g).blockDaily->activeInHierarchy());
}

TEST(ModeIcons, TheTopMenuShowsTheModeBeingPlayed) {
  Game g(manyLevels());
  player(g, 1);
  g.launch();
  for (int mode : {1, 2, 3, 0}) {
    g.gc().switchGameMode(mode);
    g.frames(2);
    const auto& icons = g.gc().topMenuUI->iconModeState;
    ASSERT_EQ(icons.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(icons[static_cast<std::size_t>(i)]->activeSelf(), i == mode) << "mode " << mode;
  }
  // A board of the player's own has its icon too.
  game::CustomBoard::play(game::BoardSpec{{{0, 1, 0, 1}, {1, 0, 1, 0}}, 2, 0}, g.app().content().colorDatabase());
  g.gc().ReloadScene();
  g.frames(2);
  const auto& icons = g.gc().topMenuUI->iconModeState;
  ASSERT_EQ(icons.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(icons[static_cast<std::size_t>(i)]->activeSelf(), i == 4) << "custom";
  game::CustomBoard::leave();
}

TEST(ModeControls, TheDailyEntryLeadsThroughTheStartCardIntoTheRun) {
  Game g(manyLevels());
  player(g, 9);
  g.launch();  // the first start: today's run is there
  ASSERT_TRUE(g.click("SelectModeButton"));
  g.frames(1);
  ASSERT_TRUE(g.click("DailyEntryButton"));
  g.frames(30);
  EXPECT_FALSE(popup(g).isOpen());
  auto* card = object(g, "DailyStartCard")->getComponent<game::DailyStartUI>();
  EXPECT_TRUE(card->isOpen());
  EXPECT_EQ(card->statusText->text, game::DailyStartUI::kAvailableText);
  ASSERT_TRUE(g.click("DailyStartButton"));
  g.frames(2);
  EXPECT_EQ(g.prefs().getInt("DailyChAvailable"), 0);
  EXPECT_EQ(g.gc().gameMode, GameMode::DailyChallenge);
  EXPECT_TRUE(g.gc().dailyChallengeCon->isActive);

  // The day is used: after the way back the card says so and its start button stays off.
  g.gc().goDefaultGameMode();
  g.frames(2);
  EXPECT_EQ(g.gc().gameMode, GameMode::LuckyChallenge);
  ASSERT_TRUE(g.click("SelectModeButton"));
  g.frames(1);
  ASSERT_TRUE(g.click("DailyEntryButton"));
  g.frames(1);
  card = object(g, "DailyStartCard")->getComponent<game::DailyStartUI>();
  EXPECT_EQ(card->statusText->text, game::DailyStartUI::kUsedText);
  EXPECT_FALSE(g.click("DailyStartButton"));
  EXPECT_FALSE(g.gc().dailyChallengeCon->isAvailable);
}

TEST(ModeControls, TheModeRowsDailyEntryHonoursThePopupsLock) {
  // The row shows its entries in the first levels (best level below 2), where the popup still locks the
  // daily run: the row's Daily button then opens the popup, whose Daily entry shows the lock and its
  // hint. Once the best level reaches 8 it leads to the start card, as the popup's entry does.
  struct Case {
    int best;
    bool card;
  };
  for (const Case c : {Case{1, false}, Case{7, false}, Case{8, true}}) {
    Game g(manyLevels());
    player(g, 1);
    g.launch();
    ASSERT_EQ(g.gc().gameMode, GameMode::Default);
    g.player().bestLevel = c.best;  // reached in this run, the row still shown
    ASSERT_TRUE(g.click("DailyChallengeButton"));
    g.frames(1);
    EXPECT_EQ(object(g, "DailyStartCard")->getComponent<game::DailyStartUI>()->isOpen(), c.card) << "best " << c.best;
    EXPECT_EQ(popup(g).isOpen(), !c.card) << "best " << c.best;
    EXPECT_EQ(popup(g).blockDaily->activeInHierarchy(), !c.card) << "best " << c.best;
  }
}

TEST(ModeControls, TheMysteryQuitShowsOnlyWhenTheMysteryModeWasChosen) {
  // From best level 2 the main progression plays the mystery levels too; there the Quit would only
  // reload the level, so it shows only when the player chose the mystery mode.
  struct Case {
    int stored;
    bool quit;
  };
  for (const Case c : {Case{0, false}, Case{3, true}}) {
    Game g(manyLevels());
    player(g, 5);
    g.launch();
    g.gc().switchGameMode(c.stored);
    g.frames(2);
    ASSERT_EQ(g.gc().gameMode, GameMode::LuckyChallenge);
    EXPECT_EQ(object(g, "LuckyChallengeQuitButton")->activeInHierarchy(), c.quit) << "stored " << c.stored;
  }
}

TEST(ModeControls, QuittingAMysteryCardGoesBackToTheFrontier) {
  // A mystery card moves the one index the main levels share with it; Quit goes back to the best level.
  Game g(manyLevels());
  player(g, 15);
  g.launch();
  g.prefs().setInt("ChallengeLevel3", 4);  // as the card of level 4 stores it
  g.gc().switchGameMode(3);
  g.frames(2);
  ASSERT_EQ(g.gc().level, 4);
  ASSERT_TRUE(g.click("LuckyChallengeQuitButton"));
  g.frames(2);
  EXPECT_EQ(g.gc().gameMode, GameMode::LuckyChallenge);
  EXPECT_EQ(g.gc().level, 15);
  EXPECT_EQ(g.prefs().getInt("GameMode"), 0);
}

TEST(ModeControls, EveryWayBackToTheMainLevelsResumesAtTheBestLevel) {
  // Mystery card 17 chosen at best level 20, then a fever card: whichever way the player comes back
  // to the main levels, they go on at 20. Only the chosen card itself plays 17.
  Lists lists = manyLevels();
  while (lists.lucky.size() < 24) lists.lucky.push_back(kOnePour);
  struct Way {
    const char* name;
    void (*back)(Game&);
  };
  const Way ways[] = {
      {"fever Quit", [](Game& g) { ASSERT_TRUE(g.click("ChallengeQuitButton")); }},
      {"daily Quit",
       [](Game& g) {
         g.gc().switchGameMode(2);
         g.frames(2);
         ASSERT_EQ(g.gc().gameMode, GameMode::DailyChallenge);
         ASSERT_TRUE(g.click("DailyChallengeQuitButton"));
       }},
      {"a launch",
       [](Game& g) {
         g.app().checkpoint();
         g.app().relaunch();
       }},
      {"the mystery card's Next",
       [](Game& g) {
         g.gc().switchGameMode(3);
         g.frames(2);
         g.tap(0);
         g.tap(1);
         g.settle();
         g.frames(60);
         ASSERT_TRUE(g.click("MysteryNextButton"));
       }},
  };
  for (const Way& way : ways) {
    Game g(lists);
    player(g, 20);
    g.launch();
    g.prefs().setInt("ChallengeLevel3", 17);  // as mystery card 17 stores it
    g.gc().switchGameMode(3);
    g.frames(2);
    ASSERT_EQ(g.gc().level, 17) << way.name;
    g.prefs().setInt("ChallengeLevel1", 1);  // then fever card 1
    g.gc().switchGameMode(1);
    g.frames(2);
    ASSERT_EQ(g.gc().gameMode, GameMode::Challenge) << way.name;
    way.back(g);
    g.frames(40);
    EXPECT_EQ(g.gc().gameMode, GameMode::LuckyChallenge) << way.name;
    EXPECT_EQ(g.gc().level, 20) << way.name;
  }
}

TEST(ModeControls, QuitButtonsAndTheBoardEntriesLeadSomewhere) {
  // Each mode's quit button goes back to the main levels; the popup's fever and mystery entries open
  // their boards (closing the popup), from which a card plays its mode.
  struct Case {
    int mode;
    const char* quit;
  };
  for (const Case c : {Case{1, "ChallengeQuitButton"}, Case{2, "DailyChallengeQuitButton"}, Case{3, "LuckyChallengeQuitButton"}}) {
    Game g(manyLevels());
    player(g, 15);
    g.launch();
    g.gc().switchGameMode(c.mode);
    g.frames(2);
    ASSERT_TRUE(g.click(c.quit)) << c.quit;
    g.frames(2);
    EXPECT_EQ(g.prefs().getInt("GameMode"), 0) << c.quit;
    EXPECT_EQ(g.gc().gameMode, GameMode::LuckyChallenge) << c.quit;
  }
  for (auto [entry, mode] : {std::pair{"FeverEntryButton", GameMode::Challenge}, std::pair{"MysteryEntryButton", GameMode::LuckyChallenge}}) {
    Game g(manyLevels());
    player(g, 15);
    g.launch();
    ASSERT_TRUE(g.click("SelectModeButton"));
    g.frames(1);
    ASSERT_TRUE(g.click(entry)) << entry;
    g.frames(30);
    game::LevelBoardUI* open = nullptr;
    g.world().forEach<game::LevelBoardUI>([&](game::LevelBoardUI& b) {
      if (b.isOpen()) open = &b;
    });
    ASSERT_NE(open, nullptr) << entry;
    EXPECT_EQ(open->mode(), mode) << entry;
    EXPECT_FALSE(object(g, "SelectModePopupPanel")->activeInHierarchy()) << entry;
  }
}

TEST(ModeProgress, AWinInAnotherModeOrAReplayNeverLowersTheFrontier) {
  struct Case {
    int mode;
    int storedIndex;  // under the fever key, or the mystery key (below 12: a replay)
    int best;         // after the win
    int mysteryIndex;
  };
  for (const Case c : {Case{1, 2, 12, 12}, Case{3, 5, 12, 12}, Case{3, 12, 13, 13}, Case{0, 12, 13, 13}}) {
    Game g(manyLevels());
    player(g, 12);
    g.launch();
    g.prefs().setInt("ChallengeLevel3", 12);  // the frontier
    g.prefs().setInt(c.mode == 1 ? "ChallengeLevel1" : "ChallengeLevel3", c.storedIndex);
    g.gc().switchGameMode(c.mode);
    g.frames(2);
    g.tap(0);
    g.tap(1);
    g.settle();
    ASSERT_EQ(g.gc().gameResultCon->levelCompleteCount, 1) << "mode " << c.mode << " index " << c.storedIndex;
    EXPECT_EQ(g.player().bestLevel, c.best) << "mode " << c.mode << " index " << c.storedIndex;
    EXPECT_EQ(g.prefs().getInt("ChallengeLevel3"), c.mysteryIndex) << "mode " << c.mode << " index " << c.storedIndex;
  }
  // The daily run's end leaves the frontier alone too.
  Game g(manyLevels());
  player(g, 12);
  g.launch();
  g.prefs().setInt("ChallengeLevel3", 12);
  g.gc().switchGameMode(2);
  g.frames(2);
  g.gc().dailyChallengeCon->timer = 0.01f;
  g.frames(2);
  ASSERT_EQ(g.gc().gameResultCon->levelCompleteCount, 1);
  EXPECT_EQ(g.player().bestLevel, 12);
  EXPECT_EQ(g.prefs().getInt("ChallengeLevel3"), 12);
}

TEST(DailyAvailability, ADifferentDayMakesTheRunAvailableWithinFiveSeconds) {
  struct Case {
    const char* stored;
    const char* now;       // at launch: the stored day
    const char* setBack;   // then, if given, the clock is set to this
  };
  // Midnight passing while the game runs, and the clock set back a day.
  for (const Case c : {Case{"2026-12-24 23:59:58", "2026-12-24T23:59:58", nullptr},
                       Case{"2026-12-24 10:00:00", "2026-12-24T10:00:01", "2026-12-23T10:00:02"}}) {
    Game g(manyLevels());
    player(g, 9);
    g.prefs().setString("lastLoginDate", c.stored);
    g.prefs().setInt("DailyChAvailable", 0);
    g.world().clock().setLocalNowTicks(engine::DateTime::parse(c.now)->ticks());
    g.launch();  // 40 frames: still the stored day
    if (c.setBack) g.world().clock().setLocalNowTicks(engine::DateTime::parse(c.setBack)->ticks());
    auto* start = object(g, "DailyStartButton")->getComponent<engine::Button>();
    EXPECT_FALSE(g.gc().dailyChallengeCon->isAvailable) << c.stored;
    EXPECT_FALSE(start->interactable);
    g.frames(5 * 60 + 30);  // the next check, five seconds on
    EXPECT_TRUE(g.gc().dailyChallengeCon->isAvailable) << c.stored;
    EXPECT_TRUE(start->interactable) << c.stored;
    EXPECT_EQ(g.prefs().getInt("DailyChAvailable"), 1) << c.stored;
    EXPECT_NE(g.prefs().getString("lastLoginDate"), c.stored);
  }
}

}  // namespace
