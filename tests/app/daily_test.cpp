// The timed daily run: its clock, the rewards of completed tubes, the refill batches, the end of the run
// and its result panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/time.h"
#include "engine/render/assets.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/ui_daily_challenge_complete.h"
#include "game/shell/main_ui.h"
#include "harness.h"
#include "services/scripted_ads.h"

using testing_support::Game;
using testing_support::Lists;

namespace {

// A returning player (best level 9, so the daily entry is open) in a daily run on `level`, the only
// daily level that can be drawn (entry 0 never is).
std::unique_ptr<Game> dailyGame(const std::string& level, uint64_t seed = 7) {
  Lists lists;
  lists.daily = {testing_support::kTutorial0, level};
  auto g = std::make_unique<Game>(lists, seed);
  g->setPlayer(R"("bestLevel": 9, "isTutorial": false, "bestScoreDailyChallenge": 500)");
  g->launch();
  g->gc().switchGameMode(2);
  g->frames(2);
  EXPECT_EQ(g->gc().gameMode, game::GameMode::DailyChallenge);
  return g;
}

game::DailyChallengeController& daily(Game& g) { return *g.gc().dailyChallengeCon; }

// Tube 1's single layer completes tube 0: [c, c, c] + [c].
const char* kOneCompletion = R"({"tubeDatas": [[0, 0, 0], [0], [1, 2, 1, 2], [2, 1, 2, 1]], "empetyTubeCount": 0, "tubeToComplete": 0})";

void completeTubeZero(Game& g) {
  g.tap(1);
  g.tap(0);
  g.settle();
}

std::vector<int> ids(const game::TubeController& t) {
  std::vector<int> out;
  for (const game::ColorData* c : t.tubeData->colorDatas) out.push_back(c->id);
  return out;
}

TEST(DailyClock, MinutesFlooredSecondsRoundedHalfToEven) {
  struct Case {
    float timer;
    const char* text;
  };
  for (const Case c : {Case{150, "02:30"}, Case{89.6f, "01:30"}, Case{90.5f, "01:30"}, Case{91.5f, "01:32"},
                       Case{0.4f, "00:00"}, Case{0, "00:00"}, Case{119.6f, "02:00"}, Case{59.5f, "01:00"}}) {
    float minutes = -1, seconds = -1;
    char text[16];
    game::DailyChallengeController::formatClock(c.timer, minutes, seconds, text);
    EXPECT_STREQ(text, c.text) << c.timer;
    EXPECT_EQ(minutes * 60 + seconds, std::nearbyint(c.timer)) << c.timer;  // never 01:60
  }
}

TEST(DailyRun, TheClockShowsTheStartAndRunsOnTheClampedFrameTime) {
  auto g = dailyGame(kOneCompletion);
  EXPECT_TRUE(daily(*g).isActive);
  EXPECT_TRUE(daily(*g).hud->activeInHierarchy());
  EXPECT_FALSE(g->gc().undoButton->interactable);
  EXPECT_FALSE(g->gc().restartButton->interactable);
  const float before = daily(*g).timer;
  EXPECT_LT(before, 150.0f);  // counting down from the first frame of the run
  EXPECT_GT(before, 149.9f);
  EXPECT_EQ(daily(*g).timerText->text, "02:30");
  g->app().frame(5.0);  // a stall: the game sees the longest frame only
  EXPECT_NEAR(daily(*g).timer, before - static_cast<float>(engine::Time::kMaximumDeltaTime), 1e-4);
}

TEST(DailyRun, InTheBackgroundTheGameStandsStillAndGoesOnWhereItWasOnReturn) {
  // Minimised, or the focus elsewhere: no time comes off the clock, a pour under way waits, the music
  // is held, a tap made meanwhile is not the game's.
  auto g = dailyGame(kOneCompletion);
  g->tap(1);
  g->tap(0);  // the pour begins
  g->frames(10);
  const float timer = daily(*g).timer;
  const engine::Vec3 pouring = g->tube(1).transform().position();
  const int layers = g->layers(0);
  g->app().sound().clear();
  g->app().pause(true);
  g->frames(120);
  g->tap(2);
  EXPECT_FLOAT_EQ(daily(*g).timer, timer);
  EXPECT_EQ(g->tube(1).transform().position().x, pouring.x);
  EXPECT_EQ(g->tube(1).transform().position().y, pouring.y);
  EXPECT_EQ(g->layers(0), layers);
  EXPECT_FALSE(g->tube(0).isCompleted);
  EXPECT_EQ(g->lifted(), nullptr);
  g->app().pause(false);
  g->frames(1);
  EXPECT_NEAR(daily(*g).timer, timer - 1.0f / 60, 1e-4);
  g->settle();
  EXPECT_GT(daily(*g).score, 0) << "the pour went on and completed its tube";
  std::vector<engine::SoundRequest::Kind> holds;
  for (const auto& r : g->app().sound().journal())
    if (r.kind == engine::SoundRequest::Kind::Pause || r.kind == engine::SoundRequest::Kind::Resume) holds.push_back(r.kind);
  EXPECT_EQ(holds, (std::vector<engine::SoundRequest::Kind>{engine::SoundRequest::Kind::Pause, engine::SoundRequest::Kind::Resume}));
}

TEST(DailyRun, TheTimeUpFlowRunsOnceAndShowsTheDailyResult) {
  auto g = dailyGame(kOneCompletion);
  const int bestLevel = g->player().bestLevel;
  daily(*g).timer = 0.04f;  // within three frames of 1/60 s
  g->frames(3);
  auto& result = *g->gc().gameResultCon;
  EXPECT_EQ(result.levelCompleteCount, 1);
  EXPECT_FALSE(daily(*g).isActive);
  EXPECT_EQ(daily(*g).timer, 0);
  EXPECT_EQ(daily(*g).timerText->text, "00:00");
  g->frames(120);
  EXPECT_EQ(result.levelCompleteCount, 1);
  EXPECT_TRUE(result.dailyChallengeCompleteUI->isOpen());
  EXPECT_FALSE(result.levelCompleteUI->isOpen());
  EXPECT_FALSE(result.levelCompleteAllUI->isOpen());
  EXPECT_TRUE(daily(*g).hud->activeInHierarchy());  // the final clock and score stay under the panel
  EXPECT_EQ(g->player().bestLevel, bestLevel);       // a daily run is no step of the main levels
}

// The frames (from now) at which each effect `clip` was asked for, one entry per request.
std::vector<int> effectFrames(Game& g, int frames, const std::string& clip) {
  std::vector<int> at;
  for (int f = 0; f < frames; ++f) {
    g.app().sound().clear();
    g.frames(1);
    for (const auto& r : g.app().sound().journal())
      if (r.kind == engine::SoundRequest::Kind::Effect && r.clip == "sounds/" + clip + ".ogg") at.push_back(f);
  }
  return at;
}

// The last ten seconds: the clock turns red, swells at each tick and ticks once a second; time up has
// its own chime, and the result card with its fanfare comes after it.
TEST(DailyRun, TheLastTenSecondsTickInRedAndTimeUpChimesBeforeTheCard) {
  engine::Color normal;
  {
    auto g = dailyGame(kOneCompletion);
    auto& d = daily(*g);
    normal = d.timerText->color;
    d.timer = 10.5f;
    g->frames(1);
    EXPECT_FALSE(d.clockWarning());
    EXPECT_TRUE(engine::sameColor(d.timerText->color, normal));
    EXPECT_EQ(d.clockChip->transform().localScale().x, 1.0f);

    std::vector<bool> red;
    std::vector<float> scale;
    std::vector<int> ticks;
    for (int f = 0; f < 11 * 60; ++f) {
      g->app().sound().clear();
      g->frames(1);
      for (const auto& r : g->app().sound().journal())
        if (r.clip == "sounds/tick.ogg") ticks.push_back(f);
      if (!d.isActive) break;
      red.push_back(engine::sameColor(d.timerText->color, d.warningColour));
      scale.push_back(d.clockChip->transform().localScale().x);
    }
    ASSERT_FALSE(d.isActive);
    EXPECT_EQ(ticks.size(), 10u) << "one tick for each of 10, 9 ... 1 seconds left";
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 60, 1);
    EXPECT_TRUE(std::all_of(red.begin() + 31, red.end(), [](bool b) { return b; })) << "red from 10 s left";
    EXPECT_FALSE(red.front());
    const auto [lo, hi] = std::minmax_element(scale.begin() + 31, scale.end());
    EXPECT_EQ(*lo, 1.0f);
    EXPECT_NEAR(*hi, game::DailyChallengeController::kPulseScale, 0.01f) << "it swells at each tick";
  }
  {
    // Time up: "timeup" in that frame, "victory" only once the card shows after it.
    auto g2 = dailyGame(kOneCompletion);
    daily(*g2).timer = 0.01f;
    const std::vector<int> timeUp = effectFrames(*g2, 1, "timeup");
    EXPECT_EQ(timeUp, std::vector<int>{0});
    const std::vector<int> victory = effectFrames(*g2, 120, "victory");
    ASSERT_EQ(victory.size(), 1u);
    EXPECT_GE(victory[0] + 1, static_cast<int>(g2->gc().gameResultCon->dailyChallengeCompleteUI->appearDelay * 60));
    EXPECT_GT(g2->gc().gameResultCon->dailyChallengeCompleteUI->appearDelay, 0.5f);
  }
  // Time added back lifts the warning.
  auto g3 = dailyGame(kOneCompletion);
  daily(*g3).timer = 5;
  g3->frames(1);
  ASSERT_TRUE(daily(*g3).clockWarning());
  daily(*g3).timer += 30;
  g3->frames(1);
  EXPECT_FALSE(daily(*g3).clockWarning());
  EXPECT_TRUE(engine::sameColor(daily(*g3).timerText->color, normal));
  EXPECT_EQ(daily(*g3).clockChip->transform().localScale().x, 1.0f);
}

