// The ad manager over the scripted network: start-up, the load cycles, the rewarded contract, the
// interstitial and app-open rules, and what reaches analytics.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/shell/ads_manager.h"
#include "services/scripted_ads.h"
#include "shell_fixture.h"

namespace game {
namespace {

using services::AdFormat;
using services::AdSlotState;
using services::ScriptedAds;

// Runs an AdsManager against ScriptedAds, which answers loads and shows as told per format and
// lets a test fire events by hand. A test sets its script, calls launch(), acts on the manager,
// then runs frames so that the answers reach the game. Results are read from three places: the
// scripted network's list of shows, the log and the recorded analytics events.
class AdsTest : public testing_shell::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    sdk = std::make_unique<ScriptedAds>();
    // Installed before any manager is created, so that start-up already talks to the scripted
    // network.
    services::AdsSdk::setCurrent(sdk.get());
    // A fixed time of day keeps the tests of the ad's age independent of the machine's clock.
    world().clock().setLocalNowTicks(engine::DateTime(2026, 12, 24, 9, 0, 0).ticks());
  }
  void TearDown() override {
    ShellTest::TearDown();  // the world, and its ad manager, go first
    // The scripted network object itself lives on until the next SetUp replaces it or the fixture
    // ends. That allows a test to call TearDown and SetUp in the middle for a clean start.
    services::AdsSdk::setCurrent(nullptr);
  }
  // An ad manager beside the game manager; the game manager's first start brings it up.
  AdsManager& launch() {
    ads = world().createObject("Ads")->addComponent<AdsManager>();
    // Three frames are enough for the start, the answer to initialization and the answers to the
    // loads; after them the slots are filled if the script says Fill.
    frames(3);
    return *ads;
  }
  // Counts lines equal to the whole text, not lines containing it, since the last Log::clear().
  int linesSaying(std::string_view text) const {
    return static_cast<int>(std::count_if(engine::Log::lines().begin(), engine::Log::lines().end(),
                                          [&](const engine::LogLine& l) { return l.text == text; }));
  }
  std::vector<std::string> eventNames() const {
    std::vector<std::string> out;
    for (const auto& e : analytics_.events()) out.emplace_back(e.name);
    return out;
  }
  // Sets both outcomes at once, so a call without a show outcome puts that format back to Reward.
  void setScript(AdFormat f, ScriptedAds::LoadOutcome load, ScriptedAds::ShowOutcome show = ScriptedAds::ShowOutcome::Reward) {
    sdk->setScript(f, {load, show});
  }

  std::unique_ptr<ScriptedAds> sdk;
  AdsManager* ads = nullptr;
};

