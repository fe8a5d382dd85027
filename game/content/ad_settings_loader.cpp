// ads.json: the ad network and its ad units, and the house ads' settings.
#include "game/content/content_reader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace game {
namespace content_reading {

namespace {

// Both bounds are allowed values, and the test is negated so that NaN fails it too. A fillRate of
// 1.5 is reported as "1.5 is outside 0.0 to 1.0".
std::optional<double> numberIn(FileReader& r, const json& v, const std::string& where, double lo, double hi) {
  if (!v.is_number()) {
    r.error(where, "expected a number, found " + describe(v));
    return std::nullopt;
  }
  const double d = v.get<double>();
  if (!(d >= lo && d <= hi)) {
    r.error(where, v.dump() + " is outside " + json(lo).dump() + " to " + json(hi).dump());
    return std::nullopt;
  }
  return d;
}

}  // namespace

// Writes accepted settings straight into content.adSettings and carries on after a bad one, so
// that one run can name several faults. The settings may therefore be half filled after an error;
// loadContent then drops the whole Content.
void loadAdSettings(const fs::path& dir, Content& content, std::vector<ContentError>& errors) {
  using services::AdFormat;
  FileReader r(displayPath(dir, kAdsFile), errors);
  std::error_code ec;
  // Only a file known to be absent means defaults. When the lookup itself fails, ec is set and the
  // code goes on to readJson, which is left to report the problem.
  if (!fs::exists(dir / kAdsFile, ec) && !ec) return;  // no ad settings: the defaults
  const std::optional<json> doc = r.readJson(dir / kAdsFile);
  if (!doc || !r.isObject(*doc, "")) return;
  services::AdSettings& s = content.adSettings;
  r.onlyKeys(*doc, "", {"provider", "adUnits", "house"});
  if (auto p = r.stringField(*doc, "", "provider", true)) {
    if (*p == "house" || *p == "scripted" || *p == "none")
      s.provider = *p;
    else
      r.error("provider", "unknown provider " + inQuotes(*p) + " (allowed: house, scripted, none)");
  }
  if (const json* units = r.field(*doc, "", "adUnits", true); units && r.isObject(*units, "adUnits")) {
    r.onlyKeys(*units, "adUnits", {"banner", "interstitial", "rewarded", "appOpen"});
    // adUnits is indexed by the format's enum value and the JSON key comes from adFormatName, so
    // the names listed in onlyKeys above must match that function's.
    for (AdFormat f : services::kAdFormats)
      if (auto id = r.stringField(*units, "adUnits", services::adFormatName(f), true))
        s.adUnits[static_cast<std::size_t>(f)] = *id;
  }
  const json* house = r.field(*doc, "", "house", false);
  // Without a house object the house settings keep the values they already had; the same goes for
  // a single key left out below.
  if (!house || !r.isObject(*house, "house")) return;
  r.onlyKeys(*house, "house", {"fillRate", "loadSeconds", "interstitialCloseAfter", "rewardedSeconds", "currency",
                               "precision", "paidMicros"});
  services::HouseAdSettings& h = s.house;
  if (const json* v = r.field(*house, "house", "fillRate", false))
    if (auto d = numberIn(r, *v, "house.fillRate", 0, 1)) h.fillRate = *d;
  if (const json* v = r.field(*house, "house", "loadSeconds", false); v && r.isArray(*v, "house.loadSeconds")) {
    if (v->size() != 2) {
      r.error("house.loadSeconds", "expected [shortest, longest]");
    } else {
      auto lo = numberIn(r, (*v)[0], "house.loadSeconds[0]", 0, 60);
      auto hi = numberIn(r, (*v)[1], "house.loadSeconds[1]", 0, 60);
      // The pair is stored only when both ends are in range and in order, so a stored minimum
      // never exceeds its maximum: [2, 5] is taken, [3, 3] passes and [5, 2] is an error.
      if (lo && hi && *lo > *hi) r.error("house.loadSeconds", "the shortest load is longer than the longest");
      else if (lo && hi) h.loadSecondsMin = *lo, h.loadSecondsMax = *hi;
    }
  }
  if (const json* v = r.field(*house, "house", "interstitialCloseAfter", false))
    if (auto d = numberIn(r, *v, "house.interstitialCloseAfter", 0, 30)) h.interstitialCloseAfter = *d;
  if (const json* v = r.field(*house, "house", "rewardedSeconds", false))
    if (auto d = numberIn(r, *v, "house.rewardedSeconds", 1, 60)) h.rewardedSeconds = *d;
  if (auto c = r.stringField(*house, "house", "currency", false)) h.currency = *c;
  if (auto p = r.stringField(*house, "house", "precision", false)) {
    if (auto prec = services::adPrecisionFromName(*p))
      h.precision = *prec;
    else
      r.error("house.precision", "unknown precision " + inQuotes(*p) + " (allowed: Unknown, Estimated, PublisherProvided, Precise)");
  }
  if (const json* paid = r.field(*house, "house", "paidMicros", false); paid && r.isObject(*paid, "house.paidMicros")) {
    r.onlyKeys(*paid, "house.paidMicros", {"banner", "interstitial", "rewarded", "appOpen"});
    // The cast below drops any fraction, so 1250.7 is stored as 1250; the upper limit of 1e9 fits
    // easily in an int64_t.
    for (AdFormat f : services::kAdFormats)
      if (const json* v = r.field(*paid, "house.paidMicros", services::adFormatName(f), false))
        if (auto d = numberIn(r, *v, member("house.paidMicros", std::string(services::adFormatName(f))), 0, 1e9))
          h.paidMicros[static_cast<std::size_t>(f)] = static_cast<int64_t>(*d);
  }
}

}  // namespace content_reading

}  // namespace game