TEST(DailyRun, TheTitleNamesTheRunNotTheBoardNumber) {
  auto g = dailyGame(kOneCompletion);
  EXPECT_EQ(g->gc().levelText->text, "Daily run");
}

TEST(DailyRun, ACompletedTubePaysItsRewardAndLeavesTheBoard) {
  struct Case {
    bool special;
    int32_t score;
    float time;
  };
  for (const Case c : {Case{false, 100, 30}, Case{true, 1000, 0}}) {
    auto g = dailyGame(kOneCompletion);
    game::TubeController& target = g->tube(0);
    // Draw the tube's reward until it is of the kind this case wants (one in seven is special).
    while ((target.extraScore == 1000) != c.special) target.setSpecialTube();
    daily(*g).minSpawnCount = 2;
    const float before = daily(*g).timer;
    const int64_t frame0 = g->world().time().frameCount;
    completeTubeZero(*g);
    const auto frames = static_cast<float>(g->world().time().frameCount - frame0);
    EXPECT_EQ(daily(*g).score, c.score) << c.special;
    EXPECT_NEAR(daily(*g).timer, before - frames / 60 + c.time, 1e-3) << c.special;
    EXPECT_EQ(daily(*g).scoreText->text, std::to_string(c.score));
    for (const game::TubeController* t : g->gc().tubes) EXPECT_FALSE(t->isCompleted);
    EXPECT_EQ(g->gc().completedTube, 0);  // the run counts score, not completions
  }
}

