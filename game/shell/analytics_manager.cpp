/*
 * Runs start-up as a chain: the dependency answer starts a routine, the routine tells its
 * listeners and enables remote configuration, and that step enables analytics without waiting for
 * fetched values. The fetch goes on by itself through onFetched and onActivated, which report to a
 * second listener list. Service callbacks hold an engine::Ref and look the manager up again before
 * touching it. The event wrappers turn a service's std::exception into a log line, while the
 * remote getters turn it into the caller's fallback. The player's consent lives in the preference
 * store, apart from this chain.
 */
#include "game/shell/analytics_manager.h"

#include <cxxabi.h>
#if !defined(__EMSCRIPTEN__)
#include <execinfo.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "services/crash_reporter.h"

namespace game {
namespace {

std::string typeName(const std::type_info& t) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, so std::free has to release it. When it reports a
  // failure the raw type name is used instead.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : std::string(t.name());
}

// Where the program was when a listener's error was caught: the nearest frames, one line.
std::string stackTrace() {
#if !defined(__EMSCRIPTEN__)
  void* frames[16];
  const int n = ::backtrace(frames, 16);
  // The whole result is one malloc'ed block, so one free releases the array and its strings. It is
  // null when memory runs out, and then only the heading is returned.
  std::unique_ptr<char*, void (*)(void*)> names(::backtrace_symbols(frames, n), std::free);
  std::string out = "Stack trace:";
  // Starts at 1 because frame 0 is this function itself.
  for (int i = 1; names && i < n; ++i) out += std::string(" | ") + names.get()[i];
  return out;
#else
  return "Stack trace: (none in the browser)";
#endif
}

// The shortest text that reads back as the same float ("0.5", "12.25", "3").
std::string floatText(float v) {
  char buf[32];
  // Nine significant digits are enough to restore any finite float, so the loop needs no more.
  // 12.25 is tried as "1e+01", "12" and "12.2" before "12.25" reads back equal. A NaN equals
  // nothing, so it keeps the text of the last round.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

// Answers false and leaves `out` alone unless the value holds exactly T. The char case has to come
// before the numeric ones, or 'A' would be written as "65"; the 8-bit integer types do go out as
// numbers.
template <class T>
bool textOf(const std::any& a, std::string& out) {
  if (const T* v = std::any_cast<T>(&a)) {
    if constexpr (std::is_same_v<T, bool>)
      out = *v ? "True" : "False";
    else if constexpr (std::is_same_v<T, char>)
      out = std::string(1, *v);
    else if constexpr (std::is_same_v<T, std::string>)
      out = *v;
    else if constexpr (std::is_same_v<T, std::string_view>)
      out = std::string(*v);
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
      out = *v ? std::string(*v) : std::string();
    else if constexpr (std::is_floating_point_v<T>)
      out = std::to_string(*v);
    else
      out = std::to_string(*v);
    return true;
  }
  return false;
}

// The value's text form; throws std::bad_any_cast naming the type when it has none.
std::string anyToText(const std::any& a) {
  std::string s;
  // std::any_cast does not convert between types, so each accepted type is listed by itself.
  // int64_t, float and double are absent because LogEvent takes them as numbers first; long long
  // is here because on some platforms it is a different type from int64_t.
  if (textOf<bool>(a, s) || textOf<char>(a, s) || textOf<std::string>(a, s) || textOf<std::string_view>(a, s) ||
      textOf<const char*>(a, s) || textOf<char*>(a, s) || textOf<int8_t>(a, s) || textOf<uint8_t>(a, s) ||
      textOf<int16_t>(a, s) || textOf<uint16_t>(a, s) || textOf<int32_t>(a, s) || textOf<uint32_t>(a, s) ||
      textOf<uint64_t>(a, s) || textOf<long long>(a, s) || textOf<unsigned long long>(a, s) ||
      textOf<long double>(a, s))
    return s;
  throw std::runtime_error("a value of type " + typeName(a.type()) + " has no text form");
}

engine::PreferenceStore* store() { return engine::PreferenceStore::current(); }

}  // namespace

// ---- listeners -----------------------------------------------------------------------------------------

int BoolListeners::add(std::function<void(bool)> fn) {
  // Ids start at 1 and are not handed out again after remove or clear, so an old id cannot remove
  // a newer listener.
  list_.emplace_back(next_, std::move(fn));
  return next_++;
}

void BoolListeners::remove(int id) {
  // An unknown or already removed id changes nothing.
  std::erase_if(list_, [id](const auto& e) { return e.first == id; });
}

void BoolListeners::notify(bool value) const {
  const auto copy = list_;  // a listener may add or remove listeners
  // Walking the copy means a listener removed during the round is still called in it, and one
  // added during the round first hears the next value.
  for (const auto& [id, fn] : copy)
    if (fn) fn(value);
}

// Logs a listener's std::exception so that the caller's remaining steps still run. The listeners
// behind the one that threw miss this value.
void AnalyticsManager::tell(BoolListeners& listeners, bool value) {
  try {
    listeners.notify(value);
  } catch (const std::exception& e) {
    engine::Log::error(e.what());
  }
}

// ---- start-up ----------------------------------------------------------------------------------------------

void AnalyticsManager::awake() {
  engine::Singleton<AnalyticsManager>::awake();
  if (Instance() != this) return;
  try {
    // Passing the stored choice on here, not in Init, makes it independent of how the dependency
    // check ends.
    services::AnalyticsService::current().setConsent(collectionAllowed());
  } catch (const std::exception& e) {
    engine::Log::error(e.what());
  }
}

void AnalyticsManager::start() {
  if (Instance() != this) return;  // a copy on its way out
  Init(false);
}

void AnalyticsManager::Init(bool isChecked) {
  if (isChecked) {
    // The caller vouches for the dependencies on this path: no check runs, and dependencyStatus
    // keeps the value it had.
    startRoutine(C_InitializeServices());
    if (engine::PreferenceStore* s = store()) {
      s->deleteKey(kCheckDependenciesKey);
      s->save();
    }
    return;
  }
  services::DependencyChecker* checker = services::DependencyChecker::current();
  if (!checker) {
    // Having no checker counts as a failed check, so the chain stops here and the service routine
    // is not started.
    dependencyStatus = services::DependencyStatus::UnavailableOther;
    engine::Log::error(std::string("Could not resolve all analytics dependencies: ") +
                       services::dependencyStatusName(dependencyStatus));
    return;
  }
  // The answer may come after the manager is gone. The Ref then yields null and the answer is
  // dropped, where a captured `this` would dangle.
  engine::Ref<AnalyticsManager> self(this);
  checker->checkAndFixDependencies([self](services::DependencyStatus status) {
    AnalyticsManager* m = self.get();
    if (!m) return;
    m->dependencyStatus = status;
    if (status != services::DependencyStatus::Available) {
      engine::Log::error(std::string("Could not resolve all analytics dependencies: ") +
                         services::dependencyStatusName(status) + " (" + std::to_string(static_cast<int>(status)) + ")");
      return;
    }
    m->startRoutine(m->C_InitializeServices());
  });
}

engine::Routine AnalyticsManager::C_InitializeServices() {
  // Because the result is told at the end of the frame, listeners added in the rest of this frame
  // still hear it.
  co_await engine::endOfFrame();
  tell(onCheckDependencyFinish, true);
  EnableRemoteConfigModule();
}

void AnalyticsManager::EnableRemoteConfigModule() {
  // This return also skips EnableAnalyticModule below, so enableAnalytic takes effect through this
  // path only when enableRemoteConfig is set too.
  if (!enableRemoteConfig) return;
  engine::PreferenceStore* s = store();
  // A stored 1 replaces one fetch: listeners hear true although nothing was fetched, and
  // IsRemoteConfigFetchComplete is left as it was. Deleting the key makes the next pass fetch
  // again.
  if (s && s->getInt(kFetchRemoteConfigKey, 0) == 1) {
    tell(onRemoteConfigFetchComplete, true);
    s->deleteKey(kFetchRemoteConfigKey);
    s->save();
  } else {
    FetchRemoteDataData(false);
  }
  EnableAnalyticModule();
}

void AnalyticsManager::EnableAnalyticModule() {
  engine::Log::info(std::string("Analytics collection switch: enableAnalytic = ") + (enableAnalytic ? "true" : "false"));
  if (!enableAnalytic) return;
  try {
    services::AnalyticsService::current().setAnalyticsCollectionEnabled(true);
  } catch (const std::exception& e) {
    engine::Log::error(std::string("Analytics collection could not be enabled: ") + e.what());
  }
  isAnalyticInitSuccess = true;
}

// ---- remote configuration ------------------------------------------------------------------------------

void AnalyticsManager::FetchRemoteDataData(bool) {
  services::RemoteConfigService* rc = services::RemoteConfigService::current();
  // Without a service or a network the listeners hear false at once, so whoever waits for the
  // configuration can go on with fallback values.
  if (!rc || !rc->networkReachable()) {
    tell(onRemoteConfigFetchComplete, false);
    return;
  }
  engine::Ref<AnalyticsManager> self(this);
  rc->fetch(0, [self](const services::FetchResult& r) {
    if (AnalyticsManager* m = self.get()) m->onFetched(r);
  });
}

void AnalyticsManager::onFetched(const services::FetchResult& r) {
  using services::TaskStatus;
  // Two results are checked in turn: r.task says how the call itself ended, r.status what became
  // of the fetch. A completed task can still carry a failed fetch.
  if (r.task == TaskStatus::Cancelled || r.task == TaskStatus::Faulted) {
    engine::Log::info("Fetch IsCanceled or IsFaulted");
    tell(onRemoteConfigFetchComplete, false);
    return;
  }
  if (r.task != TaskStatus::Completed) return;
  switch (r.status) {
    case services::LastFetchStatus::Success: {
      services::RemoteConfigService* rc = services::RemoteConfigService::current();
      if (!rc) return;
      engine::Ref<AnalyticsManager> self(this);
      // Success is not told to the listeners yet; onActivated does that once the fetched values
      // have been activated.
      rc->activate([self](TaskStatus s) {
        if (AnalyticsManager* m = self.get()) m->onActivated(s);
      });
      return;
    }
    case services::LastFetchStatus::Failure:
      switch (r.reason) {
        case services::FetchFailureReason::Throttled:
          engine::Log::error("RemoteConfig Fetch throttled until " + r.throttledEndTime);
          tell(onRemoteConfigFetchComplete, false);
          return;
        case services::FetchFailureReason::Error:
          engine::Log::error("RemoteConfig Fetch failed for unknown reason");
          tell(onRemoteConfigFetchComplete, false);
          return;
        case services::FetchFailureReason::Invalid:
          return;
      }
      return;
    case services::LastFetchStatus::Pending:
      engine::Log::info("Latest Fetch call still pending.");
      tell(onRemoteConfigFetchComplete, false);
      return;
  }
}

void AnalyticsManager::onActivated(services::TaskStatus s) {
  using services::TaskStatus;
  if (s == TaskStatus::Cancelled || s == TaskStatus::Faulted) {
    engine::Log::info("RemoteConfig activation IsCanceled or IsFaulted");
    return;
  }
  if (s != TaskStatus::Completed) return;
  try {
    // Set before the listeners run, so one that reads the flag while being told already sees true.
    IsRemoteConfigFetchComplete = true;
    // Calls notify directly, not through tell, so that an exception reaches the catch below. There
    // a stack trace is logged and false is sent to the whole list, which means listeners ahead of
    // the one that threw hear true and then false.
    onRemoteConfigFetchComplete.notify(true);
    const services::RemoteConfigService* rc = services::RemoteConfigService::current();
    engine::Log::info("RemoteConfig fetched and activated: " + std::to_string(rc ? rc->activeValues().size() : 0) +
                      " remote values ready");
  } catch (const std::exception& e) {
    engine::Log::error(e.what());
    // The stack is already unwound here, so the trace shows the way to this handler and not the
    // inside of the listener that threw.
    engine::Log::error(stackTrace());
    tell(onRemoteConfigFetchComplete, false);
  }
}

int32_t AnalyticsManager::GetIntValueRemoteConfig(std::string_view name, int32_t fallbackValue) {
  // The fallback covers a missing service and anything thrown while reading, of whatever type. The
  // three getters below work the same way.
  try {
    const services::RemoteConfigService* rc = services::RemoteConfigService::current();
    if (!rc) return fallbackValue;
    // Keeps the low 32 bits and does not turn to the fallback for large values: 4294967301 gives
    // 5, and 3000000000 gives -1294967296.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(rc->getValue(name).longValue())));
  } catch (...) {
    return fallbackValue;
  }
}

float AnalyticsManager::GetFloatValueRemoteConfig(std::string_view name, float fallbackValue) {
  try {
    const services::RemoteConfigService* rc = services::RemoteConfigService::current();
    if (!rc) return fallbackValue;
    // Narrowing to float rounds to the nearest value it can hold: 16777217 comes back as 16777216.
    return static_cast<float>(rc->getValue(name).doubleValue());
  } catch (...) {
    return fallbackValue;
  }
}

std::string AnalyticsManager::GetStringValueRemoteConfig(std::string_view name, std::string fallbackValue) {
  try {
    const services::RemoteConfigService* rc = services::RemoteConfigService::current();
    if (!rc) return fallbackValue;
    return rc->getValue(name).stringValue();
  } catch (...) {
    return fallbackValue;
  }
}

bool AnalyticsManager::GetBoolValueRemoteConfig(std::string_view name, bool fallbackValue) {
  try {
    const services::RemoteConfigService* rc = services::RemoteConfigService::current();
    if (!rc) return fallbackValue;
    return rc->getValue(name).booleanValue();
  } catch (...) {
    return fallbackValue;
  }
}

void AnalyticsManager::DisplayAllKeys() {
  engine::Log::info("RemoteConfig Current Keys:");
  if (const services::RemoteConfigService* rc = services::RemoteConfigService::current())
    for (const std::string& k : rc->keys()) engine::Log::info(k);
}

// ---- events --------------------------------------------------------------------------------------------------

std::string AnalyticsManager::ValidateEventName(std::string_view inputStr) {
  // Replaces one character by one, so the length stays the same: "level-up x 2" becomes
  // "level_up_x_2".
  std::string s(inputStr);
  for (char& c : s)
    if (c == ' ') c = '_';
  for (char& c : s)
    if (c == '-') c = '_';
  return s;
}

void AnalyticsManager::LogEvent(std::string_view eventName) {
  try {
    // The name goes out as given; cleaning happens only in the dictionary overload, which passes
    // its cleaned name on to here.
    services::AnalyticsService::current().logEvent(eventName);
  } catch (const std::exception& e) {
    engine::Log::error(e.what());
  }
}

void AnalyticsManager::LogEvent(std::string_view eventName, const std::vector<services::EventParam>& para) {
  try {
    services::AnalyticsService::current().logEvent(eventName, para);
  } catch (const std::exception& e) {
    engine::Log::error(e.what());
  }
}

void AnalyticsManager::LogEvent(std::string_view eventName, const AnyDictionary* para) {
  const std::string name = ValidateEventName(eventName);
  if (!para || para->empty()) {
    LogEvent(name);
    return;
  }
  std::vector<services::EventParam> list;
  for (const auto& [key, value] : *para) {
    // An entry with an empty value is left out without a log line.
    if (!value.has_value()) continue;
    // The try is inside the loop so that a value without a text form costs only its own entry; the
    // others are still sent.
    try {
      services::EventParam p{ValidateEventName(key), std::string()};
      // The types must match exactly: a plain int 5 is no int64_t and goes out as the text "5". A
      // float is widened, so 0.1f arrives as about 0.1000000015.
      if (const int64_t* i = std::any_cast<int64_t>(&value))
        p.value = *i;
      else if (const float* f = std::any_cast<float>(&value))
        p.value = static_cast<double>(*f);
      else if (const double* d = std::any_cast<double>(&value))
        p.value = *d;
      else
        p.value = anyToText(value);
      list.push_back(std::move(p));
    } catch (const std::exception& e) {
      engine::Log::error(std::string("Wrong cast must fix! Error : ") + e.what());
    }
  }
  // Sent even when every entry was dropped. Keys that become equal by cleaning, such as "a b" and
  // "a-b", both stay in the list.
  LogEvent(name, list);
}

void AnalyticsManager::SetUserProperty(const UserPropertyPair& pair) {
  // Only an absent key or value is refused; an empty string counts as present and is passed on.
  if (!pair.first || !pair.second) {
    engine::Log::error("SetUserProperty needs a key and a value: key = " + pair.first.value_or("(none)") +
                       ", value = " + pair.second.value_or("(none)"));
    return;
  }
  try {
    services::AnalyticsService::current().setUserProperty(*pair.first, *pair.second);
  } catch (const std::exception& e) {
    engine::Log::error(e.what());
  }
}

void AnalyticsManager::EnableCloudMessageModule() {
  if (enableCloudMessage) engine::Log::info("Cloud messaging initialised (topic " + topic + ", no subscription)");
}

void AnalyticsManager::LogOpenScene(std::string_view sceneName) {
  if (!isAnalyticInitSuccess) return;
  services::CrashReporter& crash = services::CrashReporter::current();
  // Read once, so the three memory keys come from the same reading.
  const services::MemoryFigures m = services::memoryFigures();
  crash.setCustomKey("current_screen", sceneName);
  crash.setCustomKey("reserved_memory", std::to_string(m.reserved) + " Bytes");
  crash.setCustomKey("allocated_memory", std::to_string(m.allocated) + " Bytes");
  crash.setCustomKey("unused_reserved_memory", std::to_string(m.unusedReserved) + " Bytes");
  crash.setCustomKey("playing_time", floatText(static_cast<float>(world().time().realtimeSinceStartup)) + " sec");
}

// ---- the player's switch ---------------------------------------------------------------------------------

bool AnalyticsManager::collectionAllowed() {
  const engine::PreferenceStore* s = store();
  // Collection counts as allowed when there is no store or no stored choice, and for any stored
  // number other than 0.
  return !s || s->getInt(kCollectionKey, 1) != 0;
}

void AnalyticsManager::setCollectionAllowed(bool allowed) {
  if (engine::PreferenceStore* s = store()) {
    // Stored before the service is told, so an exception from the service does not lose the
    // choice. Without a store only the service hears of it.
    s->setInt(kCollectionKey, allowed ? 1 : 0);
    s->save();
  }
  try {
    services::AnalyticsService::current().setConsent(allowed);
  } catch (const std::exception& e) {
    engine::Log::error(e.what());
  }
}

}  // namespace game
