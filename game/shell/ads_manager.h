#pragma once
// The game's one access point to the ad network: starts it, keeps a banner at the bottom of the
// screen, keeps one interstitial, one rewarded and one app-open ad loaded, shows them when asked (the
// app-open ad on a return to the foreground) and reports impressions, clicks and paid amounts to
// analytics. It decides nothing about when an ad is worth showing: the callers do.
//
// Every callback of the network reaches this manager through the main loop (World::post), so handlers
// run on the main thread at the start of a frame's update step, never inside the network's call.
//
// Rewarded ads: ShowRewardedVideo calls its callback once, with true, when the network reports the
// reward; never with false, never when no rewarded ad is ready, never when the player leaves early.
// Callers grant the reward inside the callback and change nothing before it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/object.h"
#include "services/ads.h"
#include "services/analytics.h"

namespace game {

class AdsManager : public engine::Component {
 public:
  static inline engine::Ref<AdsManager> instance;

  // Ad-unit identifiers, configured (from the ad settings).
  std::string bannerAdUnitId;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string appOpenAdUnitId;

  services::AdHandle bannerView = 0;      // the banner created last
  services::AdHandle interstitialAd = 0;  // the loaded interstitial, or 0
  services::AdHandle rewardedAd = 0;      // the loaded rewarded ad, or 0
  services::AdHandle appOpenAd = 0;       // the loaded app-open ad, or 0
  engine::DateTime _expireTime;           // local time after which the app-open ad is not shown

  void Init();
  void ShowBanner();
  void HideBanner();
  void ShowInterstitialAd();
  void ShowRewardedVideo(std::function<void(bool)> _callBack);
  void RequestAppOpenAd();
  void ShowAppOpenAd();
  bool IsAppOpenAdAvailable() const;
  // Escape over a full-screen ad: the ad closes as its close control would (when that control is
  // shown). True when an ad covers the game, so the key is the ad's and nothing under it acts on it.
  bool BackKey();

  // What a report shows of each format (banner: empty, loading or showing).
  services::AdSlotState slotState(services::AdFormat format) const;
  // Banner views created in this run.
  int bannerViewCount() const { return bannerViews_; }

  // The revenue record of one paid event: "ad_platform", "ad_format", "value", "valueMicros",
  // "precision", "currency".
  static std::vector<services::EventParam> revenueParams(const char* adFormat, const services::AdValue& value);
  // Micros to the currency unit in 32-bit float arithmetic, reduced to 7 significant digits.
  static double revenueValue(int64_t micros);

  void awake() override;
  void onDestroy() override;

 private:
  services::AdsSdk& sdk() const;

  void OnInitComplete();
  void LoadInterstitialAd();
  void LoadRewardedAd();
  // The load steps every full-screen format shares; `loaded` runs with the stored ad.
  void loadFullScreen(services::AdFormat format, const std::string& adUnitId, void (AdsManager::*loaded)(services::AdHandle));
  void OnInterstitialLoaded(services::AdHandle ad);
  void OnRewardedLoaded(services::AdHandle ad);
  void OnAppOpenLoaded(services::AdHandle ad);
  services::AdHandle& held(services::AdFormat format);
  void OnAppStateChanged(services::AppState state);

  void RegisterInterstitialHandlers(services::AdHandle ad);
  void RegisterRewardedHandlers(services::AdHandle ad);
  void RegisterAppOpenHandlers(services::AdHandle ad);

  void HandleBannerOpen();
  void HandleBannerAdClick();
  void HandleBannerAdPaidEvent(const services::AdValue& value);
  void HandleInterstitialAdOpening();
  void HandleInterstitialAdPaidEvent(const services::AdValue& value);
  void HandleInterstitialAdClick();
  void HandleInterstitialAdFailed(const services::AdError& error);
  void HandleInterstitialAdClosed();
  void HandleRewardedAdFailedToLoad(const services::AdError& error);
  void HandleRewardedAdOpening();
  void HandleRewardAdClickEvent();
  void HandleRewardedAdClosed();
  void HandleRewardAdPaidEvent(const services::AdValue& value);

  engine::DateTime localNow() const;

  int appStateToken_ = 0;
  int bannerViews_ = 0;
  bool bannerLoading_ = false, bannerLoaded_ = false;
  // Loads asked for and not yet answered, per format; a newer load makes an older answer stale.
  uint64_t loadSerial_[4] = {0, 0, 0, 0};
  bool loading_[4] = {false, false, false, false};
  bool showing_[4] = {false, false, false, false};
};

}  // namespace game
