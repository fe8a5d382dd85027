/*
 * Drives banner, interstitial, rewarded and app-open ads through the ad service and turns its
 * answers into state changes, log lines and analytics events. Init leads to OnInitComplete, which
 * creates the banner and starts one load for each full-screen format. Network callbacks are
 * wrapped by relay, so they act on the manager later, from the main loop. The full-screen formats
 * share loadFullScreen, which stores the ad and then lets the format register its handlers.
 * Closing an interstitial or rewarded ad starts the next load, while an app-open ad waits for
 * another RequestAppOpenAd.
 */
#include "game/shell/ads_manager.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace game {

using services::AdFormat;
using services::AdHandle;

namespace {

// The index into loadSerial_, loading_ and showing_, which have four entries each, so the
// enumerators of AdFormat must keep values from 0 to 3.
std::size_t slot(AdFormat f) { return static_cast<std::size_t>(f); }

// A network callback that runs `fn` on the main loop, and only while the manager lives.
template <class... Args, class F>
auto relay(AdsManager* manager, F fn) {
  // The manager is looked up twice, once when the network calls and again when the posted work
  // runs, because it can be destroyed between the two. The arguments are captured by value, since
  // the network's own objects need not outlive its call.
  return [self = engine::Ref<AdsManager>(manager), fn](const Args&... args) {
    AdsManager* live = self.get();
    if (!live) return;
    live->world().post([self, fn, args...] {
      if (AdsManager* m = self.get()) fn(*m, args...);
    });
  };
}

struct FormatTexts {
  const char* loading;
  const char* failed;
  const char* loaded;
};

// The texts are function statics, so the returned reference stays valid for the whole run. Any
// format other than Rewarded and AppOpen gets the interstitial texts; banners do not load through
// loadFullScreen, so they never ask.
const FormatTexts& texts(AdFormat f) {
  static const FormatTexts interstitial{"Loading the interstitial ad.", "interstitial ad failed to load an ad with error : ",
                                        "Interstitial ad loaded with response : "};
  static const FormatTexts rewarded{"Loading the rewarded ad.", "Rewarded ad failed to load an ad with error : ",
                                    "Rewarded ad loaded with response : "};
  static const FormatTexts appOpen{"Loading the app open ad.", "app open ad failed to load an ad with error : ",
                                   "App open ad loaded with response : "};
  return f == AdFormat::Rewarded ? rewarded : f == AdFormat::AppOpen ? appOpen : interstitial;
}

// The shortest text that reads back as `v` (the browser's C++ library has no floating-point to_chars).
std::string numberText(double v) {
  char buf[32];
  // Tries one significant digit more each time until the text parses back to the same number: 0.25
  // gives "0.2" at one digit, which fails, then "0.25" at two, which stops the loop. Seventeen
  // digits are enough for any finite double; a NaN equals nothing, so it leaves the loop with its
  // last text.
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  return buf;
}

// Callers pass the event shared by the formats first and the format's own second, such as
// "Ad_Click" and then "Ad_Click_Banner", so one action counts in both.
void logPair(const char* first, const char* second) {
  services::AnalyticsService::current().logEvent(first);
  services::AnalyticsService::current().logEvent(second);
}

// Both events carry the same parameters, so a payment appears once under "Revenue_Ads" and once
// under the format's event. Adding the two together would count it twice.
void logRevenue(const char* event, const char* adFormat, const services::AdValue& value) {
  const auto params = AdsManager::revenueParams(adFormat, value);
  services::AnalyticsService::current().logEvent("Revenue_Ads", params);
  services::AnalyticsService::current().logEvent(event, params);
}

}  // namespace

services::AdsSdk& AdsManager::sdk() const { return services::AdsSdk::current(); }

// Both the writing of _expireTime and the test against it use this clock, so the two times are
// comparable.
engine::DateTime AdsManager::localNow() const {
  return engine::DateTime(world().clock().localNowTicks(), engine::DateTimeKind::Local);
}

