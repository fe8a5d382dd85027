#pragma once
// The shop's two uses of advertising, in one place: a rewarded video whose callback runs once with
// true only when the reward is earned (and not at all when no ad is ready), and an interstitial.
#include <functional>

namespace game::shop_ads {

void showRewarded(std::function<void(bool)> onDone);
void showInterstitial();

}  // namespace game::shop_ads
