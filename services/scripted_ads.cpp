/*
 * Loads and shows are played out synchronously from a script held per format, with callbacks run
 * before the call returns. A full-screen ad gets its handle from load, and show then brackets the
 * opened and reward callbacks between beginShow and endShow. A script is not used up: it applies
 * to each request until setScript replaces it.
 */
#include "services/scripted_ads.h"

namespace services {

void ScriptedAds::initialize(std::function<void()> done) {
  if (done) done();
}

AdHandle ScriptedAds::createBanner(std::string_view adUnitId, AdSize size) {
  Ad& ad = newAd(AdFormat::Banner, adUnitId);
  ad.size = size;
  return ad.handle;
}

void ScriptedAds::loadBanner(AdHandle banner) {
  Ad* ad = find(banner);
  if (!ad) return;
  // The handlers run inside this call, so they must be attached between createBanner and
  // loadBanner to hear the result.
  if (script(AdFormat::Banner).load == LoadOutcome::Fill) {
    ad->loaded = true;
    if (ad->handlers.loaded) ad->handlers.loaded();
  } else if (ad->handlers.failedToLoad) {
    ad->handlers.failedToLoad({3, "No fill."});
  }
}

void ScriptedAds::destroyBanner(AdHandle banner) { destroy(banner); }

void ScriptedAds::load(AdFormat format, std::string_view adUnitId, std::function<void(const AdLoadResult&)> done) {
  if (format == AdFormat::Banner) return;
  // Unlike a banner, which exists before it loads, an unfilled request creates no ad and reports
  // handle 0.
  if (script(format).load == LoadOutcome::NoFill) {
    if (done) done({0, AdError{3, "No fill."}, ""});
    return;
  }
  Ad& ad = newAd(format, adUnitId);
  ad.loaded = true;
  const AdHandle h = ad.handle;
  if (done) done({h, std::nullopt, "scripted " + std::string(adFormatName(format)) + " ad " + std::to_string(h)});
}

bool ScriptedAds::canShow(AdHandle h) const {
  const Ad* ad = find(h);
  return ad && ad->format != AdFormat::Banner && ad->loaded && !ad->shown;
}

void ScriptedAds::show(AdHandle h, std::function<void(const AdReward&)> onReward) {
  Ad* ad = find(h);
  if (!ad || ad->format == AdFormat::Banner) return;
  if (!canShow(h)) {
    // An ad shows once; a second show fails as a real network's does.
    const std::size_t rec = beginShow(*ad);
    const AdError e{1, "The ad has already been shown."};
    endShow(h, rec, "fail", &e);
    return;
  }
  const AdFormat format = ad->format;
  // The outcome is copied before any callback runs, so a handler that changes the script affects
  // only later shows.
  const ShowOutcome outcome = script(format).show;
  const std::size_t rec = beginShow(*ad);
  if (outcome == ShowOutcome::Fail) {
    const AdError e{2, "The scripted ad failed to show."};
    endShow(h, rec, "fail", &e);
    return;
  }
  if (ad->handlers.opened) ad->handlers.opened();
  // Reward is the default for all formats but pays only on Rewarded; an Interstitial-like format
  // with the same script ends with "close". The reward is paid before the show is ended.
  if (format == AdFormat::Rewarded && outcome == ShowOutcome::Reward) {
    if (onReward) onReward(reward);
    endShow(h, rec, "reward");
  } else {
    endShow(h, rec, "close");
  }
}

void ScriptedAds::destroy(AdHandle h) {
  if (Ad* ad = find(h)) {
    ad->destroyed = true;
    ad->handlers = {};
  }
}

bool ScriptedAds::fire(AdFormat format, Event event, const AdValue& value) {
  Ad* ad = current(format);
  if (!ad) return false;
  // Handlers are copied because one of them may destroy the ad, which clears ad->handlers while
  // the call is still running.
  const AdEventHandlers handlers = ad->handlers;
  switch (event) {
    case Event::Impression:
      if (handlers.impression) handlers.impression();
      break;
    case Event::Click:
      if (handlers.clicked) handlers.clicked();
      break;
    case Event::Paid:
      if (handlers.paid) handlers.paid(value);
      break;
  }
  // True means an ad was found, even if it had no handler for the event.
  return true;
}

}  // namespace services
