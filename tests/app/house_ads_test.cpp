// The house ad network in the running game: load times and fill, the banner strip, the full-screen
// cards with their delays and countdown, the pause under them, and the presses they take.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/level_board_ui.h"
#include "game/progress/shop_ui.h"
#include "game/shell/ads_manager.h"
#include "game/shell/main_ui.h"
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
std::unique_ptr<Game> houseGame(double fillRate = 1, int bestLevel = 1) {
  Lists lists;
  lists.challenge = {R"({"tubeDatas": [[0, 1], [1, 0]], "empetyTubeCount": 1, "tubeToComplete": 0})"};
  lists.adSettings = settings(fillRate);
  auto g = std::make_unique<Game>(lists, 7, "house");
  g->setPlayer(R"("bestLevel": )" + std::to_string(bestLevel) + R"(, "isTutorial": false)");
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
  auto g = houseGame(1, 15);  // every promotion leads somewhere
  const std::string before = named(*g, "AdBannerTitle")->getComponent<engine::Text>()->text;
  press(*g, "AdBanner");
  g->frames(2);
  EXPECT_EQ(eventsNamed(*g, "Ad_Click_Banner"), 1);
  EXPECT_NE(named(*g, "AdBannerTitle")->getComponent<engine::Text>()->text, before);
  EXPECT_EQ(eventsNamed(*g, "Ad_Impression_Banner"), 2);
}

// The panels open: level-scene panels and the level boards, by object name.
std::set<std::string> openPanels(Game& g) {
  std::set<std::string> open;
  for (auto& o : g.world().objects()) {
    if (o->destroyPending()) continue;
    if (const auto* ui = o->getComponent<game::MainUI>(); ui && ui->isActiveAndEnabled() && ui->isOpen()) open.insert(o->name());
    if (const auto* b = o->getComponent<game::LevelBoardUI>(); b && b->isOpen()) open.insert(o->name());
  }
  open.erase("ToolZone");  // the booster bar is always open
  return open;
}

int shopPage(Game& g) {
  const game::ShopUI* shop = named(g, "ShopPanel")->getComponentInChildren<game::ShopUI>();
  for (std::size_t i = 0; i < shop->categoryPanels.size(); ++i)
    if (shop->categoryPanels[i]->activeSelf()) return static_cast<int>(i);
  return -1;
}

TEST(HouseAds, APromotionsActionLeadsToWhatItPromotes) {
  // Each promotion's action (the interstitial's button, the banner) is a click on the ad and then
  // opens what it promotes: the mode's board or start card, the shop on the page of tube skins or
  // backgrounds. A mode not open yet is promoted only as opening later: its "Keep playing" closes the
  // card, is no click, and opens nothing.
  struct Row {
    int best;
    std::map<std::string, std::pair<std::string, int>> leadsTo;  // title: the panel opened ("" none), shop page
  };
  const std::pair<std::string, int> shopTubes{"Shop", 0}, shopThemes{"Shop", 1};
  for (const Row& r : {Row{1, {{"The daily run", {"", -1}}, {"The crystal tube", shopTubes}, {"Ocean theme", shopThemes}}},
                       Row{15, {{"Fever mode", {"ChallengeBoard", -1}}, {"Mystery levels", {"LuckyChallengeBoard", -1}},
                                {"The daily run", {"DailyStartCard", -1}}, {"The crystal tube", shopTubes},
                                {"Ocean theme", shopThemes}}}}) {
    SCOPED_TRACE(r.best);
    auto g = houseGame(1, r.best);
    std::set<std::string> seen;
    int clicks = 0;
    for (std::size_t i = 0; i < r.leadsTo.size(); ++i) {  // the card brings each promotion in turn
      ads().ShowInterstitialAd();
      g->frames(1);
      const std::string title = named(*g, "AdTitle")->getComponent<engine::Text>()->text;
      SCOPED_TRACE(title);
      ASSERT_TRUE(r.leadsTo.count(title));
      seen.insert(title);
      const auto& [panel, page] = r.leadsTo.at(title);
      EXPECT_EQ(named(*g, "AdActionButton")->getComponentInChildren<engine::Text>()->text == "Keep playing", panel.empty());
      g->frames(190);  // the close delay
      press(*g, "AdActionButton");
      g->frames(2);
      EXPECT_FALSE(shown(*g, "AdFullScreen"));
      clicks += !panel.empty();
      EXPECT_EQ(eventsNamed(*g, "Ad_Click_Intertisial"), clicks);
      EXPECT_EQ(openPanels(*g), panel.empty() ? std::set<std::string>{} : std::set<std::string>{panel});
      if (page >= 0) {
        EXPECT_EQ(shopPage(*g), page);
      }
      g->gc().ReloadScene();  // closes everything; the next interstitial loads meanwhile
      g->frames(40);
    }
    EXPECT_EQ(seen.size(), r.leadsTo.size());

    const std::string banner = named(*g, "AdBannerTitle")->getComponent<engine::Text>()->text;
    const std::string leads = r.leadsTo.at(banner).first;
    EXPECT_EQ(shown(*g, "AdBannerAction"), !leads.empty()) << banner;
    press(*g, "AdBanner");
    g->frames(2);
    EXPECT_EQ(eventsNamed(*g, "Ad_Click_Banner"), leads.empty() ? 0 : 1);
    EXPECT_EQ(openPanels(*g), leads.empty() ? std::set<std::string>{} : std::set<std::string>{leads}) << banner;
  }
}

