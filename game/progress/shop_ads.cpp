/*
 * Forwards to the live AdsManager; without one, nothing happens and onDone is dropped without
 * being run.
 */
#include "game/progress/shop_ads.h"

#include "game/shell/ads_manager.h"

namespace game::shop_ads {

void showRewarded(std::function<void(bool)> onDone) {
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowRewardedVideo(std::move(onDone));
}

void showInterstitial() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitialAd();
}

}  // namespace game::shop_ads
