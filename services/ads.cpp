/*
 * Turns the ad enums into text and back, and keeps the records that ad providers share. A provider
 * creates a record with newAd, passes on its handle and later looks the record up with find. A
 * full-screen show runs from beginShow, which logs it and marks the handle as showing, to endShow,
 * which settles the log entry before it tells the ad's handlers. NoAds builds on the same records
 * but answers loads with an error.
 */
#include "services/ads.h"

#include <algorithm>
#include <cmath>

namespace services {

std::string_view adFormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::AppOpen: return "appOpen";
  }
  // Reached only by a value outside the enum, such as one made by a cast.
  return "banner";
}

std::optional<AdFormat> adFormatFromName(std::string_view name) {
  // Searches through adFormatName, so each spelling exists once. The match is exact: "appOpen" is
  // found, "appopen" gives nullopt.
  for (AdFormat f : kAdFormats)
    if (adFormatName(f) == name) return f;
  return std::nullopt;
}

std::string_view adPrecisionName(AdPrecision p) {
  switch (p) {
    case AdPrecision::Unknown: return "Unknown";
    case AdPrecision::Estimated: return "Estimated";
    case AdPrecision::PublisherProvided: return "PublisherProvided";
    case AdPrecision::Precise: return "Precise";
  }
  return "Unknown";
}

std::optional<AdPrecision> adPrecisionFromName(std::string_view name) {
  // A new precision must be added to this list as well as to the switch above, or its name will
  // not parse.
  for (AdPrecision p : {AdPrecision::Unknown, AdPrecision::Estimated, AdPrecision::PublisherProvided, AdPrecision::Precise})
    if (adPrecisionName(p) == name) return p;
  return std::nullopt;
}

std::string_view appStateName(AppState s) { return s == AppState::Background ? "Background" : "Foreground"; }

std::string_view adSlotStateName(AdSlotState s) {
  switch (s) {
    case AdSlotState::Empty: return "empty";
    case AdSlotState::Loading: return "loading";
    case AdSlotState::Held: return "held";
    case AdSlotState::Showing: return "showing";
  }
  return "empty";
}

namespace {
NoAds& fallback() {
  // Built on first use, so current() has a provider to return even before main starts.
  static NoAds none;
  return none;
}
AdsSdk* currentSdk = nullptr;
}  // namespace

AdsSdk& AdsSdk::current() { return currentSdk ? *currentSdk : fallback(); }
// Only the pointer is kept. Whoever installs a provider must keep it alive or pass null, which
// brings the fallback back.
void AdsSdk::setCurrent(AdsSdk* sdk) { currentSdk = sdk; }

// ---- shared bookkeeping ----------------------------------------------------------------------------

AdsSdkBase::Ad& AdsSdkBase::newAd(AdFormat format, std::string_view adUnitId) {
  // Released ads at the front are forgotten, so a long session keeps only the live ones and a few more.
  while (!ads_.empty() && ads_.front().destroyed && ads_.front().handle != showing_) ads_.pop_front();
  // The clean-up above stops at the first ad it must keep: with 1 destroyed, 2 live and 3
  // destroyed, only 1 goes.
  Ad& ad = ads_.emplace_back();
  // Handles start at 1 and are not reused, so 0 can mean none and an old handle cannot reach a
  // newer ad.
  ad.handle = nextHandle_++;
  ad.format = format;
  ad.adUnitId = std::string(adUnitId);
  return ad;
}

AdsSdkBase::Ad* AdsSdkBase::find(AdHandle h) {
  if (h == 0) return nullptr;
  // A destroyed ad may still be in the deque, but it is reported as missing.
  for (Ad& a : ads_)
    if (a.handle == h) return a.destroyed ? nullptr : &a;
  return nullptr;
}

const AdsSdkBase::Ad* AdsSdkBase::find(AdHandle h) const { return const_cast<AdsSdkBase*>(this)->find(h); }

