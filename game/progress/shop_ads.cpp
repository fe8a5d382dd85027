#include "game/progress/shop_ads.h"

namespace game::shop_ads {

// Until the ad manager is part of the game no ad is ever ready: nothing happens, as with no fill.
void showRewarded(std::function<void(bool)>) {}
void showInterstitial() {}

}  // namespace game::shop_ads
