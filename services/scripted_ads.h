#pragma once
// An ad network whose every outcome the caller sets, for tests and the automation driver. It answers at
// once, inside the call: start-up completes, a load fills or finds no fill, a show rewards, closes or
// fails, as the script for that format says. Impressions, clicks and paid events come only when the
// caller fires them (fire), on the format's newest ad.
//
// Defaults: every load fills; a shown rewarded ad earns its reward; other formats close.
#include <string>

#include "services/ads.h"

namespace services {

class ScriptedAds : public AdsSdkBase {
 public:
  enum class LoadOutcome : uint8_t { Fill, NoFill };
  enum class ShowOutcome : uint8_t { Reward, Close, Fail };
  struct Script {
    LoadOutcome load = LoadOutcome::Fill;
    ShowOutcome show = ShowOutcome::Reward;
  };
  // The reward a rewarded ad pays.
  AdReward reward{"Reward", 1};

  void setScript(AdFormat format, Script script) { scripts_[static_cast<std::size_t>(format)] = script; }
  const Script& script(AdFormat format) const { return scripts_[static_cast<std::size_t>(format)]; }

  enum class Event : uint8_t { Impression, Click, Paid };
  // Fires an event on the newest ad of `format` (`value` for Paid); false when there is none.
  bool fire(AdFormat format, Event event, const AdValue& value = {});

  std::string_view providerName() const override { return "scripted"; }
  void initialize(std::function<void()> done) override;
  AdHandle createBanner(std::string_view adUnitId, AdSize size) override;
  void loadBanner(AdHandle banner) override;
  void destroyBanner(AdHandle banner) override;
  void load(AdFormat format, std::string_view adUnitId, std::function<void(const AdLoadResult&)> done) override;
  bool canShow(AdHandle ad) const override;
  void show(AdHandle ad, std::function<void(const AdReward&)> onReward) override;
  void destroy(AdHandle ad) override;

 private:
  Script scripts_[4];
};

}  // namespace services