TEST_F(AdsTest, StartUpReachesInitWhichMakesTheBannerThenLoadsTheThreeFullScreenFormatsInOrder) {
  AdsManager& m = launch();
  EXPECT_EQ(AdsManager::instance.get(), &m);
  std::vector<std::string> lines;
  for (const auto& l : engine::Log::lines()) lines.push_back(l.text);
  // All three requests come before the first answer, because answers wait for a later frame. The
  // response numbers start at 2, which fits a banner created before the other three. The whole log
  // is compared, so one extra line during start-up fails the test.
  const std::vector<std::string> expected{
      "Loading the interstitial ad.", "Loading the rewarded ad.", "Loading the app open ad.",
      "Interstitial ad loaded with response : scripted interstitial ad 2",
      "Rewarded ad loaded with response : scripted rewarded ad 3",
      "App open ad loaded with response : scripted appOpen ad 4"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(m.bannerViewCount(), 1);
  for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
    EXPECT_EQ(m.slotState(f), AdSlotState::Held) << services::adFormatName(f);
  EXPECT_EQ(m.slotState(AdFormat::Banner), AdSlotState::Showing);
}

TEST_F(AdsTest, EveryCompletedInitAddsABannerViewAndOnlyTheNewestIsHeld) {
  AdsManager& m = launch();
  // Kept as a handle to compare with later: after the second Init the count is 2 while bannerView
  // names a different view.
  const services::AdHandle first = m.bannerView;
  m.Init();
  frames(2);
  EXPECT_EQ(m.bannerViewCount(), 2);
  EXPECT_NE(m.bannerView, first);
  EXPECT_NE(m.bannerView, 0u);
}

TEST_F(AdsTest, NetworkCallbacksRunOnTheMainLoopInTheFrameAfter) {
  AdsManager& m = launch();
  int earned = 0;
  // A true answer adds 1 and a false one adds 100, so a final value of 1 means exactly one call,
  // with true.
  m.ShowRewardedVideo([&](bool ok) { earned += ok ? 1 : 100; });
  EXPECT_EQ(earned, 0);  // the network answered inside show; the game hears it next frame
  EXPECT_EQ(m.slotState(AdFormat::Rewarded), AdSlotState::Showing);
  frames(1);
  EXPECT_EQ(earned, 1);
  EXPECT_EQ(linesSaying("Rewarded ad rewarded the user. Type: Reward, amount: 1."), 1);
}

TEST_F(AdsTest, TheRewardedCallbackComesOnceWithTrueOnlyWhenEarned) {
  struct Row {
    const char* name;
    ScriptedAds::LoadOutcome load;
    ScriptedAds::ShowOutcome show;
    int callbacks;   // calls, all with true
    int loadsAfter;  // "Loading the rewarded ad." lines after the show
    const char* outcome;
  };
  using L = ScriptedAds::LoadOutcome;
  using S = ScriptedAds::ShowOutcome;
  // Only an earned reward calls back. Leaving early or failing to show gives no call at all, not a
  // call with false, so callers can't wait for one. Each ad that was put up, even unsuccessfully,
  // is followed by one new load; with nothing loaded, no load is started.
  for (const Row& r : {Row{"earned", L::Fill, S::Reward, 1, 1, "reward"}, Row{"left early", L::Fill, S::Close, 0, 1, "close"},
                       Row{"failed to show", L::Fill, S::Fail, 0, 1, "fail"}, Row{"nothing loaded", L::NoFill, S::Reward, 0, 0, nullptr}}) {
    SCOPED_TRACE(r.name);
    // Gives each row its own world, network and analytics. The framework's own SetUp precedes the
    // first of these calls and its TearDown follows the last, so the pairs stay balanced.
    TearDown();
    SetUp();
    setScript(AdFormat::Rewarded, r.load, r.show);
    AdsManager& m = launch();
    // Start-up has logged its own "Loading the rewarded ad." line, which must not be counted among
    // the loads after the show.
    engine::Log::clear();
    const std::size_t eventsBefore = analytics_.events().size();
    int calls = 0, falses = 0;
    m.ShowRewardedVideo([&](bool ok) { ++calls; falses += !ok; });
    frames(3);
    EXPECT_EQ(calls, r.callbacks);
    EXPECT_EQ(falses, 0);
    EXPECT_EQ(linesSaying("Loading the rewarded ad."), r.loadsAfter);
    if (r.outcome) {
      ASSERT_EQ(sdk->shows().size(), 1u);
      EXPECT_EQ(sdk->shows()[0].outcome, r.outcome);
    } else {
      EXPECT_TRUE(sdk->shows().empty());  // nothing at all happens
      EXPECT_TRUE(engine::Log::lines().empty());
      EXPECT_EQ(analytics_.events().size(), eventsBefore);
    }
  }
}

TEST_F(AdsTest, TheNextRewardedAdLoadsAtCloseAndCanBeWatchedAgain) {
  setScript(AdFormat::Rewarded, ScriptedAds::LoadOutcome::Fill, ScriptedAds::ShowOutcome::Close);
  AdsManager& m = launch();
  int calls = 0;
  m.ShowRewardedVideo([&](bool) { ++calls; });
  frames(3);
  EXPECT_EQ(m.slotState(AdFormat::Rewarded), AdSlotState::Held);
  // The ad now held was loaded under the old script, yet it ends with a reward: the show outcome
  // is taken when the ad is shown, not when it is loaded.
  setScript(AdFormat::Rewarded, ScriptedAds::LoadOutcome::Fill, ScriptedAds::ShowOutcome::Reward);
  m.ShowRewardedVideo([&](bool ok) { calls += ok ? 10 : 1000; });
  frames(3);
  // Exactly one rewarded call. A stray call from the first, closed ad would add 1, and a false
  // answer would add 1000.
  EXPECT_EQ(calls, 10);
}

TEST_F(AdsTest, AFailedInterstitialLoadLeavesItEmptyForTheRun) {
  setScript(AdFormat::Interstitial, ScriptedAds::LoadOutcome::NoFill);
  AdsManager& m = launch();
  EXPECT_EQ(linesSaying("interstitial ad failed to load an ad with error : No fill."), 1);
  setScript(AdFormat::Interstitial, ScriptedAds::LoadOutcome::Fill);  // the network would fill now
  // Each attempt adds one "not ready" line and nothing else. The load count stays at the one from
  // start-up even though the network would now fill the request.
  for (int i = 0; i < 3; ++i) {
    m.ShowInterstitialAd();
    frames(2);
  }
  EXPECT_EQ(linesSaying("Interstitial ad is not ready yet."), 3);
  EXPECT_EQ(linesSaying("Loading the interstitial ad."), 1);  // never retried
  EXPECT_TRUE(sdk->shows().empty());
  EXPECT_EQ(m.slotState(AdFormat::Interstitial), AdSlotState::Empty);
}

TEST_F(AdsTest, AShownInterstitialLoadsTheNextWhenItClosesOrFails) {
  for (auto show : {ScriptedAds::ShowOutcome::Close, ScriptedAds::ShowOutcome::Fail}) {
    TearDown();
    SetUp();
    setScript(AdFormat::Interstitial, ScriptedAds::LoadOutcome::Fill, show);
    AdsManager& m = launch();
    m.ShowInterstitialAd();
    EXPECT_EQ(linesSaying("Showing interstitial ad."), 1);
    frames(2);
    // One load from start-up and one after the show. A failed show has to start the next load just
    // as a close does, or the format would stay empty.
    EXPECT_EQ(linesSaying("Loading the interstitial ad."), 2);
    EXPECT_EQ(m.slotState(AdFormat::Interstitial), AdSlotState::Held);
  }
}

TEST_F(AdsTest, TheAppOpenAdShowsOnAReturnWithinFourHoursOnceAndIsNeverLoadedAgain) {
  struct Row {
    double hoursAway;
    int shows;
  };
  // The rows straddle the limit of 14400 s: 3.99 hours is 14364 s and still shows, 4.01 hours is
  // 14436 s and does not.
  for (Row r : {Row{1, 1}, Row{3.99, 1}, Row{4.01, 0}}) {
    SCOPED_TRACE(r.hoursAway);
    TearDown();
    SetUp();
    AdsManager& m = launch();
    sdk->notifyAppState(services::AppState::Background);
    frames(1);
    EXPECT_EQ(linesSaying("App State changed to : Background"), 1);
    // The whole absence passes in a single long frame, with no ordinary frames in between.
    world().step(r.hoursAway * 3600);  // the clock follows the real time given to a frame
    sdk->notifyAppState(services::AppState::Foreground);
    frames(3);
    EXPECT_EQ(linesSaying("App State changed to : Foreground"), 1);
    EXPECT_EQ(static_cast<int>(sdk->shows().size()), r.shows);
    EXPECT_EQ(linesSaying("Showing app open ad."), r.shows);
    EXPECT_EQ(linesSaying("App open ad full screen content closed."), r.shows);
    // A second return shows nothing: the one ad is spent or expired, and none is loaded again.
    sdk->notifyAppState(services::AppState::Background);
    // Both changes are sent before a frame runs, so they wait together and are handled in order.
    sdk->notifyAppState(services::AppState::Foreground);
    frames(3);
    EXPECT_EQ(static_cast<int>(sdk->shows().size()), r.shows);
    EXPECT_EQ(linesSaying("Loading the app open ad."), 1);
    EXPECT_FALSE(m.IsAppOpenAdAvailable());
  }
}

TEST_F(AdsTest, ShowingTheAppOpenAdWithNoneReadySaysSo) {
  setScript(AdFormat::AppOpen, ScriptedAds::LoadOutcome::NoFill);
  AdsManager& m = launch();
  EXPECT_EQ(linesSaying("app open ad failed to load an ad with error : No fill."), 1);
  m.ShowAppOpenAd();
  // Only the last error line matters, since the failed load has already been reported.
  EXPECT_EQ(errorLines().back(), "App open ad is not ready yet.");
}

TEST_F(AdsTest, ImpressionsAndClicksLogTheirTwoEventsPerFormat) {
  struct Row {
    AdFormat format;
    ScriptedAds::Event event;
    std::vector<std::string> names;
  };
  using E = ScriptedAds::Event;
  // One manager serves all rows, because firing an impression or a click doesn't use up the ad.
  AdsManager& m = launch();
  (void)m;
  // The first event is common to the formats and the second names the format. Names are matched
  // letter for letter, spelling included, so a change to one in the manager has to be made here
  // too. App-open events send nothing to analytics and leave just the log lines checked below.
  for (const Row& r : {Row{AdFormat::Banner, E::Impression, {"Ad_Impression", "Ad_Impression_Banner"}},
                       Row{AdFormat::Banner, E::Click, {"Ad_Click", "Ad_Click_Banner"}},
                       Row{AdFormat::Interstitial, E::Impression, {"Ad_Impression", "Ad_Impression_Intertisial"}},
                       Row{AdFormat::Interstitial, E::Click, {"Ad_Click", "Ad_Click_Intertisial"}},
                       Row{AdFormat::Rewarded, E::Impression, {"Ad_Impression", "Ad_Impression_Reward"}},
                       Row{AdFormat::Rewarded, E::Click, {"Ad_Click", "Ad_Click_Reward"}},
                       Row{AdFormat::AppOpen, E::Impression, {}}, Row{AdFormat::AppOpen, E::Click, {}}}) {
    analytics_.clear();
    ASSERT_TRUE(sdk->fire(r.format, r.event));
    // Fired events, like load answers, reach the manager in the next frame.
    frames(1);
    EXPECT_EQ(eventNames(), r.names) << services::adFormatName(r.format);
    for (const auto& e : analytics_.events()) EXPECT_TRUE(e.params.empty());
  }
  EXPECT_EQ(linesSaying("App open ad recorded an impression."), 1);
  EXPECT_EQ(linesSaying("App open ad was clicked."), 1);
}

TEST_F(AdsTest, OnePaidNotificationLogsTwoEventsWithTheSameSixParameters) {
  struct Row {
    AdFormat format;
    const char* event;
    const char* adFormat;
  };
  launch();
  // The amount is in millionths of the currency unit: 1234567 is 1.234567 EUR.
  const services::AdValue paid{1234567, services::AdPrecision::Precise, "EUR"};
  for (const Row& r : {Row{AdFormat::Banner, "Revenue_Banner", "Banner"}, Row{AdFormat::Interstitial, "Revenue_Intertisial", "Interstitial"},
                       Row{AdFormat::Rewarded, "Revenue_Reward", "Rewarded"}}) {
    analytics_.clear();
    ASSERT_TRUE(sdk->fire(r.format, ScriptedAds::Event::Paid, paid));
    frames(1);
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"Revenue_Ads", r.event}));
    // The parameters are checked by position below, so their order is fixed as well as their
    // names.
    const auto& p = analytics_.events()[0].params;
    ASSERT_EQ(p.size(), 6u);
    std::vector<std::string> names;
    for (const auto& q : p) names.push_back(q.name);
    EXPECT_EQ(names, (std::vector<std::string>{"ad_platform", "ad_format", "value", "valueMicros", "precision", "currency"}));
    EXPECT_EQ(std::get<std::string>(p[0].value), "Admob");
    EXPECT_EQ(std::get<std::string>(p[1].value), r.adFormat);
    // Exact equality on a double works because the value has been reduced to seven significant
    // digits, which gives the same double as the literal.
    EXPECT_EQ(std::get<double>(p[2].value), 1.234567);
    EXPECT_EQ(std::get<int64_t>(p[3].value), 1234567);
    EXPECT_EQ(std::get<std::string>(p[4].value), "Precise");
    EXPECT_EQ(std::get<std::string>(p[5].value), "EUR");
    const auto& second = analytics_.events()[1].params;
    // Stops the test before the loop would index past the end of a shorter list.
    ASSERT_EQ(second.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(second[i].name, p[i].name);
      EXPECT_EQ(second[i].value, p[i].value);
    }
  }
  // The app-open ad's paid event is a log line only.
  analytics_.clear();
  ASSERT_TRUE(sdk->fire(AdFormat::AppOpen, ScriptedAds::Event::Paid, paid));
  frames(1);
  EXPECT_TRUE(analytics_.events().empty());
  EXPECT_EQ(linesSaying("App open ad paid 1234567 EUR."), 1);
}