// Returns a reference so that loadFullScreen can clear and replace the handle in place.
AdHandle& AdsManager::held(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return bannerView;
    case AdFormat::Interstitial: return interstitialAd;
    case AdFormat::Rewarded: return rewardedAd;
    case AdFormat::AppOpen: return appOpenAd;
  }
  return bannerView;
}

// ---- registration ------------------------------------------------------------------------------------

void AdsManager::awake() {
  if (!instance) instance = this;
  appStateToken_ = sdk().subscribeAppState(
      relay<services::AppState>(this, [](AdsManager& m, services::AppState s) { m.OnAppStateChanged(s); }));
}

void AdsManager::onDestroy() {
  // Unsubscribes and replaces each held ad's handlers with an empty set, without destroying the
  // ads. Callbacks already posted are dropped by relay once its reference to the manager no longer
  // resolves.
  sdk().unsubscribeAppState(appStateToken_);
  appStateToken_ = 0;
  // The network keeps its ads; nothing of this manager is called back any more.
  for (AdHandle h : {bannerView, interstitialAd, rewardedAd, appOpenAd})
    if (h) sdk().setHandlers(h, {});
}

// ---- start-up ----------------------------------------------------------------------------------------

void AdsManager::Init() {
  sdk().initialize(relay<>(this, [](AdsManager& m) { m.OnInitComplete(); }));
}

void AdsManager::OnInitComplete() {
  ShowBanner();
  LoadInterstitialAd();
  LoadRewardedAd();
  RequestAppOpenAd();
}

// ---- banner ------------------------------------------------------------------------------------------

void AdsManager::ShowBanner() {
  const int width = static_cast<int>(world().screenSize().x);
  bannerView = sdk().createBanner(bannerAdUnitId, sdk().adaptiveBannerSize(width));
  ++bannerViews_;
  bannerLoading_ = true;
  bannerLoaded_ = false;
  // The handle is copied into the load handlers so that a late answer can be matched to its
  // banner. After HideBanner the field is 0, and after another ShowBanner it holds a different
  // view, so an old answer leaves the flags alone.
  const AdHandle view = bannerView;
  // The handlers go on before the load, so an answer that comes at once is not missed.
  services::AdEventHandlers h;
  h.loaded = relay<>(this, [view](AdsManager& m) {
    if (m.bannerView != view) return;
    m.bannerLoading_ = false;
    m.bannerLoaded_ = true;
  });
  h.failedToLoad = relay<services::AdError>(this, [view](AdsManager& m, const services::AdError&) {
    if (m.bannerView != view) return;
    m.bannerLoading_ = false;  // not retried
  });
  h.impression = relay<>(this, [](AdsManager& m) { m.HandleBannerOpen(); });
  h.clicked = relay<>(this, [](AdsManager& m) { m.HandleBannerAdClick(); });
  h.paid = relay<services::AdValue>(this, [](AdsManager& m, const services::AdValue& v) { m.HandleBannerAdPaidEvent(v); });
  sdk().setHandlers(bannerView, std::move(h));
  sdk().loadBanner(bannerView);
}

void AdsManager::HideBanner() {
  if (!bannerView) return;
  sdk().destroyBanner(bannerView);
  // Clearing the handle makes a second call do nothing and slotState report Empty.
  bannerView = 0;
  bannerLoading_ = bannerLoaded_ = false;
}

void AdsManager::HandleBannerOpen() { logPair("Ad_Impression", "Ad_Impression_Banner"); }
void AdsManager::HandleBannerAdClick() { logPair("Ad_Click", "Ad_Click_Banner"); }
void AdsManager::HandleBannerAdPaidEvent(const services::AdValue& v) { logRevenue("Revenue_Banner", "Banner", v); }

// ---- loading -----------------------------------------------------------------------------------------

