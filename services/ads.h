#pragma once
// The advertising network the game talks to: start-up, a banner, and full-screen formats
// (interstitial, rewarded, app-open) that are loaded, asked whether they can show, and shown, with the
// events an ad network reports (impression, click, paid, opened, closed, failed to show), the reward of
// a rewarded ad, and the application's background / foreground changes.
//
// Like a phone SDK, a provider may call back on any thread and at any time, also from inside the call
// that caused it; game code never runs SDK callbacks directly but hands them to the main loop.
//
// Providers: house ads drawn by the engine (house_ads.h), a scripted network whose every outcome the
// caller sets (scripted_ads.h), and none (every load fails, nothing can show).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <deque>
#include <vector>

namespace services {

// The most reference pixels (of the 1080 x 1920 screen) a banner strip takes at the bottom of the
// screen; the game's layout keeps that band free.
inline constexpr float kBannerReserve = 150;

enum class AdFormat : uint8_t { Banner, Interstitial, Rewarded, AppOpen };
inline constexpr AdFormat kAdFormats[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded,
                                          AdFormat::AppOpen};
// "banner", "interstitial", "rewarded", "appOpen".
std::string_view adFormatName(AdFormat f);
std::optional<AdFormat> adFormatFromName(std::string_view name);

// How sure the network is of a paid amount.
enum class AdPrecision : uint8_t { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
// "Unknown", "Estimated", "PublisherProvided", "Precise".
std::string_view adPrecisionName(AdPrecision p);
std::optional<AdPrecision> adPrecisionFromName(std::string_view name);

enum class AppState : uint8_t { Background, Foreground };
// "Background", "Foreground".
std::string_view appStateName(AppState s);

// What one shown ad earned: micros of the currency, how exact that is, the currency code.
struct AdValue {
  int64_t micros = 0;
  AdPrecision precision = AdPrecision::Unknown;
  std::string currency;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

struct AdError {
  int code = 0;
  std::string message;
};

// One ad of one format as the network knows it; 0 is none.
using AdHandle = uint64_t;

// The answer to a load: an ad, or an error (a provider never gives both).
struct AdLoadResult {
  AdHandle ad = 0;
  std::optional<AdError> error;
  std::string responseInfo;  // the network's description of the answer
};

// The events of one ad. Unset handlers are not called.
struct AdEventHandlers {
  std::function<void()> impression;
  std::function<void()> clicked;
  std::function<void(const AdValue&)> paid;
  std::function<void()> opened;  // full-screen content opened
  std::function<void()> closed;  // full-screen content closed
  std::function<void(const AdError&)> failedToShow;
  // Banner only.
  std::function<void()> loaded;
  std::function<void(const AdError&)> failedToLoad;
};

// A banner's size in screen pixels.
struct AdSize {
  int width = 0;
  int height = 0;
};

class AdsSdk {
 public:
  virtual ~AdsSdk() = default;

  // "house", "scripted" or "none".
  virtual std::string_view providerName() const = 0;

  // Starts the network; `done` is called once when it has started (whatever the outcome).
  virtual void initialize(std::function<void()> done) = 0;

  // The anchored adaptive banner size for a screen `width` pixels wide in its current orientation.
  virtual AdSize adaptiveBannerSize(int width) const = 0;
  // Creates a banner view anchored at the bottom of the screen; it shows once loaded.
  virtual AdHandle createBanner(std::string_view adUnitId, AdSize size) = 0;
  virtual void loadBanner(AdHandle banner) = 0;
  // Hides and destroys a banner view.
  virtual void destroyBanner(AdHandle banner) = 0;