AdsSdkBase::Ad* AdsSdkBase::current(AdFormat format) {
  // Walks from the newest back. A full-screen ad counts once loaded, a banner as soon as its view
  // exists.
  for (auto it = ads_.rbegin(); it != ads_.rend(); ++it)
    if (it->format == format && !it->destroyed && (format == AdFormat::Banner || it->loaded)) return &*it;
  return nullptr;
}

void AdsSdkBase::setHandlers(AdHandle h, AdEventHandlers handlers) {
  if (Ad* ad = find(h)) ad->handlers = std::move(handlers);
}

int AdsSdkBase::subscribeAppState(std::function<void(AppState)> listener) {
  listeners_.emplace_back(nextToken_, std::move(listener));
  return nextToken_++;
}

void AdsSdkBase::unsubscribeAppState(int token) {
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void AdsSdkBase::notifyAppState(AppState state) {
  // A listener may unsubscribe while being told: tell a copy.
  const auto listeners = listeners_;
  for (const auto& l : listeners)
    if (l.second) l.second(state);
}

AdSize AdsSdkBase::adaptiveBannerSize(int width) const {
  // A strip about a thirteenth of the width high, between 50 and 150 pixels: the usual anchored
  // adaptive banner on a phone in portrait.
  const int h = std::clamp(static_cast<int>(std::lround(width * 0.135)), 50, 150);
  // A width of 1080 gives 145.8, rounded to 146; 320 gives 43, raised to 50; 1200 gives 162, cut
  // to 150.
  return {width, h};
}

std::optional<AdFormat> AdsSdkBase::showingFullScreen() const {
  if (const Ad* ad = find(showing_)) return ad->format;
  return std::nullopt;
}

std::size_t AdsSdkBase::beginShow(Ad& ad) {
  ad.shown = true;
  showing_ = ad.handle;
  shows_.push_back({ad.format, "showing"});
  // An index stays usable when the vector grows, where a pointer to the record might not.
  return shows_.size() - 1;
}

void AdsSdkBase::endShow(AdHandle h, std::size_t record, std::string outcome, const AdError* error) {
  if (record < shows_.size()) shows_[record].outcome = std::move(outcome);
  // Cleared before the handlers run, so a handler can begin the next show. The comparison keeps a
  // late end of one ad from clearing another that is now showing.
  if (showing_ == h) showing_ = 0;
  Ad* ad = find(h);
  // An ad destroyed during its show gets no event, though its outcome is already recorded.
  if (!ad) return;
  const AdEventHandlers handlers = ad->handlers;  // a handler may replace them
  if (error) {
    if (handlers.failedToShow) handlers.failedToShow(*error);
  } else if (handlers.closed) {
    handlers.closed();
  }
}

// ---- none ------------------------------------------------------------------------------------------

void NoAds::initialize(std::function<void()> done) {
  if (done) done();
}

AdHandle NoAds::createBanner(std::string_view adUnitId, AdSize size) {
  Ad& ad = newAd(AdFormat::Banner, adUnitId);
  ad.size = size;
  return ad.handle;
}

void NoAds::loadBanner(AdHandle banner) {
  // The answer comes inside this call, so handlers must be set before loading.
  if (Ad* ad = find(banner); ad && ad->handlers.failedToLoad) ad->handlers.failedToLoad({3, "advertising is switched off"});
}

void NoAds::destroyBanner(AdHandle banner) { destroy(banner); }

void NoAds::load(AdFormat, std::string_view, std::function<void(const AdLoadResult&)> done) {
  if (done) done({0, AdError{3, "advertising is switched off"}, ""});
}

void NoAds::destroy(AdHandle h) {
  if (Ad* ad = find(h)) {
    // The record is only marked here and newAd drops it later; clearing the handlers releases what
    // they captured now.
    ad->destroyed = true;
    ad->handlers = {};
  }
}

}  // namespace services
