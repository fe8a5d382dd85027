#pragma once
// The ad settings (content/ads.json): which ad network the game uses, the four ad-unit identifiers,
// and how the house network behaves (fill rate, load times, the full-screen cards' timings, what a
// shown ad pays).
//
//   {"provider": "house",
//    "adUnits": {"banner": "...", "interstitial": "...", "rewarded": "...", "appOpen": "..."},
//    "house": {"fillRate": 0.9, "loadSeconds": [0.4, 1.6], "interstitialCloseAfter": 3,
//              "rewardedSeconds": 5, "currency": "USD", "precision": "Estimated",
//              "paidMicros": {"banner": 1200, "interstitial": 9000, "rewarded": 15000, "appOpen": 6000}}}
//
// From which best level a won level shows an interstitial is the remote value "LevelToShowInterstitial"
// (its default in content/analytics.json), not an ad setting.
#include <cstdint>
#include <optional>
#include <string>

#include "services/ads.h"

namespace services {

struct HouseAdSettings {
  double fillRate = 0.9;                        // share of loads that fill, 0..1
  double loadSecondsMin = 0.4, loadSecondsMax = 1.6;  // a load answers after a random time in this range
  double interstitialCloseAfter = 3;            // seconds before an interstitial can be closed
  double rewardedSeconds = 5;                   // seconds a rewarded card runs to earn its reward
  std::string currency = "USD";
  AdPrecision precision = AdPrecision::Estimated;
  int64_t paidMicros[4] = {1200, 9000, 15000, 6000};  // per format, in kAdFormats order
};

struct AdSettings {
  std::string provider = "house";  // "house", "scripted" or "none"
  std::string adUnits[4] = {"colorpour-house-banner", "colorpour-house-interstitial", "colorpour-house-rewarded",
                            "colorpour-house-app-open"};
  HouseAdSettings house;

  const std::string& adUnit(AdFormat f) const { return adUnits[static_cast<std::size_t>(f)]; }
};

}  // namespace services