TEST(DailyRun, ABatchSpawnsOnlyWithRoomForTwo) {
  // After the completion 11 tubes are left: room for 1 only, so nothing comes; 10 left: a batch
  // capped at 2.
  struct Case {
    int empties;
    int32_t left;
    int32_t after;
  };
  for (const Case c : {Case{10, 11, 11}, Case{9, 10, 12}}) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      auto g = dailyGame(R"({"tubeDatas": [[0, 0, 0], [0]], "empetyTubeCount": )" + std::to_string(c.empties) + R"(, "tubeToComplete": 0})", seed);
      ASSERT_EQ(g->gc().tubeCount, c.empties + 2);
      g->tap(1);
      g->tap(0);
      g->settle();
      EXPECT_EQ(g->gc().tubeCount, c.after) << c.left << " seed " << seed;
      EXPECT_EQ(static_cast<int32_t>(g->gc().tubes.size()), c.after);
      EXPECT_GE(daily(*g).spawnSpace, 0);
      EXPECT_LT(daily(*g).spawnSpace, daily(*g).maxSpawnCount);
    }
  }
}

TEST(DailyRun, ABatchOfThreeBringsThreeNewColoursFourLayersEachNoneSorted) {
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    auto g = dailyGame(R"({"tubeDatas": [[0, 0, 0], [0], [1, 2, 3, 4], [4, 3, 2, 1]], "empetyTubeCount": 0, "tubeToComplete": 0})", seed);
    daily(*g).minSpawnCount = 3;  // always 3 (the upper bound is exclusive)
    completeTubeZero(*g);
    ASSERT_EQ(g->gc().tubes.size(), 6u) << "seed " << seed;
    std::map<int, int> layers;
    for (std::size_t i = 3; i < 6; ++i) {
      const game::TubeController& t = g->tube(i);
      const std::vector<int> colours = ids(t);
      ASSERT_EQ(colours.size(), 4u);
      EXPECT_EQ(t.numberOfColorsInBottle, 4);
      EXPECT_FALSE(std::all_of(colours.begin(), colours.end(), [&](int id) { return id == colours[0]; })) << "seed " << seed;
      for (int id : colours) layers[id] += 1;
      // Each its own index, counting on from the level's 0-3 though tube 0 has left.
      EXPECT_EQ(t.instanceIndex, static_cast<int32_t>(i) + 1);
    }
    ASSERT_EQ(layers.size(), 3u) << "seed " << seed;
    for (auto [id, n] : layers) {
      EXPECT_EQ(n, 4) << "colour " << id;
      EXPECT_FALSE(id >= 1 && id <= 4) << "colour " << id << " is on the board";
    }
  }
}

