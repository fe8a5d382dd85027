#pragma once
// The analytics service the game logs events to: an event name alone, or with an ordered list of typed
// parameters. The game runs with a provider chosen at start; the recorder keeps every event in memory
// (tests, the automation driver, and the local provider's log).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace services {

using ParamValue = std::variant<int64_t, double, std::string>;

struct EventParam {
  std::string name;
  ParamValue value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<EventParam> params;
};

class AnalyticsService {
 public:
  // The service's predefined parameter that carries a level index.
  static constexpr const char* kParameterLevel = "level";

  virtual ~AnalyticsService() = default;
  virtual void logEvent(std::string_view name) = 0;
  virtual void logEvent(std::string_view name, const std::vector<EventParam>& params) = 0;

  // The provider the game logs to; never null (a recorder until the app installs another).
  static AnalyticsService& current();
  static void setCurrent(AnalyticsService* service);
};

class RecordingAnalytics : public AnalyticsService {
 public:
  void logEvent(std::string_view name) override { events_.push_back({std::string(name), {}}); }
  void logEvent(std::string_view name, const std::vector<EventParam>& params) override {
    events_.push_back({std::string(name), params});
  }
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::vector<AnalyticsEvent> events_;
};

}  // namespace services