void AdsManager::loadFullScreen(AdFormat f, const std::string& adUnitId, void (AdsManager::*loaded)(AdHandle)) {
  // An ad still held is destroyed before the new load, so the format has nothing to show until the
  // answer arrives. This is also how a closed or failed ad is disposed of, because its handle
  // stays in the field until here.
  AdHandle& field = held(f);
  if (field) {
    sdk().destroy(field);
    field = 0;
  }
  engine::Log::info(texts(f).loading);
  loading_[slot(f)] = true;
  // Numbers the request so that only the latest one can fill the field. If load 1 is still
  // unanswered when load 2 starts, the answer to 1 finds the serial at 2: its ad is destroyed and
  // loading_ stays true until 2 answers.
  const uint64_t serial = ++loadSerial_[slot(f)];
  sdk().load(f, adUnitId, relay<services::AdLoadResult>(this, [f, serial, loaded](AdsManager& m, const services::AdLoadResult& r) {
    if (m.loadSerial_[slot(f)] != serial) {  // a newer load was asked for: this answer is stale
      if (r.ad) m.sdk().destroy(r.ad);
      return;
    }
    m.loading_[slot(f)] = false;
    // An answer counts as a success only with an ad and no error. An ad delivered together with an
    // error is destroyed here, as nothing else would hold its handle.
    if (r.error || !r.ad) {
      engine::Log::error(std::string(texts(f).failed) + (r.error ? r.error->message : "no ad"));
      if (r.ad) m.sdk().destroy(r.ad);
      return;  // not retried
    }
    engine::Log::info(std::string(texts(f).loaded) + r.responseInfo);
    // The handle is stored before `loaded` runs, so the format's handlers are registered on an ad
    // the manager already holds.
    AdHandle& slotField = m.held(f);
    if (slotField && slotField != r.ad) m.sdk().destroy(slotField);
    slotField = r.ad;
    (m.*loaded)(r.ad);
  }));
}

void AdsManager::LoadInterstitialAd() { loadFullScreen(AdFormat::Interstitial, interstitialAdUnitId, &AdsManager::OnInterstitialLoaded); }
void AdsManager::LoadRewardedAd() { loadFullScreen(AdFormat::Rewarded, rewardedAdUnitId, &AdsManager::OnRewardedLoaded); }
void AdsManager::RequestAppOpenAd() { loadFullScreen(AdFormat::AppOpen, appOpenAdUnitId, &AdsManager::OnAppOpenLoaded); }

void AdsManager::OnInterstitialLoaded(AdHandle ad) { RegisterInterstitialHandlers(ad); }
void AdsManager::OnRewardedLoaded(AdHandle ad) { RegisterRewardedHandlers(ad); }
void AdsManager::OnAppOpenLoaded(AdHandle ad) {
  // The four hours (14400 seconds) run from the handling of the load answer, not from the request:
  // an ad that arrives at 09:00 local time expires at 13:00.
  _expireTime = localNow().addSeconds(4 * 3600.0);
  RegisterAppOpenHandlers(ad);
}

// ---- interstitial ------------------------------------------------------------------------------------

bool AdsManager::BackKey() { return sdk().backKey(); }

void AdsManager::ShowInterstitialAd() {
  if (interstitialAd && sdk().canShow(interstitialAd)) {
    engine::Log::info("Showing interstitial ad.");
    // Stays set until the failed-to-show or closed handler clears it; slotState reports Showing
    // meanwhile.
    showing_[slot(AdFormat::Interstitial)] = true;
    sdk().show(interstitialAd);
  } else {
    engine::Log::error("Interstitial ad is not ready yet.");
  }
}

void AdsManager::RegisterInterstitialHandlers(AdHandle ad) {
  services::AdEventHandlers h;
  h.impression = relay<>(this, [](AdsManager& m) { m.HandleInterstitialAdOpening(); });
  h.paid = relay<services::AdValue>(this, [](AdsManager& m, const services::AdValue& v) { m.HandleInterstitialAdPaidEvent(v); });
  h.clicked = relay<>(this, [](AdsManager& m) { m.HandleInterstitialAdClick(); });
  h.failedToShow = relay<services::AdError>(this, [](AdsManager& m, const services::AdError& e) { m.HandleInterstitialAdFailed(e); });
  h.closed = relay<>(this, [](AdsManager& m) { m.HandleInterstitialAdClosed(); });
  sdk().setHandlers(ad, std::move(h));
}