// Escape over each ad format does what the ad's close button would, and only that: the panel under
// the card stays open. Over an interstitial whose close button has not come yet it does nothing; a
// rewarded card closed early earns nothing, one closed after its countdown pays; the banner is no card,
// so there the key goes to the game.
TEST(HouseAds, EscapeClosesTheAdShownAsItsCloseButtonWould) {
  struct Row {
    const char* name;
    AdFormat format;  // Banner: no card, the banner strip alone
    int framesFirst;  // shown this long before the key
    bool closes;
    const char* outcome;
  };
  for (const Row& r : {Row{"interstitial before its close button", AdFormat::Interstitial, 30, false, "showing"},
                       Row{"interstitial", AdFormat::Interstitial, 200, true, "close"},
                       Row{"rewarded before the end", AdFormat::Rewarded, 30, true, "close"},
                       Row{"rewarded after the end", AdFormat::Rewarded, 320, true, "reward"},
                       Row{"welcome back", AdFormat::AppOpen, 5, true, "close"}, Row{"banner", AdFormat::Banner, 5, false, ""}}) {
    SCOPED_TRACE(r.name);
    auto g = houseGame(1, 15);
    ASSERT_TRUE(g->click("SelectModeButton"));
    g->frames(20);
    ASSERT_EQ(openPanels(*g), std::set<std::string>{"SelectModePopup"});
    int rewards = 0;
    switch (r.format) {
      case AdFormat::Interstitial: ads().ShowInterstitialAd(); break;
      case AdFormat::Rewarded: ads().ShowRewardedVideo([&](bool earned) { rewards += earned; }); break;
      case AdFormat::AppOpen: ads().ShowAppOpenAd(); break;
      case AdFormat::Banner: break;
    }
    g->frames(r.framesFirst);
    ASSERT_EQ(shown(*g, "AdFullScreen"), r.format != AdFormat::Banner);
    ASSERT_TRUE(shown(*g, "AdBanner"));
    g->key("Escape");
    g->frames(20);
    if (r.format == AdFormat::Banner) {
      EXPECT_TRUE(shown(*g, "AdBanner"));
      EXPECT_EQ(openPanels(*g), std::set<std::string>{}) << "the key went to the mode popup";
      continue;
    }
    EXPECT_EQ(shown(*g, "AdFullScreen"), !r.closes);
    EXPECT_EQ(lastShow(*g).outcome, r.outcome);
    EXPECT_EQ(rewards, std::string(r.outcome) == "reward" ? 1 : 0);
    EXPECT_EQ(openPanels(*g), std::set<std::string>{"SelectModePopup"}) << "the panel under the card stays";
    EXPECT_EQ(eventsNamed(*g, "Ad_Click"), 0) << "closing is no click";
  }
}