TEST(AdsRevenue, MicrosBecomeTheCurrencyUnitInSingleFloatReducedToSevenDigits) {
  struct Row {
    int64_t micros;
    double value;
  };
  // A float holds whole numbers exactly only up to 16777216. So 16777217 becomes 16777216, which
  // is 16.777216 units and 16.77722 at seven digits. 1234567 is small enough to pass through
  // unchanged.
  for (Row r : {Row{1234567, 1.234567}, Row{0, 0}, Row{1, 1e-06}, Row{15000, 0.015},
                Row{123456789, 123.4568},  // 123456789 is 123456792 as a float
                Row{16777217, 16.77722}}) {
    EXPECT_EQ(AdsManager::revenueValue(r.micros), r.value) << r.micros;
  }
}

TEST_F(AdsTest, ASecondManagerDoesNotReplaceTheFirstAndADestroyedOneHearsNothing) {
  AdsManager& first = launch();
  auto* second = world().createObject("Ads2")->addComponent<AdsManager>();
  EXPECT_EQ(AdsManager::instance.get(), &first);
  world().destroy(&first.gameObject());
  frames(1);
  // The second manager does not take over when the first is destroyed; the instance is simply
  // empty.
  EXPECT_EQ(AdsManager::instance.get(), nullptr);
  // The network's later events on the dead manager's ads reach nobody.
  analytics_.clear();
  // The true result shows that the network did deliver the event, so the empty analytics list
  // comes from the manager's being gone.
  EXPECT_TRUE(sdk->fire(AdFormat::Rewarded, ScriptedAds::Event::Impression));
  frames(1);
  EXPECT_TRUE(analytics_.events().empty());
  // Both were subscribed to the foreground changes; only the live one still hears them.
  engine::Log::clear();
  sdk->notifyAppState(services::AppState::Foreground);
  frames(1);
  // Exactly one line: two would mean the destroyed manager still listens, none that the second
  // never subscribed.
  EXPECT_EQ(linesSaying("App State changed to : Foreground"), 1);
  (void)second;
}

}  // namespace
}  // namespace game
