#pragma once
// The remote-configuration service: values fetched from a source, made active by activation, read
// through typed views. Until values are activated the defaults serve; a key that neither holds is read
// as the empty static value (text "", integer 0, number 0, false).
//
// Values are kept as text, as the source gives them; the views convert:
//   longValue    a whole decimal number ("10", "-3"); throws std::invalid_argument otherwise
//   doubleValue  a decimal number ("2.5", "1e3"); throws std::invalid_argument otherwise
//   booleanValue "true"/"1"/"yes"/"on"/"t"/"y" or "false"/"0"/"no"/"off"/"f"/"n"/"" (any case);
//                throws std::invalid_argument otherwise
//   stringValue  the text
// Providers (side by side):
//   FileRemoteConfig      a JSON file or http://localhost URL, read on a worker thread (file_remote_config.h)
//   ScriptedRemoteConfig  each fetch's outcome and values set by the caller (tests, the automation driver)
// fetch() and activate() complete through the main-loop queue given to the provider, never inside the
// call, so their callbacks always run on the main loop.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/main_loop.h"

namespace services {

using ConfigValues = std::map<std::string, std::string, std::less<>>;

enum class ValueSource { Static, Default, Remote };

struct ConfigValue {
  std::string text;
  ValueSource source = ValueSource::Static;
  int64_t longValue() const;
  double doubleValue() const;
  bool booleanValue() const;
  const std::string& stringValue() const { return text; }
};

// How an asynchronous request ended.
enum class TaskStatus { Completed, Cancelled, Faulted, NotCompleted };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Error, Throttled, Invalid };

struct FetchResult {
  TaskStatus task = TaskStatus::Completed;
  LastFetchStatus status = LastFetchStatus::Success;
  FetchFailureReason reason = FetchFailureReason::Error;
  std::string throttledEndTime;  // text of the time until which fetches are refused (Throttled)
};

class RemoteConfigService {
 public:
  explicit RemoteConfigService(MainLoopQueue& queue) : queue_(queue) {}
  virtual ~RemoteConfigService() = default;
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // Whether the device can reach the source at all.
  virtual bool networkReachable() const = 0;
  // Asks the source for fresh values (older than `cacheExpirationSeconds` counts as stale); `done` runs
  // on the main loop. Fetched values wait for activate().
  virtual void fetch(double cacheExpirationSeconds, std::function<void(const FetchResult&)> done) = 0;
  // Makes the last fetched values the active ones; `done` runs on the main loop.
  virtual void activate(std::function<void(TaskStatus)> done);

  void setDefaults(ConfigValues defaults) { defaults_ = std::move(defaults); }
  // The active value, else the default, else the static empty value.
  ConfigValue getValue(std::string_view key) const;
  // Every key known: active and default, sorted.
  std::vector<std::string> keys() const;
  const ConfigValues& activeValues() const { return active_; }
  // Drops fetched and active values (a new run starts from the defaults).
  void forgetActivated() {
    fetched_.reset();
    active_.clear();
  }

  // The service the game reads; null until the application installs one.
  static RemoteConfigService* current();
  static void setCurrent(RemoteConfigService* service);

 protected:
  // For providers, on the main loop: the values a successful fetch brought.
  void storeFetched(ConfigValues values) { fetched_ = std::move(values); }
  MainLoopQueue& queue_;

 private:
  ConfigValues defaults_;
  std::optional<ConfigValues> fetched_;
  ConfigValues active_;
};

// Every fetch's outcome set by the caller. The values are the source's from the moment they are set;
// an outcome applies to the next fetch only, after which fetches succeed again.
class ScriptedRemoteConfig : public RemoteConfigService {
 public:
  enum class Outcome { Success, Throttled, Error, Invalid, Pending, Cancelled, Faulted, NoNetwork };
  static std::optional<Outcome> outcomeFromName(std::string_view name);

  using RemoteConfigService::RemoteConfigService;
  // A scripted "no network" is found by the next look (and then forgotten, as a fetch would consume it).
  bool networkReachable() const override;
  void fetch(double cacheExpirationSeconds, std::function<void(const FetchResult&)> done) override;
  void activate(std::function<void(TaskStatus)> done) override;

  void script(Outcome next, std::optional<ConfigValues> values = std::nullopt);
  // The next activation ends with `status` instead of completing.
  void scriptActivation(TaskStatus status) { activation_ = status; }
  int fetchCount() const { return fetches_; }
  std::string throttledEndTime = "9999-12-31 23:59:59";

 private:
  mutable Outcome next_ = Outcome::Success;
  ConfigValues values_;
  TaskStatus activation_ = TaskStatus::Completed;
  int fetches_ = 0;
};

// Reads a remote-configuration document: a JSON object whose members are numbers, texts or
// true/false. On any fault returns nothing and says what and where in `error` (no value is kept from
// a document with a fault).
std::optional<ConfigValues> parseRemoteConfig(std::string_view text, std::string_view origin, std::string& error);

}  // namespace services