// What the house ads promote at each best level: every mode the player can play, the shop's pages, and
// of the modes still locked only the next to open, saying when. The banner, the interstitial, the
// rewarded and the welcome-back cards all choose alike.
TEST(HouseAds, PromoteOnlyWhatThePlayerCanUseNowOrSayWhenItOpens) {
  struct Row {
    int best;
    bool dailyPlayed;
    std::map<std::string, std::string> lines;  // title: the line under it
  };
  const std::string dailyLine = "A fresh timed board every day", crystal = "Pour through cut glass",
                    ocean = "Sort your colours by the sea";
  const std::vector<Row> rows{
      {0, false, {{"The daily run", "The daily run opens at level 8"}, {"The crystal tube", crystal}, {"Ocean theme", ocean}}},
      {7, false, {{"The daily run", "The daily run opens at level 8"}, {"The crystal tube", crystal}, {"Ocean theme", ocean}}},
      {8, false, {{"The daily run", dailyLine}, {"Fever mode", "Fever mode opens at level 10"}, {"The crystal tube", crystal},
                  {"Ocean theme", ocean}}},
      {10, false, {{"The daily run", dailyLine}, {"Fever mode", "Hand-made boards, each hotter"},
                   {"Mystery levels", "Mystery levels open at level 15"}, {"The crystal tube", crystal}, {"Ocean theme", ocean}}},
      {15, false, {{"The daily run", dailyLine}, {"Fever mode", "Hand-made boards, each hotter"},
                   {"Mystery levels", "What hides under the covers?"}, {"The crystal tube", crystal}, {"Ocean theme", ocean}}},
      {15, true, {{"The daily run", "A new daily run opens tomorrow"}, {"Fever mode", "Hand-made boards, each hotter"},
                  {"Mystery levels", "What hides under the covers?"}, {"The crystal tube", crystal}, {"Ocean theme", ocean}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "best level " << r.best << (r.dailyPlayed ? ", today's run played" : ""));
    auto g = houseGame(1, r.best);
    if (r.dailyPlayed) {
      g->gc().dailyChallengeCon->isAvailable = false;
    }
    std::map<std::string, std::string> cards, banners;
    const AdFormat formats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen};
    for (int k = 0; k < 12; ++k) {
      const AdFormat f = formats[k % 3];
      if (f == AdFormat::Interstitial) ads().ShowInterstitialAd();
      else if (f == AdFormat::Rewarded) ads().ShowRewardedVideo([](bool) {});
      else ads().ShowAppOpenAd();
      g->frames(1);
      ASSERT_TRUE(shown(*g, "AdFullScreen")) << k;
      cards[named(*g, "AdTitle")->getComponent<engine::Text>()->text] = named(*g, "AdLine")->getComponent<engine::Text>()->text;
      banners[named(*g, "AdBannerTitle")->getComponent<engine::Text>()->text] =
          named(*g, "AdBannerLine")->getComponent<engine::Text>()->text;
      g->app().ads().backKey();  // the card's close button, once it is there
      g->frames(200);
      g->app().ads().backKey();
      g->frames(40);  // the next ads load; the banner turns to its next promotion now and then
      ASSERT_FALSE(shown(*g, "AdFullScreen")) << k;
      if (f == AdFormat::AppOpen) {
        ads().RequestAppOpenAd();  // one a run otherwise
        g->frames(40);
      }
    }
    EXPECT_EQ(cards, r.lines);
    for (const auto& [title, line] : banners) EXPECT_EQ(r.lines.count(title) ? r.lines.at(title) : "(not promoted)", line) << title;
  }
}

}  // namespace