void AdsManager::HandleInterstitialAdOpening() { logPair("Ad_Impression", "Ad_Impression_Intertisial"); }
void AdsManager::HandleInterstitialAdPaidEvent(const services::AdValue& v) { logRevenue("Revenue_Intertisial", "Interstitial", v); }
void AdsManager::HandleInterstitialAdClick() { logPair("Ad_Click", "Ad_Click_Intertisial"); }
// The ad that could not be shown is replaced: LoadInterstitialAd destroys it and asks for a fresh
// one.
void AdsManager::HandleInterstitialAdFailed(const services::AdError&) {
  showing_[slot(AdFormat::Interstitial)] = false;
  LoadInterstitialAd();
}
void AdsManager::HandleInterstitialAdClosed() {
  showing_[slot(AdFormat::Interstitial)] = false;
  LoadInterstitialAd();
}

// ---- rewarded ----------------------------------------------------------------------------------------

void AdsManager::ShowRewardedVideo(std::function<void(bool)> _callBack) {
  if (!rewardedAd || !sdk().canShow(rewardedAd)) return;  // nothing ready: nothing happens at all
  showing_[slot(AdFormat::Rewarded)] = true;
  // The flag and the callback are held by shared pointers because relay copies the handler for
  // each report. With plain captures every copy would have its own flag, and a second report would
  // grant the reward again.
  auto called = std::make_shared<bool>(false);
  auto callBack = std::make_shared<std::function<void(bool)>>(std::move(_callBack));
  sdk().show(rewardedAd, relay<services::AdReward>(this, [called, callBack](AdsManager&, const services::AdReward& r) {
    if (*called) return;  // once, whatever the network reports
    *called = true;
    engine::Log::info("Rewarded ad rewarded the user. Type: " + r.type + ", amount: " + numberText(r.amount) + ".");
    // An empty callback is allowed; the reward is then only logged.
    if (*callBack) (*callBack)(true);
  }));
}

void AdsManager::RegisterRewardedHandlers(AdHandle ad) {
  services::AdEventHandlers h;
  h.failedToShow = relay<services::AdError>(this, [](AdsManager& m, const services::AdError& e) { m.HandleRewardedAdFailedToLoad(e); });
  h.impression = relay<>(this, [](AdsManager& m) { m.HandleRewardedAdOpening(); });
  h.clicked = relay<>(this, [](AdsManager& m) { m.HandleRewardAdClickEvent(); });
  h.closed = relay<>(this, [](AdsManager& m) { m.HandleRewardedAdClosed(); });
  h.paid = relay<services::AdValue>(this, [](AdsManager& m, const services::AdValue& v) { m.HandleRewardAdPaidEvent(v); });
  sdk().setHandlers(ad, std::move(h));
}

// Registered as the failedToShow handler, so it runs when a loaded ad cannot be displayed. A
// failed load is handled inside loadFullScreen instead.
void AdsManager::HandleRewardedAdFailedToLoad(const services::AdError&) {
  showing_[slot(AdFormat::Rewarded)] = false;
  LoadRewardedAd();
}
void AdsManager::HandleRewardedAdOpening() { logPair("Ad_Impression", "Ad_Impression_Reward"); }
void AdsManager::HandleRewardAdClickEvent() { logPair("Ad_Click", "Ad_Click_Reward"); }
void AdsManager::HandleRewardedAdClosed() {
  showing_[slot(AdFormat::Rewarded)] = false;
  LoadRewardedAd();
}
void AdsManager::HandleRewardAdPaidEvent(const services::AdValue& v) { logRevenue("Revenue_Reward", "Rewarded", v); }

// ---- app-open ----------------------------------------------------------------------------------------

bool AdsManager::IsAppOpenAdAvailable() const {
  // The comparison is strict, so an ad expiring at 13:00 is already unavailable at 13:00 exactly.
  return appOpenAd && sdk().canShow(appOpenAd) && localNow() < _expireTime;
}

