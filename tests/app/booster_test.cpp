// The boosters as a player meets them: one-time hints, allowances, the extra-tube limit, the skip,
// the speed-up's level window and the two-hourly refill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "game/board/move_recorder.h"
#include "game/board/tube_pos_ui.h"
#include "game/progress/speed_up_controller.h"
#include "game/progress/ui_guide.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/ads_manager.h"
#include "game/modes/game_result_controller.h"
#include "harness.h"
#include "services/scripted_ads.h"

using testing_support::Game;
using testing_support::Lists;

namespace {

using game::UserData;

// A board with room to pour: two runs of orange over red, and an empty tube.
const char* kRoomy = R"({"tubeDatas": [[0, 1, 1], [0, 1]], "empetyTubeCount": 1, "tubeToComplete": 0})";
// One pour wins it: the single red onto the three.
const char* kOnePour = R"({"tubeDatas": [[0, 0, 0], [0]], "empetyTubeCount": 0, "tubeToComplete": 1})";

// `n` levels of the main list; the first two stay the shipped tutorial boards.
Lists mainLevels(int n, const char* board = kRoomy) {
  // The default list stays at the front and is only topped up, so an `n` no larger than its size
  // returns it unchanged; nothing is ever cut off.
  Lists lists;
  while (static_cast<int>(lists.lucky.size()) < n) lists.lucky.push_back(board);
  return lists;
}

// A returning player with `fields` in the record, launched into a level with the panel shown. The ad
// network fills every rewarded ad and pays its reward, unless `adReady` is false: then none is ever
// ready.
std::unique_ptr<Game> launched(const std::string& fields, const Lists& lists = mainLevels(3), bool adReady = true) {
  // The ad script and the player record are both set before `launch()`, so the game starts with
  // them in place. `fields` holds bare JSON members without braces, and these join the
  // `isTutorial` member. The comma goes in only when there are fields, since a trailing comma
  // would not be valid JSON.
  auto g = std::make_unique<Game>(lists);
  if (!adReady)
    g->app().scriptedAds()->setScript(services::AdFormat::Rewarded, {services::ScriptedAds::LoadOutcome::NoFill, {}});
  g->setPlayer(R"("isTutorial": false)" + (fields.empty() ? "" : ", " + fields));
  g->launch();
  return g;
}

std::vector<std::string> eventNames(Game& g) {
  std::vector<std::string> names;
  for (const auto& e : g.app().analytics().events()) names.emplace_back(e.name);
  return names;
}

// Counts over the whole log since it was last cleared, including what the launch itself logged.
// "Revert" does not match "Revert_ShowReward", because whole names are compared.
int count(Game& g, const std::string& name) {
  const auto names = eventNames(g);
  return static_cast<int>(std::count(names.begin(), names.end(), name));
}

// Looked up through `gc()` at every call, so after a scene reload it gives the new panel. A
// reference kept across a reload would still be to the old one.
game::UIToolZone& zone(Game& g) { return *g.gc().toolZone; }
game::UIGuide& guide(Game& g) { return *zone(g).uiGuide; }

struct Booster {
  const char* button;
  const char* hint;   // as set
  const char* title;  // as shown: the name over what it does
  const char* what;
  // True while the hint is still to be shown; the first press clears it. Tests that want a press
  // to act at once put false in the record.
  bool UserData::*flag;
  int32_t UserData::*allowance;
};

const Booster kBoosters[] = {
    {"SkipButton", "Skip: go on to the next level", "Skip", "Go on to the next level", &UserData::isTutorialSkip,
     &UserData::skipChance},
    {"SpeedUpButton", "Speed up: faster pours for two levels", "Speed up", "Faster pours for two levels",
     &UserData::isTutorialSpeedUp, &UserData::speedChance},
    {"ExtraTubeButton", "Extra tube: one more empty tube", "Extra tube", "One more empty tube",
     &UserData::isTutorialExtraTube, &UserData::extraTubeChance},
    {"UndoButton", "Undo: take back your last pour", "Undo", "Take back your last pour", &UserData::isTutorialUndo,
     &UserData::undoChance},
};

// Runs its body once for each row of `kBoosters`, with a fresh game each time.
class FirstPress : public ::testing::TestWithParam<Booster> {};

TEST_P(FirstPress, ShowsOnlyTheHintAndTheSecondPressActs) {
  const Booster& b = GetParam();
  // Level 1 of the main progression, where the skip button shows too; one speed-up to spend.
  auto g = launched(R"("bestLevel": 1, "speedChance": 1)");
  ASSERT_EQ(g->gc().gameMode, game::GameMode::Default);
  g->tap(0);
  g->tap(1);  // the two reds onto the two: a pour to take back
  g->settle();
  const std::size_t eventsBefore = g->app().analytics().events().size();
  const int tubesBefore = g->gc().tubeCount;
  const int allowance = g->player().*b.allowance;

  ASSERT_TRUE(g->click(b.button));
  g->frames(2);
  EXPECT_TRUE(guide(*g).isOpen());
  EXPECT_EQ(guide(*g).shown, b.hint);
  EXPECT_EQ(guide(*g).title->text, b.title);
  EXPECT_EQ(guide(*g).content->text, b.what);
  EXPECT_FALSE(g->player().*b.flag);
  EXPECT_EQ(g->player().*b.allowance, allowance);
  EXPECT_EQ(g->app().analytics().events().size(), eventsBefore);
  EXPECT_EQ(g->gc().tubeCount, tubesBefore);
  EXPECT_EQ(g->gc().moveRecorder->moveList.size(), 1u);
  EXPECT_EQ(g->player().bestLevel, 1);

  ASSERT_TRUE(g->click("GuideCloseButton"));
  g->frames(30);
  EXPECT_FALSE(guide(*g).isOpen());

  ASSERT_TRUE(g->click(b.button));
  EXPECT_EQ(g->player().*b.allowance, allowance - 1);
  EXPECT_GT(g->app().analytics().events().size(), eventsBefore);
  g->frames(3);
  EXPECT_FALSE(guide(*g).isOpen());
}

// The button name becomes the test's suffix. GoogleTest accepts letters, digits and underscores
// there, so the names in the table must keep to those.
INSTANTIATE_TEST_SUITE_P(Boosters, FirstPress, ::testing::ValuesIn(kBoosters),
                         [](const auto& info) { return std::string(info.param.button); });

// The hint card goes away at a tap anywhere, which does nothing else, and never outlives a won level.
TEST(Boosters, TheHintCardClosesOnATapAnywhereAndWhenTheLevelIsWon) {
  auto g = launched(R"("bestLevel": 1)");
  ASSERT_TRUE(g->click("UndoButton"));
  g->frames(20);
  ASSERT_TRUE(guide(*g).isOpen());
  g->tap(0);  // over a tube, far from the card
  EXPECT_EQ(g->lifted(), nullptr) << "the tap only put the card away";
  g->frames(30);
  EXPECT_FALSE(guide(*g).isOpen());
  g->tap(0);
  EXPECT_EQ(g->lifted(), &g->tube(0)) << "and the next tap plays";

  ASSERT_TRUE(g->click("ExtraTubeButton"));
  ASSERT_TRUE(guide(*g).isOpen());
  g->gc().gameResultCon->levelComplete();
  g->frames(30);
  EXPECT_FALSE(guide(*g).isOpen());
}

TEST(Boosters, CountsShowTheAllowancesAndAUsedUpOneShowsTheAdBadge) {
  // Two allowances above zero and two at zero, so both looks of the panel are checked in one
  // launch.
  auto g = launched(R"("bestLevel": 1, "undoChance": 2, "extraTubeChance": 0, "skipChance": 1, "speedChance": 0)");
  game::UIToolZone& z = zone(*g);
  EXPECT_EQ(z.undoCountText->text, "2");
  EXPECT_EQ(z.skipCountText->text, "1");
  // A used-up allowance is shown as an empty text, not as "0"; the ad badge takes its place.
  EXPECT_EQ(z.extraTubeCountText->text, "");
  EXPECT_EQ(z.speedUpCountText->text, "");
  EXPECT_FALSE(z.undoByAds->gameObject().activeInHierarchy());
  EXPECT_FALSE(z.skipByAds->gameObject().activeInHierarchy());
  EXPECT_TRUE(z.extraTubeByAds->gameObject().activeInHierarchy());
  EXPECT_TRUE(z.speedUpByAds->gameObject().activeInHierarchy());
}

TEST(Boosters, WithNoAdReadyAUsedUpBoosterDoesNothing) {
  // Both hint flags are off, so the presses reach the path that asks for an ad instead of stopping
  // at the hint.
  auto g = launched(R"("bestLevel": 3, "isTutorialSpeedUp": false, "isTutorialUndo": false, "undoChance": 0)",
                    mainLevels(3), /*adReady=*/false);
  // The record does not name `speedChance`, so this confirms that its default is 0 and the press
  // really has nothing to spend.
  ASSERT_EQ(g->player().speedChance, 0);
  const std::size_t eventsBefore = g->app().analytics().events().size();
  ASSERT_TRUE(g->click("SpeedUpButton"));
  ASSERT_TRUE(g->click("UndoButton"));
  // Three frames are enough for a reward to arrive when an ad is ready, as the tests below show,
  // so finding nothing after them means that none was granted.
  g->frames(3);
  EXPECT_EQ(g->player().speedChance, 0);
  EXPECT_EQ(g->player().undoChance, 0);
  EXPECT_FALSE(g->gc().speedUpCon->isActive);
  EXPECT_EQ(g->app().analytics().events().size(), eventsBefore);
  EXPECT_TRUE(zone(*g).speedUpByAds->gameObject().activeInHierarchy());
}

TEST(Boosters, ANewPlayersSpeedUpShowsTheHintThenEarnsOneByAnAdAndTheThirdPressRunsIt) {
  auto g = launched(R"("bestLevel": 3)");
  game::UIToolZone& z = zone(*g);
  ASSERT_EQ(g->player().speedChance, 0);
  ASSERT_TRUE(g->click("SpeedUpButton"));
  EXPECT_EQ(guide(*g).shown, game::booster(game::BoosterId::SpeedUp).hint);
  ASSERT_TRUE(g->click("SpeedUpButton"));
  EXPECT_EQ(g->player().speedChance, 0);  // nothing before the reward
  g->frames(3);
  EXPECT_EQ(g->player().speedChance, 1);
  EXPECT_EQ(z.speedUpCountText->text, "1");
  EXPECT_FALSE(z.speedUpByAds->gameObject().activeInHierarchy());
  EXPECT_EQ(count(*g, "Speedup_ShowReward"), 1);
  EXPECT_FALSE(g->gc().speedUpCon->isActive);  // the reward is not a use
  ASSERT_TRUE(g->click("SpeedUpButton"));
  EXPECT_TRUE(g->gc().speedUpCon->isActive);
  EXPECT_EQ(z.speedUpCountText->text, "");
  EXPECT_TRUE(z.speedUpByAds->gameObject().activeInHierarchy());
}

// A button, the allowance its ad pays into, and the event expected with the reward.
struct RewardCase {
  const char* button;
  int32_t UserData::*allowance;
  const char* event;  // logged with the reward, or null
};

class WatchedAd : public ::testing::TestWithParam<RewardCase> {};

TEST_P(WatchedAd, AddsOneToAUsedUpAllowanceWithoutUsingIt) {
  const RewardCase& c = GetParam();
  auto g = launched(R"("bestLevel": 1, "isTutorialSkip": false, "isTutorialSpeedUp": false, "isTutorialExtraTube": false,
                       "isTutorialUndo": false, "skipChance": 0, "extraTubeChance": 0, "undoChance": 0)");
  // A pour is made first, so that an undo wrongly run by the reward would shrink the move list
  // from 1 to 0 and be seen below.
  g->tap(0);
  g->tap(1);
  g->settle();
  const int tubes = g->gc().tubeCount;
  ASSERT_TRUE(g->click(c.button));
  g->frames(3);
  // The allowance rises from 0 to 1, while tube count, move list, best level and speed-up all stay
  // put: the reward only adds a use, and the player has to press again to have it.
  EXPECT_EQ(g->player().*c.allowance, 1);
  EXPECT_EQ(g->gc().tubeCount, tubes);
  EXPECT_EQ(g->gc().moveRecorder->moveList.size(), 1u);
  EXPECT_EQ(g->player().bestLevel, 1);
  EXPECT_FALSE(g->gc().speedUpCon->isActive);
  // Both event names are checked in every case. For the undo button "Revert" must occur once and
  // "Speedup_ShowReward" not at all; a case whose event is null expects zero of each.
  for (const char* e : {"Speedup_ShowReward", "Revert"}) EXPECT_EQ(count(*g, e), c.event && std::string(c.event) == e ? 1 : 0) << e;
  game::UIToolZone& z = zone(*g);
  // Each badge sits directly under its button, so the parent's name tells which booster it belongs
  // to. The pressed one now has an allowance of 1 and hides its badge; the other three are still
  // at 0 and show theirs.
  for (engine::Image* badge : {z.skipByAds, z.speedUpByAds, z.extraTubeByAds, z.undoByAds})
    EXPECT_EQ(badge->gameObject().activeInHierarchy(), badge->gameObject().parent()->name() != c.button)
        << badge->gameObject().name();

  // An ad left before its end pays nothing.
  g->app().scriptedAds()->setScript(services::AdFormat::Rewarded, {services::ScriptedAds::LoadOutcome::Fill, services::ScriptedAds::ShowOutcome::Close});
  // Back to 0, so that the next press asks for an ad again instead of spending the use just
  // earned.
  g->player().*c.allowance = 0;
  g->frames(3);
  // An ad must be ready here. Otherwise the zero at the end could come from an ad that never
  // played instead of one closed early.
  ASSERT_EQ(game::AdsManager::instance->slotState(services::AdFormat::Rewarded), services::AdSlotState::Held);
  ASSERT_TRUE(g->click(c.button));
  g->frames(3);
  EXPECT_EQ(g->player().*c.allowance, 0);
}

INSTANTIATE_TEST_SUITE_P(Boosters, WatchedAd,
                         ::testing::Values(RewardCase{"SkipButton", &UserData::skipChance, nullptr},
                                           RewardCase{"SpeedUpButton", &UserData::speedChance, "Speedup_ShowReward"},
                                           RewardCase{"ExtraTubeButton", &UserData::extraTubeChance, nullptr},
                                           RewardCase{"UndoButton", &UserData::undoChance, "Revert"}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(Boosters, ARewardEarnedWhileTheSceneReloadsIsGrantedAndShownOnTheNewPanel) {
  auto g = launched(R"("bestLevel": 3, "isTutorialSpeedUp": false)");
  ASSERT_TRUE(g->click("SpeedUpButton"));
  // The reload is asked for between the press and the reward, so the grant has to reach the player
  // record without relying on the panel that started the ad.
  g->gc().ReloadScene();  // the panel that asked goes with this frame
  g->frames(3);
  EXPECT_EQ(g->player().speedChance, 1);
  EXPECT_EQ(count(*g, "Speedup_ShowReward"), 1);
  // Forty frames let the new scene come up; `zone` then finds its panel, which must show the count
  // granted meanwhile.
  g->frames(40);
  EXPECT_EQ(zone(*g).speedUpCountText->text, "1");
}

TEST(Boosters, UndoWithNothingToTakeBackSpendsNothingButStillLogs) {
  auto g = launched(R"("bestLevel": 3, "isTutorialUndo": false)");
  ASSERT_TRUE(g->click("UndoButton"));
  // The level has just begun and the move list is empty, so the allowance stays at its default 3.
  // The event still logged by the press is "Revert_ShowReward", although no ad was played;
  // "Revert" is the one that comes with an ad's reward.
  EXPECT_EQ(g->player().undoChance, 3);
  EXPECT_EQ(count(*g, "Revert_ShowReward"), 1);
}

// `left` is the allowance after five tubes, so 7 leaves 2 and 5 leaves 0. The last two fields say
// how the button must then look.
struct ExtraTubeCase {
  const char* name;
  int allowance;
  int left;
  // With uses left at the limit the button is off, as they cannot be spent on this board. With
  // none left it stays on, because a press can still earn one from an ad.
  bool interactable;
  bool adBadge;
};

class FiveExtraTubes : public ::testing::TestWithParam<ExtraTubeCase> {};

TEST_P(FiveExtraTubes, FillTheLimitThenTheButtonIsDisabledOrOffersAnAd) {
  const ExtraTubeCase& c = GetParam();
  auto g = launched(R"("bestLevel": 3, "isTutorialExtraTube": false, "extraTubeChance": )" + std::to_string(c.allowance));
  const int before = g->gc().tubeCount;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(g->click("ExtraTubeButton")) << i;
    g->frames(2);
  }
  EXPECT_EQ(g->gc().tubeCount, before + 5);
  EXPECT_EQ(g->gc().extraTubeCount, 5);
  // The preference key ends in the level number, so the count is kept for level 3. The fallback of
  // -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(g->prefs().getInt("ExtraTubeCount3", -1), 5);
  EXPECT_EQ(count(*g, "AddExtraTube"), 5);
  EXPECT_EQ(g->player().extraTubeChance, c.left);
  game::UIToolZone& z = zone(*g);
  EXPECT_EQ(z.extraTubeButton->interactable, c.interactable);
  EXPECT_EQ(z.extraTubeByAds->gameObject().activeInHierarchy(), c.adBadge);

  // The ad lifts the allowance to 1, and with the limit already reached that turns the button off,
  // as in the other case. Setting the allowance back to 0 afterwards makes it equal `c.left` again
  // for the checks that follow.
  if (c.adBadge) {  // an ad's allowance cannot be used on this board
    ASSERT_TRUE(g->click("ExtraTubeButton"));
    g->frames(3);
    EXPECT_EQ(g->player().extraTubeChance, 1);
    EXPECT_FALSE(z.extraTubeButton->interactable);
    g->player().extraTubeChance = 0;
  }

  // A sixth is refused: nothing spent, nothing logged, no tube.
  g->gc().AddExtraTubeAddExtraTube();
  // The call went straight to the controller, past the button, so the limit has to hold there too
  // and not only in the panel.
  g->frames(2);
  EXPECT_EQ(g->gc().tubeCount, before + 5);
  EXPECT_EQ(g->player().extraTubeChance, c.left);
  EXPECT_EQ(count(*g, "AddExtraTube"), 5);

  // The re-laid board: every tube reaches its own slot, none on another's.
  g->settle();
  // Each tube is compared with all those before it, which covers every pair once. Two tubes clash
  // only when both x and y lie within 0.01, since tubes in one row share their y.
  std::vector<engine::Vec3> places;
  for (auto* t : g->gc().tubes) {
    EXPECT_NEAR(t->transform().position().x, t->originalPos.x, 1e-3f);
    EXPECT_NEAR(t->transform().position().y, t->originalPos.y, 1e-3f);
    for (const auto& p : places) EXPECT_FALSE(std::abs(p.x - t->originalPos.x) < 0.01f && std::abs(p.y - t->originalPos.y) < 0.01f);
    places.push_back(t->originalPos);
  }
}

INSTANTIATE_TEST_SUITE_P(Boosters, FiveExtraTubes,
                         ::testing::Values(ExtraTubeCase{"AllowancesLeft", 7, 2, false, false},
                                           ExtraTubeCase{"NoneLeft", 5, 0, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Boosters, AFullBoardTakesNoMoreTubes) {
  // Sixteen tubes take two more (three rows of six); then the button goes off, also after a restart,
  // and nothing more is spent or added, though presses come two in one frame.
  std::string tubes;
  for (int i = 0; i < 15; ++i) tubes += (i ? ", [" : "[") + std::to_string(i % 14) + "]";
  const std::string board = R"({"tubeDatas": [)" + tubes + R"(], "empetyTubeCount": 1, "tubeToComplete": 0})";
  auto g = launched(R"("bestLevel": 3, "isTutorialExtraTube": false, "extraTubeChance": 5)", mainLevels(4, board.c_str()));
  g->prefs().setInt("ChallengeLevel3", 3);
  g->gc().ReloadScene();
  g->frames(40);
  ASSERT_EQ(g->gc().tubeCount, 16);
  ASSERT_TRUE(g->click("ExtraTubeButton"));
  ASSERT_TRUE(g->click("ExtraTubeButton"));
  EXPECT_FALSE(g->click("ExtraTubeButton"));
  g->gc().AddExtraTubeAddExtraTube();
  g->frames(2);
  EXPECT_EQ(g->gc().tubeCount, game::TubePosUI::kMostTubes);
  EXPECT_EQ(g->gc().extraTubeCount, 2);
  EXPECT_EQ(g->player().extraTubeChance, 3);
  EXPECT_EQ(count(*g, "AddExtraTube"), 2);
  EXPECT_FALSE(zone(*g).extraTubeButton->interactable);

  ASSERT_TRUE(g->click("RestartButton"));
  g->frames(40);
  EXPECT_EQ(g->gc().tubeCount, game::TubePosUI::kMostTubes);
  EXPECT_FALSE(zone(*g).extraTubeButton->interactable);
  g->player().extraTubeChance = 0;  // with no allowance no ad is offered either, and no badge says so
  zone(*g).RefreshUI();
  EXPECT_FALSE(zone(*g).extraTubeButton->interactable);
  EXPECT_FALSE(zone(*g).extraTubeByAds->gameObject().activeInHierarchy());
  EXPECT_EQ(zone(*g).extraTubeCountText->text, "");
  EXPECT_FALSE(zone(*g).extraTubeCountBadge->gameObject().activeInHierarchy());  // no empty disc either
}

TEST(Boosters, TwoTubesAddedInOneFrameGetIndexesAndSlotsOfTheirOwnAndUndoFindsThem) {
  // Four tubes, and two presses before the first new tube has joined the board.
  const char* four = R"({"tubeDatas": [[0, 1, 1], [0, 1], [1, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})";
  auto g = launched(R"("bestLevel": 3, "isTutorialExtraTube": false)", mainLevels(4, four));
  g->prefs().setInt("ChallengeLevel3", 3);
  g->gc().ReloadScene();
  g->frames(40);
  ASSERT_EQ(g->gc().tubeCount, 4);
  ASSERT_TRUE(g->click("ExtraTubeButton"));
  ASSERT_TRUE(g->click("ExtraTubeButton"));
  g->settle();
  ASSERT_EQ(g->gc().tubeCount, 6);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(g->tube(i).instanceIndex, static_cast<int32_t>(i));
  // Six tubes take four columns: a row of four and one of two.
  std::map<int, int> rows;
  for (auto* t : g->gc().tubes) rows[static_cast<int>(std::lround(t->posPoint->transform().position().y * 100))] += 1;
  std::vector<int> lengths;
  for (auto [y, n] : rows) lengths.push_back(n);
  std::sort(lengths.begin(), lengths.end());
  EXPECT_EQ(lengths, (std::vector<int>{2, 4}));

  // Two oranges into the second new tube, taken back: they return from there and nowhere else.
  g->tap(0);
  g->tap(5);
  g->settle();
  ASSERT_EQ(g->layers(5), 2);
  g->gc().moveRecorder->Undo();
  EXPECT_EQ(g->layers(0), 3);
  EXPECT_EQ(g->layers(4), 0);
  EXPECT_EQ(g->layers(5), 0);
}

TEST(Boosters, ExtraTubesComeBackAfterARestartAndAreDroppedAfterAWin) {
  auto g = launched(R"("bestLevel": 3, "isTutorialExtraTube": false)", mainLevels(5, kOnePour));
  g->prefs().setInt("ChallengeLevel3", 3);
  g->gc().ReloadScene();
  g->frames(40);
  // The tube count of the bare board, to which the extra tubes are added and to which the next
  // level must return.
  const int plain = g->gc().tubeCount;
  ASSERT_TRUE(g->click("ExtraTubeButton"));
  ASSERT_TRUE(g->click("ExtraTubeButton"));
  g->frames(2);
  ASSERT_EQ(g->gc().tubeCount, plain + 2);

  ASSERT_TRUE(g->click("RestartButton"));
  g->frames(40);
  EXPECT_EQ(g->gc().tubeCount, plain + 2);
  EXPECT_EQ(g->gc().extraTubeCount, 2);

  // The single red in tube 1 is poured onto the three in tube 0. That makes four of one colour,
  // which completes the one tube this board asks for.
  g->tap(1);
  g->tap(0);
  g->settle();
  ASSERT_EQ(g->gc().completedTube, 1);
  // The stored count is already 0 once the level is won, before "Next" is pressed. The fallback is
  // -1, so a 0 here was really written.
  EXPECT_EQ(g->prefs().getInt("ExtraTubeCount3", -1), 0);
  ASSERT_TRUE(g->click("NextButton"));
  g->frames(40);
  EXPECT_EQ(g->gc().level, 4);
  EXPECT_EQ(g->gc().tubeCount, plain);
  EXPECT_EQ(g->gc().extraTubeCount, 0);
}

TEST(Boosters, SkippingLevelOneMakesTwoTheBestAndLogsRestartThenSkip) {
  auto g = launched(R"("bestLevel": 1, "isTutorialSkip": false)");
  ASSERT_EQ(g->gc().level, 1);
  g->app().analytics().clear();
  ASSERT_TRUE(g->click("SkipButton"));
  EXPECT_EQ(g->player().bestLevel, 2);
  EXPECT_EQ(g->player().skipChance, 2);
  const auto& events = g->app().analytics().events();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].name, "Level_Restart");
  EXPECT_EQ(events[1].name, "Level_Skip");
  EXPECT_EQ(events[2].name, "SkipLevel_ShowReward");
  ASSERT_EQ(events[1].params.size(), 2u);
  EXPECT_EQ(std::get<int64_t>(events[1].params[0].value), 1);
  EXPECT_EQ(events[1].params[1].name, "GameMode");
  EXPECT_EQ(std::get<std::string>(events[1].params[1].value), "Default");
  // The reload plays the main levels (the mystery list from level 2 on) at the new best level.
  g->frames(40);
  EXPECT_EQ(g->gc().gameMode, game::GameMode::LuckyChallenge);
  EXPECT_EQ(g->gc().level, 2);
}

TEST(Boosters, SkipShowsWhereverTheMainLevelsArePlayed) {
  // The main progression: the levels after the tutorial and, from best level 2 on, the mystery list at
  // the best level. Fever, daily and a mystery card chosen from its board have no skip.
  struct Case {
    const char* name;
    const char* fields;
    int storedMode;
    game::GameMode mode;
    bool skip;
  };
  const Case cases[] = {
      {"first level after the tutorial", R"("bestLevel": 0)", 0, game::GameMode::Default, true},
      {"main levels from level 2", R"("bestLevel": 3)", 0, game::GameMode::LuckyChallenge, true},
      {"a mystery card chosen from its board", R"("bestLevel": 3)", 3, game::GameMode::LuckyChallenge, false},
      {"fever", R"("bestLevel": 3)", 1, game::GameMode::Challenge, false},
      {"daily", R"("bestLevel": 3)", 2, game::GameMode::DailyChallenge, false},
  };
  for (const Case& c : cases) {
    auto g = launched(c.fields, mainLevels(6));
    g->gc().switchGameMode(c.storedMode);
    g->frames(40);
    ASSERT_EQ(g->gc().gameMode, c.mode) << c.name;
    const engine::GameObject& skip = *g->gc().skipButton;
    EXPECT_EQ(skip.activeInHierarchy(), c.skip) << c.name;
    // The skip it shows works: the next main level follows.
    if (c.skip && c.mode == game::GameMode::LuckyChallenge) {
      g->player().isTutorialSkip = false;
      ASSERT_TRUE(g->click("SkipButton")) << c.name;
      g->frames(40);
      EXPECT_EQ(g->gc().level, 4) << c.name;
    }
  }
}

TEST(SpeedUp, StartedAtBestLevelFourRunsThroughFiveAndEndsAtSixAlsoAcrossARelaunch) {
  auto g = launched(R"("bestLevel": 4, "isTutorialSpeedUp": false, "speedChance": 1)", mainLevels(8));
  const float rotate = g->tube(0).timeToRotate, move = g->tube(0).moveSpeed;
  ASSERT_TRUE(g->click("SpeedUpButton"));
  game::SpeedUpController& s = *g->gc().speedUpCon;
  EXPECT_TRUE(s.isActive);
  EXPECT_TRUE(g->player().isSpeedingUp);
  EXPECT_EQ(g->player().maxAvailableLevelSpeedingUp, 5);
  EXPECT_EQ(g->player().speedChance, 0);
  EXPECT_EQ(count(*g, "SpeedUp"), 1);
  EXPECT_FALSE(zone(*g).speedUpButton->interactable);
  EXPECT_TRUE(zone(*g).speedUpByAds->gameObject().activeInHierarchy());
  EXPECT_TRUE(s.runningMark->activeInHierarchy());
  EXPECT_FLOAT_EQ(g->tube(0).timeToRotate, rotate / 2);
  EXPECT_FLOAT_EQ(g->tube(0).moveSpeed, move * 2);

  // Killed and started again, at best level 5: resumed at the next level start, same end.
  g->player().bestLevel = 5;
  g->frames(2);
  EXPECT_TRUE(g->gc().speedUpCon->isActive);
  g->app().relaunch();
  g->frames(40);
  EXPECT_EQ(g->player().bestLevel, 5);  // progress is on disk at once, as the speed-up was
  g->player().bestLevel = 5;
  g->gc().ReloadScene();
  g->frames(40);
  EXPECT_TRUE(g->gc().speedUpCon->isActive);
  EXPECT_EQ(g->player().maxAvailableLevelSpeedingUp, 5);
  EXPECT_FLOAT_EQ(g->tube(0).timeToRotate, rotate / 2);
  EXPECT_FALSE(zone(*g).speedUpButton->interactable);

  g->player().bestLevel = 6;
  g->frames(1);
  EXPECT_FALSE(g->gc().speedUpCon->isActive);
  EXPECT_FALSE(g->player().isSpeedingUp);
  EXPECT_TRUE(zone(*g).speedUpButton->interactable);
  EXPECT_FALSE(g->gc().speedUpCon->runningMark->activeInHierarchy());
  EXPECT_FLOAT_EQ(g->tube(0).timeToRotate, rotate);
  EXPECT_FLOAT_EQ(g->tube(0).moveSpeed, move);
  g->app().relaunch();
  g->frames(40);
  EXPECT_FALSE(g->player().isSpeedingUp);  // the end was saved at once
}

TEST(SpeedUp, ASecondStartSpendsTheAllowanceButSpeedsNothingTwice) {
  // The window opens at best level 3 and so ends at 4. Two uses are given so that the second start
  // has one to spend.
  auto g = launched(R"("bestLevel": 3, "isTutorialSpeedUp": false, "speedChance": 2)");
  const float rotate = g->tube(0).timeToRotate;
  ASSERT_TRUE(g->click("SpeedUpButton"));
  g->player().bestLevel = 4;
  zone(*g).SpeedUpButtonClick();  // the button is disabled while it runs; the handler still spends
  EXPECT_EQ(g->player().speedChance, 0);
  EXPECT_EQ(count(*g, "SpeedUp"), 2);
  // Still half and not a quarter, and the end stays at 4, though a fresh start at best level 4
  // would have given 5.
  EXPECT_FLOAT_EQ(g->tube(0).timeToRotate, rotate / 2);
  EXPECT_EQ(g->player().maxAvailableLevelSpeedingUp, 4);
}

TEST(SpeedUp, ATubeAddedWhileItRunsKeepsTheNormalSpeedAndStaysNormalAfterwards) {
  auto g = launched(R"("bestLevel": 3, "isTutorialSpeedUp": false, "isTutorialExtraTube": false, "speedChance": 1)");
  const float rotate = g->tube(0).timeToRotate, move = g->tube(0).moveSpeed;
  ASSERT_TRUE(g->click("SpeedUpButton"));
  ASSERT_TRUE(g->click("ExtraTubeButton"));
  g->frames(2);
  // A new tube goes to the back of the list, so this is the one just added.
  game::TubeController& added = *g->gc().tubes.back();
  EXPECT_FLOAT_EQ(added.timeToRotate, rotate);
  g->player().bestLevel = 5;
  g->frames(1);
  ASSERT_FALSE(g->gc().speedUpCon->isActive);
  // The end of the speed-up must restore only the tubes it changed. Undoing it on this one as well
  // would double its turning time and halve its speed.
  EXPECT_FLOAT_EQ(added.timeToRotate, rotate);
  EXPECT_FLOAT_EQ(added.moveSpeed, move);
  EXPECT_FLOAT_EQ(g->tube(0).timeToRotate, rotate);
}

TEST(Refill, TheFirstCheckAfterALaunchFillsEveryAllowanceToItsMaximum) {
  auto g = launched(R"("bestLevel": 3, "undoChance": 0, "extraTubeChance": 5, "skipChance": 1, "speedChance": 2, "hintChance": 0)");
  g->world().clock().setLocalNowTicks(engine::DateTime(2026, 6, 1, 12, 0, 0).ticks());
  // About five seconds into the level (the launch ran 40 frames of it).
  g->frames(4 * 60);
  EXPECT_EQ(g->player().undoChance, 0);
  g->frames(70);
  EXPECT_EQ(g->player().undoChance, 3);
  EXPECT_EQ(g->player().extraTubeChance, 3);  // raised above the maximum by ads, back down
  EXPECT_EQ(g->player().skipChance, 3);
  EXPECT_EQ(g->player().speedChance, 0);
  EXPECT_EQ(g->player().allowance(game::booster(game::BoosterId::Hint)), 3);  // the hint with the others
  EXPECT_EQ(g->player().LastTimeResetToolChance().date(), engine::DateTime(2026, 6, 1).date());

  // Then every two hours: not at 1:59, at 2:00.
  g->player().undoChance = 5;
  g->world().clock().setLocalNowTicks(engine::DateTime(2026, 6, 1, 13, 59, 0).ticks());
  g->frames(6 * 60);
  EXPECT_EQ(g->player().undoChance, 5);
  g->world().clock().setLocalNowTicks(engine::DateTime(2026, 6, 1, 14, 0, 30).ticks());
  g->frames(6 * 60);
  EXPECT_EQ(g->player().undoChance, 3);
}

}  // namespace
