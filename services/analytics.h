#pragma once
// The analytics service the game logs events to: an event name alone, or with an ordered list of typed
// parameters; user properties; a collection switch. The game runs with a provider chosen at start:
//   RecordingAnalytics  keeps the newest events in memory (tests, the automation driver's "events")
//   LocalAnalytics      appends collected events to events.jsonl in the data folder (local_analytics.h)
// A provider may throw from any call; the game's analytics manager catches what it passes on.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/interned.h"

namespace services {

using ParamValue = std::variant<int64_t, double, std::string>;

struct EventParam {
  std::string name;
  ParamValue value;
  friend bool operator==(const EventParam&, const EventParam&) = default;
};

// A kept event. Its name is the program's one copy of that text (event names are the game's own few
// literals), and its parameters live in the block pool, so keeping an event takes nothing from the heap
// once a name has been seen and the recorder has grown to its window.
struct AnalyticsEvent {
  std::string_view name;
  std::vector<EventParam, engine::PoolAllocator<EventParam>> params;
  friend bool operator==(const AnalyticsEvent&, const AnalyticsEvent&) = default;
};

class AnalyticsService {
 public:
  // The service's predefined parameter that carries a level index.
  static constexpr const char* kParameterLevel = "level";

  virtual ~AnalyticsService() = default;
  virtual void logEvent(std::string_view name) = 0;
  virtual void logEvent(std::string_view name, const std::vector<EventParam>& params) = 0;
  virtual void setUserProperty(std::string_view name, std::string_view value) = 0;
  // The service's collection switch (on until switched off).
  virtual void setAnalyticsCollectionEnabled(bool on) = 0;
  // The player's choice; nothing is collected without it, whatever the switch says. Granted until
  // withdrawn.
  virtual void setConsent(bool granted) = 0;

  // The provider the game logs to; never null (a recorder until the app installs another).
  static AnalyticsService& current();
  static void setCurrent(AnalyticsService* service);
};

class RecordingAnalytics : public AnalyticsService {
 public:
  static constexpr std::size_t kKeptEvents = 10000;

  void logEvent(std::string_view name) override { keep(name, nullptr, 0); }
  void logEvent(std::string_view name, const std::vector<EventParam>& params) override {
    keep(name, params.data(), params.size());
  }
  void setUserProperty(std::string_view name, std::string_view value) override {
    userProperties_[std::string(name)] = std::string(value);
  }
  void setAnalyticsCollectionEnabled(bool on) override { collectionEnabled_ = on; }
  void setConsent(bool granted) override { consent_ = granted; }

  // The events logged, oldest first: the newest kKeptEvents of them, so a long run stays flat.
  using Events = std::deque<AnalyticsEvent, engine::PoolAllocator<AnalyticsEvent>>;
  const Events& events() const { return events_; }
  // How many older events were let go to keep that window (since the last clear).
  std::size_t dropped() const { return dropped_; }
  const std::map<std::string, std::string>& userProperties() const { return userProperties_; }
  bool collectionEnabled() const { return collectionEnabled_; }
  bool consent() const { return consent_; }
  void clear() {
    events_.clear();
    dropped_ = 0;
  }

 private:
  void keep(std::string_view name, const EventParam* params, std::size_t count) {
    if (events_.size() >= kKeptEvents) {
      events_.pop_front();
      ++dropped_;
    }
    AnalyticsEvent& e = events_.emplace_back();
    e.name = engine::interned(name);
    e.params.assign(params, params + count);
  }

  Events events_;
  std::size_t dropped_ = 0;
  std::map<std::string, std::string> userProperties_;
  bool collectionEnabled_ = true;
  bool consent_ = true;
};

}  // namespace services