void AdsManager::ShowAppOpenAd() {
  if (appOpenAd && sdk().canShow(appOpenAd)) {
    engine::Log::info("Showing app open ad.");
    showing_[slot(AdFormat::AppOpen)] = true;
    sdk().show(appOpenAd);
  } else {
    engine::Log::error("App open ad is not ready yet.");
  }
}

// These handlers write log lines only; app-open ads send no impression, click or revenue events to
// analytics.
void AdsManager::RegisterAppOpenHandlers(AdHandle ad) {
  services::AdEventHandlers h;
  h.paid = relay<services::AdValue>(this, [](AdsManager&, const services::AdValue& v) {
    engine::Log::info("App open ad paid " + std::to_string(v.micros) + " " + v.currency + ".");
  });
  h.impression = relay<>(this, [](AdsManager&) { engine::Log::info("App open ad recorded an impression."); });
  h.clicked = relay<>(this, [](AdsManager&) { engine::Log::info("App open ad was clicked."); });
  h.opened = relay<>(this, [](AdsManager&) { engine::Log::info("App open ad full screen content opened."); });
  h.closed = relay<>(this, [](AdsManager& m) {
    m.showing_[slot(AdFormat::AppOpen)] = false;
    engine::Log::info("App open ad full screen content closed.");  // no new app-open ad
  });
  h.failedToShow = relay<services::AdError>(this, [](AdsManager& m, const services::AdError& e) {
    m.showing_[slot(AdFormat::AppOpen)] = false;
    engine::Log::error("App open ad failed to open full screen content with error : " + e.message);
  });
  sdk().setHandlers(ad, std::move(h));
}

void AdsManager::OnAppStateChanged(services::AppState state) {
  engine::Log::info("App State changed to : " + std::string(services::appStateName(state)));
  // The expiry is checked here, through IsAppOpenAdAvailable, before the ad is shown;
  // ShowAppOpenAd itself tests only the handle and canShow.
  if (state == services::AppState::Foreground && IsAppOpenAdAvailable()) ShowAppOpenAd();
}

// ---- reports -----------------------------------------------------------------------------------------

services::AdSlotState AdsManager::slotState(AdFormat f) const {
  using services::AdSlotState;
  if (f == AdFormat::Banner) {
    if (!bannerView) return AdSlotState::Empty;
    return bannerLoaded_ ? AdSlotState::Showing : bannerLoading_ ? AdSlotState::Loading : AdSlotState::Empty;
  }
  // Showing takes precedence over loading, so a load requested while an ad is on screen does not
  // hide that it is showing. A held handle that the service says cannot be shown is reported as
  // Empty.
  if (showing_[slot(f)]) return AdSlotState::Showing;
  if (loading_[slot(f)]) return AdSlotState::Loading;
  const AdHandle h = f == AdFormat::Interstitial ? interstitialAd : f == AdFormat::Rewarded ? rewardedAd : appOpenAd;
  if (h && sdk().canShow(h)) return AdSlotState::Held;
  return AdSlotState::Empty;
}

double AdsManager::revenueValue(int64_t micros) {
  const float amount = static_cast<float>(micros);
  const float value = amount / 1000000.0f;
  char buf[40];
  // Printing seven digits and parsing them back removes the binary tail a float shows when widened
  // to double: 2500 micros become the float nearest 0.0025, print as "0.0025" and return as the
  // double 0.0025. Above 16777216 micros a float cannot hold every whole number, so small
  // differences may vanish.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return std::strtod(buf, nullptr);
}

std::vector<services::EventParam> AdsManager::revenueParams(const char* adFormat, const services::AdValue& v) {
  // "value" is the rounded amount from revenueValue, while "valueMicros" carries the integer
  // unchanged and is the one to use for exact sums.
  return {{"ad_platform", std::string("Admob")},
          {"ad_format", std::string(adFormat)},
          {"value", revenueValue(v.micros)},
          {"valueMicros", v.micros},
          {"precision", std::string(services::adPrecisionName(v.precision))},
          {"currency", v.currency}};
}

}  // namespace game