  // Loads one ad of a full-screen format (not Banner); `done` gets the answer once.
  virtual void load(AdFormat format, std::string_view adUnitId, std::function<void(const AdLoadResult&)> done) = 0;
  // Replaces the event handlers of an ad (banner or full-screen).
  virtual void setHandlers(AdHandle ad, AdEventHandlers handlers) = 0;
  // True while a loaded full-screen ad may be shown (once shown, never again).
  virtual bool canShow(AdHandle ad) const = 0;
  // Shows a full-screen ad; a rewarded ad calls `onReward` when the player has earned the reward.
  virtual void show(AdHandle ad, std::function<void(const AdReward&)> onReward = {}) = 0;
  // Releases a loaded ad that will not be shown.
  virtual void destroy(AdHandle ad) = 0;

  // The application's background / foreground changes, as the platform reports them.
  virtual int subscribeAppState(std::function<void(AppState)> listener) = 0;
  virtual void unsubscribeAppState(int token) = 0;
  virtual void notifyAppState(AppState state) = 0;

  // The format of the full-screen ad covering the game, if one does.
  virtual std::optional<AdFormat> showingFullScreen() const = 0;
  // The platform's back key (Escape) while a full-screen ad covers the game: it closes the ad as the
  // ad's own close control would, if that control can be pressed now. True when an ad took the key
  // (closed or not); false when none covers the game.
  virtual bool backKey() { return false; }

  // The provider the game uses; never null (the none provider until the app installs another).
  static AdsSdk& current();
  static void setCurrent(AdsSdk* sdk);
};

// The state of one format as a report shows it.
enum class AdSlotState : uint8_t { Empty, Loading, Held, Showing };
std::string_view adSlotStateName(AdSlotState s);

// One show of a full-screen ad and how it ended: "showing" until it ends, then "reward" (a rewarded ad
// that earned its reward and closed), "close" (closed without a reward, or any other format closed) or
// "fail" (it could not show).
struct AdShowRecord {
  AdFormat format = AdFormat::Interstitial;
  std::string outcome = "showing";
};

// The bookkeeping every provider shares: handles, handlers, listeners, shows.
class AdsSdkBase : public AdsSdk {
 public:
  void setHandlers(AdHandle ad, AdEventHandlers handlers) override;
  int subscribeAppState(std::function<void(AppState)> listener) override;
  void unsubscribeAppState(int token) override;
  void notifyAppState(AppState state) override;
  AdSize adaptiveBannerSize(int width) const override;
  std::optional<AdFormat> showingFullScreen() const override;

  const std::vector<AdShowRecord>& shows() const { return shows_; }

 protected:
  struct Ad {
    AdHandle handle = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    AdSize size;
    bool loaded = false;
    bool shown = false;
    bool destroyed = false;
    AdEventHandlers handlers;
  };
  Ad& newAd(AdFormat format, std::string_view adUnitId);
  Ad* find(AdHandle h);
  const Ad* find(AdHandle h) const;
  // The newest live ad of a format (banner: the newest view), or null.
  Ad* current(AdFormat format);

  // Show bookkeeping: begin records a show, end settles its outcome and calls the ad's handlers
  // (closed, or failedToShow with `error`).
  std::size_t beginShow(Ad& ad);
  void endShow(AdHandle h, std::size_t record, std::string outcome, const AdError* error = nullptr);

  std::deque<Ad> ads_;  // stable addresses
  std::vector<AdShowRecord> shows_;
  AdHandle showing_ = 0;
  AdHandle nextHandle_ = 1;
  std::vector<std::pair<int, std::function<void(AppState)>>> listeners_;
  int nextToken_ = 1;
};

// Every load fails and nothing can show: the game with advertising switched off.
class NoAds : public AdsSdkBase {
 public:
  std::string_view providerName() const override { return "none"; }
  void initialize(std::function<void()> done) override;
  AdHandle createBanner(std::string_view adUnitId, AdSize size) override;
  void loadBanner(AdHandle banner) override;
  void destroyBanner(AdHandle banner) override;
  void load(AdFormat format, std::string_view adUnitId, std::function<void(const AdLoadResult&)> done) override;
  bool canShow(AdHandle) const override { return false; }
  void show(AdHandle, std::function<void(const AdReward&)>) override {}
  void destroy(AdHandle ad) override;
};

}  // namespace services
