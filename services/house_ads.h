#pragma once
// The game's own ad network: promotions of its modes, skins and themes, drawn by the engine above
// everything else.
//
//   banner        a strip along the bottom of the screen (at most kBannerReserve reference pixels
//                 high), a new promotion every half minute, each an impression with its paid amount
//   interstitial  a full-screen card; its close button comes after the settings' delay
//   rewarded      a full-screen card with a visible countdown; closing it before the end earns
//                 nothing, reaching the end earns the reward, then it can be closed
//   app-open      a welcome-back splash card, closable at once
//
// Loads answer after a random time from the settings' range and fill at the settings' fill rate.
// While a full-screen card shows, every press goes to it and the game's time stands still (time
// scale 0; the card itself runs on real time). Every answer and event is given from the view's own
// frame step, never inside the caller's call.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "services/ad_settings.h"
#include "services/ads.h"

namespace engine {
class World;
}

namespace services {

class HouseAdView;

// One promotion: a picture, a title, a line under it, the label of its action button (naming in plain
// words what it leads to) and where that button (and the banner) leads: a link into the game, such as
// "mode/fever" or "shop/tubes", opened through HouseAds::openLink.
struct HousePromotion {
  const char* picture;
  const char* title;
  const char* line;
  const char* action;
  const char* link;
};
const std::vector<HousePromotion>& housePromotions();

// What the game says of a promotion's link at this moment (HouseAds::linkOffer).
struct HouseLinkOffer {
  enum class Kind : uint8_t {
    Open,    // the player can use it now: promoted as it is
    Later,   // not yet: promoted with `line` (when it opens) and no way in ("Keep playing" on a card)
    Hidden,  // not promoted at all
  };
  Kind kind = Kind::Open;
  std::string line;
};

class HouseAds : public AdsSdkBase {
 public:
  HouseAds(HouseAdSettings settings, uint64_t seed);
  ~HouseAds() override;

  // Builds the view (kept across scenes) in `world`; the network works only once attached. A world
  // that goes takes the view with it; attach the next one.
  void attach(engine::World& world);

  std::string_view providerName() const override { return "house"; }
  void initialize(std::function<void()> done) override;
  AdHandle createBanner(std::string_view adUnitId, AdSize size) override;
  void loadBanner(AdHandle banner) override;
  void destroyBanner(AdHandle banner) override;
  void load(AdFormat format, std::string_view adUnitId, std::function<void(const AdLoadResult&)> done) override;
  bool canShow(AdHandle ad) const override;
  void show(AdHandle ad, std::function<void(const AdReward&)> onReward) override;
  void destroy(AdHandle ad) override;

  const HouseAdSettings& settings() const { return settings_; }

  // Opens a promotion's link: called on the main loop after a click on the banner or on an
  // interstitial's action button has been reported (and the card closed). The game sets it.
  std::function<void(std::string_view link)> openLink;
  // Asked each time a promotion is picked (a card shown, the banner's next one); unset, every link is
  // open. The banner and the cards skip hidden promotions; when every one is hidden they show the next
  // in turn as it is.
  std::function<HouseLinkOffer(std::string_view link)> linkOffer;

  // The platform's back key (Escape): closes the full-screen card shown as its close button would, and
  // only while that button is shown. True when a card is shown, closed or not: the key is its.
  bool backKey() override;

 private:
  friend class HouseAdView;
  struct Task {
    double at;  // real seconds on the view's clock
    std::function<void()> run;
  };
  void after(double seconds, std::function<void()> run);
  double loadDelay();
  bool fills();
  // The next promotion in turn that is not hidden, and what the game says of it.
  int nextPromotion(HouseLinkOffer& offer);
  HouseLinkOffer offerFor(int promotion) const;
  void tick(double realSeconds);  // from the view
  AdValue paid(AdFormat f) const;
  Ad* visibleBanner();
  // The player closed the full-screen card (or its countdown ended, for the reward).
  void closeCard();
  void earnReward();
  void clickCard();
  void clickBanner();
  void follow(const char* link);

  HouseAdSettings settings_;
  std::mt19937_64 rng_;
  engine::Ref<HouseAdView> view_;
  double now_ = 0;
  std::vector<Task> tasks_, due_;
  int promotion_ = 0;
  // The card showing: the ad, its show record, its reward callback, when it opened, the promotion.
  struct Card {
    AdHandle ad = 0;
    AdFormat format = AdFormat::Interstitial;
    std::size_t record = 0;
    std::function<void(const AdReward&)> onReward;
    double openedAt = 0;
    bool earned = false;
    int promotion = 0;
    bool later = false;  // promoted as opening later: its action only closes the card
    float savedTimeScale = 1;
  } card_;
  AdHandle bannerShown_ = 0;
  int bannerPromotion_ = 0;
  bool bannerLater_ = false;
  double bannerSince_ = 0;
};

}  // namespace services