TEST(DailyRun, TooFewFreeColoursSpawnNothingAndEveryTubeLeftStandsOnItsOwnSlot) {
  // Colours 1-12 stand on the board and the emptied tube held 0: only 0 and 13 are free for a batch of 3.
  auto g = dailyGame(R"({"tubeDatas": [[0, 0, 0], [0], [1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12]], "empetyTubeCount": 0, "tubeToComplete": 0})");
  daily(*g).minSpawnCount = 3;
  std::vector<engine::Vec3> before;
  for (std::size_t i = 1; i < 5; ++i) before.push_back(g->tube(i).transform().position());
  completeTubeZero(*g);
  EXPECT_EQ(g->gc().tubeCount, 4);
  ASSERT_EQ(g->gc().tubes.size(), 4u);
  // No refill, and still the four left go to their re-laid slots, each to a place of its own.
  g->settle();
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& t = g->tube(i);
    EXPECT_FALSE(t.isMoving) << "tube " << i;
    EXPECT_LT(engine::distance(t.transform().position(), t.posPoint->transform().position()), 1e-3f) << "tube " << i;
    EXPECT_GT(engine::distance(t.transform().position(), before[i]), 0.1f) << "tube " << i << " has left its old place";
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_GT(engine::distance(t.transform().position(), g->tube(j).transform().position()), 0.5f) << i << " on " << j;
  }
}

TEST(DailyResult, OnlyAHigherScoreBecomesTheBestAndIsSavedAtOnce) {
  struct Case {
    int32_t score;
    int32_t best;
    bool marker;
  };
  for (const Case c : {Case{500, 500, false}, Case{700, 700, true}, Case{300, 500, false}}) {
    auto g = dailyGame(kOneCompletion);
    daily(*g).score = c.score;
    daily(*g).timer = 0.01f;
    g->frames(3);
    auto* panel = static_cast<game::UIDailyChallengeComplete*>(g->gc().gameResultCon->dailyChallengeCompleteUI);
    ASSERT_TRUE(panel->isOpen());
    EXPECT_EQ(panel->scoreTxt->text, std::to_string(c.score));
    EXPECT_EQ(panel->bestscoreTxt->text, std::to_string(c.best));
    EXPECT_EQ(panel->iconBestScore->activeSelf(), c.marker) << c.score;
    EXPECT_EQ(g->player().bestScoreDailyChallenge, c.best);
    EXPECT_EQ(daily(*g).hScoreText->text, std::to_string(c.best));  // the strip under the panel agrees
    const bool saved = g->prefs().getString("PlayerData").find("\"bestScoreDailyChallenge\":700") != std::string::npos;
    EXPECT_EQ(saved, c.marker) << c.score;
  }
}

