#pragma once
// The game's hold on the analytics family: the dependency check at start, remote configuration fetched
// and activated, analytics collection switched on, and wrappers for events, user properties, remote
// values with fallbacks and crash-report keys. A singleton of itself; long-lived when persistent.
//
// Start-up (Init(false), from the first start): the dependency check's result comes on the main loop; if
// anything is unavailable one error line names the status and nothing more happens in this run.
// Otherwise C_InitializeServices waits for the end of the frame, tells onCheckDependencyFinish, then
// EnableRemoteConfigModule: with remote configuration on, fetches (or, when "FB_isFetchRemoteConfig"
// is 1, tells onRemoteConfigFetchComplete true and deletes it) and then EnableAnalyticModule.
//
// Nothing here throws to the caller: every service error is caught and logged.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "services/analytics.h"
#include "services/dependencies.h"
#include "services/remote_config.h"

namespace game {

// Callables that take one boolean, told in the order they were added.
class BoolListeners {
 public:
  int add(std::function<void(bool)> fn);
  void remove(int id);
  void clear() { list_.clear(); }
  bool empty() const { return list_.empty(); }
  // Calls every listener; an exception from one goes to the caller after the rest were not called.
  void notify(bool value) const;

 private:
  std::vector<std::pair<int, std::function<void(bool)>>> list_;
  int next_ = 1;
};

// A dictionary of event values by name, in the order given.
using AnyDictionary = std::vector<std::pair<std::string, std::any>>;
// A user property: key and value, each possibly absent.
using UserPropertyPair = std::pair<std::optional<std::string>, std::optional<std::string>>;

class AnalyticsManager : public engine::Singleton<AnalyticsManager> {
 public:
  // Preference keys used only here.
  static constexpr const char* kCheckDependenciesKey = "FB_isCheckDependencies";
  static constexpr const char* kFetchRemoteConfigKey = "FB_isFetchRemoteConfig";
  // The player's choice in the settings: 1 (or missing) analytics collected, 0 not.
  static constexpr const char* kCollectionKey = "AnalyticsCollection";

  bool enableCloudMessage = false;  // configured
  bool enableRemoteConfig = false;  // configured
  bool enableAnalytic = false;      // configured
  services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;
  bool IsRemoteConfigFetchComplete = false;
  std::string topic = "TestTopic";
  static inline BoolListeners onCheckDependencyFinish;
  static inline BoolListeners onRemoteConfigFetchComplete;

  bool IsAnalyticInitSuccess() const { return isAnalyticInitSuccess; }

  void Init(bool isChecked);
  void EnableRemoteConfigModule();
  void EnableAnalyticModule();
  void FetchRemoteDataData(bool isTest);

  void LogEvent(std::string_view eventName);
  void LogEvent(std::string_view eventName, const std::vector<services::EventParam>& para);
  // Cleans the names, converts the values (64-bit integers and floats stay numbers, anything else is
  // sent as its text), logs. Null or empty: the cleaned name alone.
  void LogEvent(std::string_view eventName, const AnyDictionary* para);
  void SetUserProperty(const UserPropertyPair& pair);

  int32_t GetIntValueRemoteConfig(std::string_view name, int32_t fallbackValue);
  float GetFloatValueRemoteConfig(std::string_view name, float fallbackValue);
  std::string GetStringValueRemoteConfig(std::string_view name, std::string fallbackValue);
  bool GetBoolValueRemoteConfig(std::string_view name, bool fallbackValue);

  void DisplayAllKeys();
  void EnableCloudMessageModule();
  // Crash-report keys for the screen now open and the memory in use (once analytics is up).
  void LogOpenScene(std::string_view sceneName);

  // Spaces, then hyphens, become underscores; nothing else changes.
  static std::string ValidateEventName(std::string_view inputStr);
  // The player's analytics switch: stored at once and passed to the analytics service.
  static bool collectionAllowed();
  static void setCollectionAllowed(bool allowed);

  void awake() override;
  void start() override;

 private:
  engine::Routine C_InitializeServices();
  void onFetched(const services::FetchResult& r);
  void onActivated(services::TaskStatus s);
  static void tell(BoolListeners& listeners, bool value);

  bool isAnalyticInitSuccess = false;
};

}  // namespace game
