// The house ad network in the running game: load times and fill, the banner strip, the full-screen
// cards with their delays and countdown, the pause under them, and the presses they take.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/ads_manager.h"
#include "harness.h"
#include "services/house_ads.h"

using services::AdFormat;
using services::AdSlotState;
using testing_support::Game;
using testing_support::Lists;

namespace {

std::string settings(double fillRate) {
  return R"({"provider": "house",
             "adUnits": {"banner": "b", "interstitial": "i", "rewarded": "r", "appOpen": "a"},
             "house": {"fillRate": )" +
         std::to_string(fillRate) + R"(, "loadSeconds": [0.5, 0.5], "interstitialCloseAfter": 3,
                       "rewardedSeconds": 5, "currency": "EUR", "precision": "Estimated",
                       "paidMicros": {"banner": 1200, "interstitial": 9000, "rewarded": 15000, "appOpen": 6000}}})";
}

// A fever board (no tutorial, no covers) under the house network, every ad loaded.
std::unique_ptr<Game> houseGame(double fillRate = 1) {
  Lists lists;
  lists.challenge = {R"({"tubeDatas": [[0, 1], [1, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})"};
  lists.adSettings = settings(fillRate);
  auto g = std::make_unique<Game>(lists, 7, "house");
  g->setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g->launch();
  g->gc().switchGameMode(1);
  g->frames(40);  // start-up 0.25 s, loads 0.5 s
  return g;
}

game::AdsManager& ads() { return *game::AdsManager::instance; }

engine::GameObject* named(Game& g, const std::string& name) {
  for (auto& o : g.world().objects())
    if (o->name() == name && !o->destroyPending()) return o.get();
  return nullptr;
}
bool shown(Game& g, const std::string& name) {
  engine::GameObject* o = named(g, name);
  return o && o->activeInHierarchy();
}
// A real press and release at the middle of a UI object, through the pointer routing.
void press(Game& g, const std::string& name) {
  auto* rt = named(g, name)->getComponent<engine::RectTransform>();
  const engine::Rect r = rt->canvasRect();
  const engine::Vec2 p = rt->canvas()->canvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
  g.world().input().queuePointer({engine::PointerEvent::Type::Down, p, 0});
  g.world().input().queuePointer({engine::PointerEvent::Type::Up, p, 0});
  g.frames(1);
}
int eventsNamed(Game& g, const std::string& name) {
  int n = 0;
  for (const auto& e : g.app().analytics().events()) n += e.name == name;
  return n;
}
const services::AdShowRecord& lastShow(Game& g) {
  return dynamic_cast<services::AdsSdkBase&>(g.app().ads()).shows().back();
}

TEST(HouseAds, LoadsAnswerAfterTheirTimeFillAtTheSettingsRateAndTheBannerShowsWithItsImpression) {
  struct Row {
    double fillRate;
    AdSlotState state;
    bool banner;
  };
  for (Row r : {Row{1, AdSlotState::Held, true}, Row{0, AdSlotState::Empty, false}}) {
    SCOPED_TRACE(r.fillRate);
    Lists lists;
    lists.adSettings = settings(r.fillRate);
    Game g(lists, 7, "house");
    g.app().launch();
    g.frames(30);  // 0.5 s: started (0.25 s), loads asked for, not yet answered
    EXPECT_EQ(ads().slotState(AdFormat::Interstitial), AdSlotState::Loading);
    EXPECT_FALSE(shown(g, "AdBanner"));
    g.frames(30);
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
      EXPECT_EQ(ads().slotState(f), r.state) << services::adFormatName(f);
    EXPECT_EQ(shown(g, "AdBanner"), r.banner);
    EXPECT_EQ(eventsNamed(g, "Ad_Impression_Banner"), r.banner ? 1 : 0);
    EXPECT_EQ(eventsNamed(g, "Revenue_Banner"), r.banner ? 1 : 0);
  }
}

TEST(HouseAds, AnInterstitialPausesTheGameTakesEveryPressAndClosesOnlyAfterItsDelay) {
  auto g = houseGame();
  ads().ShowInterstitialAd();
  g->frames(1);
  EXPECT_TRUE(shown(*g, "AdFullScreen"));
  EXPECT_EQ(g->world().time().timeScale, 0);
  g->tap(0);  // the board is under the card: nothing is lifted, by pointer or key
  g->key("1");
  EXPECT_EQ(g->gc().firstBottle, nullptr);
  g->frames(170);  // 2.9 s
  EXPECT_FALSE(shown(*g, "AdCloseButton"));
  g->frames(10);
  ASSERT_TRUE(shown(*g, "AdCloseButton"));
  press(*g, "AdCloseButton");
  g->frames(1);
  EXPECT_FALSE(shown(*g, "AdFullScreen"));
  EXPECT_EQ(g->world().time().timeScale, 1);
  EXPECT_EQ(lastShow(*g).outcome, "close");
  EXPECT_EQ(eventsNamed(*g, "Ad_Impression_Intertisial"), 1);
  EXPECT_EQ(eventsNamed(*g, "Revenue_Intertisial"), 1);
  EXPECT_EQ(ads().slotState(AdFormat::Interstitial), AdSlotState::Loading);  // the next one
  g->tap(0);
  EXPECT_EQ(g->gc().firstBottle, &g->tube(0));
}

TEST(HouseAds, ARewardedCardEarnsOnlyWhenItsCountdownRunsOut) {
  struct Row {
    const char* name;
    int framesWatched;
    int rewards;
    const char* outcome;
  };
  for (Row r : {Row{"closed after two seconds", 120, 0, "close"}, Row{"watched to the end", 310, 1, "reward"}}) {
    SCOPED_TRACE(r.name);
    auto g = houseGame();
    int rewards = 0;
    ads().ShowRewardedVideo([&](bool ok) { rewards += ok; });
    g->frames(r.framesWatched);
    EXPECT_EQ(rewards, r.rewards);  // heard while the card still shows
    EXPECT_TRUE(shown(*g, "AdCloseButton"));
    press(*g, r.rewards ? "AdActionButton" : "AdCloseButton");
    g->frames(3);
    EXPECT_EQ(rewards, r.rewards);
    EXPECT_FALSE(shown(*g, "AdFullScreen"));
    EXPECT_EQ(lastShow(*g).outcome, r.outcome);
  }
}

TEST(HouseAds, TheAppOpenSplashGreetsAReturnOnceAndContinues) {
  auto g = houseGame();
  g->app().pause(true);
  g->app().pause(false);
  g->frames(2);
  ASSERT_TRUE(shown(*g, "AdFullScreen"));
  EXPECT_EQ(named(*g, "AdHeader")->getComponent<engine::Text>()->text, "Welcome back!");
  EXPECT_TRUE(g->click("AdActionButton"));  // "Continue"
  g->frames(2);
  EXPECT_FALSE(shown(*g, "AdFullScreen"));
  g->app().pause(true);
  g->app().pause(false);
  g->frames(2);
  EXPECT_FALSE(shown(*g, "AdFullScreen"));  // one app-open ad a run
}

TEST(HouseAds, ABannerPressIsAClickAndBringsTheNextPromotion) {
  auto g = houseGame();
  const std::string before = named(*g, "AdBannerTitle")->getComponent<engine::Text>()->text;
  press(*g, "AdBanner");
  g->frames(2);
  EXPECT_EQ(eventsNamed(*g, "Ad_Click_Banner"), 1);
  EXPECT_NE(named(*g, "AdBannerTitle")->getComponent<engine::Text>()->text, before);
  EXPECT_EQ(eventsNamed(*g, "Ad_Impression_Banner"), 2);
}

}  // namespace