class DailyReplay : public ::testing::Test {
 protected:
  static int count(Game& g, const char* name) {
    int n = 0;
    for (const auto& e : g.app().analytics().events()) n += e.name == name;
    return n;
  }
  // What the scripted network does with the next rewarded advertisement shown.
  static void rewarded(Game& g, services::ScriptedAds::ShowOutcome show) {
    g.app().scriptedAds()->setScript(services::AdFormat::Rewarded, {services::ScriptedAds::LoadOutcome::Fill, show});
  }
};

TEST_F(DailyReplay, AnUnearnedRewardKeepsThePanelAndStillLogsTheReplay) {
  auto g = dailyGame(kOneCompletion);
  rewarded(*g, services::ScriptedAds::ShowOutcome::Close);  // the player leaves the advertisement early
  daily(*g).timer = 0.01f;
  g->frames(30);
  g->prefs().setInt("DailyChAvailable", 1);
  ASSERT_TRUE(g->click("ReplayButton"));
  g->frames(30);
  EXPECT_TRUE(g->gc().gameResultCon->dailyChallengeCompleteUI->isOpen());
  EXPECT_EQ(count(*g, "DailyMode_Restart"), 1);
  EXPECT_EQ(g->prefs().getInt("DailyChAvailable"), 1);
  EXPECT_FALSE(daily(*g).isActive);
}

TEST_F(DailyReplay, AnEarnedRewardStartsAFreshRunAndUsesTheDay) {
  auto g = dailyGame(kOneCompletion);
  rewarded(*g, services::ScriptedAds::ShowOutcome::Reward);
  daily(*g).score = 800;
  daily(*g).timer = 0.01f;
  g->frames(30);
  g->prefs().setInt("DailyChAvailable", 1);
  ASSERT_TRUE(g->click("ReplayButton"));
  g->frames(3);
  EXPECT_EQ(count(*g, "DailyMode_Restart"), 1);
  EXPECT_EQ(g->prefs().getInt("DailyChAvailable"), 0);
  EXPECT_EQ(g->gc().gameMode, game::GameMode::DailyChallenge);
  EXPECT_TRUE(daily(*g).isActive);
  EXPECT_EQ(daily(*g).score, 0);
  EXPECT_FALSE(g->gc().gameResultCon->dailyChallengeCompleteUI->isOpen());
}

TEST_F(DailyReplay, QuitLogsTheSkipAndGoesBackToTheMainLevels) {
  auto g = dailyGame(kOneCompletion);
  daily(*g).timer = 0.01f;
  g->frames(30);
  ASSERT_TRUE(g->click("DailyQuitButton"));
  g->frames(3);
  EXPECT_EQ(count(*g, "DailyMode_Skip"), 1);
  EXPECT_EQ(g->prefs().getInt("GameMode"), 0);
  EXPECT_EQ(g->gc().gameMode, game::GameMode::LuckyChallenge);
  EXPECT_FALSE(daily(*g).hud->activeInHierarchy());
}

}  // namespace

namespace {

TEST(DailyLooks, AGoldenOrRainbowTubeMasksItsLiquidWithItsGlassNotItsGlow) {
  auto g = dailyGame(kOneCompletion);
  game::TubeController& t = g->tube(0);
  int looks = 0;
  for (int i = 0; i < 400 && looks < 2; ++i) {
    t.setSpecialTube();
    for (std::size_t k = 0; k < 2; ++k)
      if (t.borderSprite == t.specialTubeSprites[k]) {
        EXPECT_EQ(t.maskSprite, t.specialTubeMasks[k]);
        EXPECT_EQ(t.fillMask->sprite.texture, engine::Assets::shared().sprite(t.specialTubeMasks[k]).texture);
        ++looks;
      }
  }
  EXPECT_GE(looks, 1);
}

}  // namespace
