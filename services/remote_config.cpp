/*
 * Holds configuration as text in layers and converts it to numbers or booleans when read. A
 * provider's fetch stores a value set, activate moves it into the active layer, and getValue looks
 * there before the defaults. Both steps run as callbacks posted to the main-loop queue, so nothing
 * changes until that queue is drained. The scripted provider follows the same path with outcomes
 * chosen in advance, and the parser turns a JSON document into the text map these layers use.
 */
#include "services/remote_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <locale>
#include <set>
#include <sstream>
#include <stdexcept>

namespace services {
namespace {
// Only the pointer is kept and nothing here deletes it, so a service must stay alive for as long
// as it is installed.
RemoteConfigService* currentService = nullptr;

std::string lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: tolower is undefined for negative values other than EOF.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

int64_t ConfigValue::longValue() const {
  // Only a key found nowhere reads as 0; an empty text that came from the source or the defaults
  // throws below.
  if (source == ValueSource::Static) return 0;
  int64_t v = 0;
  const char* b = text.data();
  const char* e = b + text.size();
  // from_chars does not accept a leading plus sign, so it is stepped over: "+10" reads as 10.
  if (b != e && *b == '+') ++b;
  // The whole text must be used up. "10x" stops at the x and is refused, as is "2.5" at the point;
  // 9223372036854775808 is one too large and sets ec.
  auto [p, ec] = std::from_chars(b, e, v);
  if (text.empty() || ec != std::errc() || p != e)
    throw std::invalid_argument("'" + text + "' is not a whole number");
  return v;
}

double ConfigValue::doubleValue() const {
  if (source == ValueSource::Static) return 0;
  // Read in the classic locale (a decimal point, whatever the machine's locale says), all of it.
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  double v = 0;
  // The stream would skip leading spaces by itself, so " 2.5" has to be caught here; the peek
  // below catches anything left after the number.
  const bool spaceFirst = !text.empty() && std::isspace(static_cast<unsigned char>(text[0]));
  if (text.empty() || spaceFirst || !(in >> v) || in.peek() != std::char_traits<char>::eof() || !std::isfinite(v))
    throw std::invalid_argument("'" + text + "' is not a number");
  return v;
}

bool ConfigValue::booleanValue() const {
  static const std::set<std::string, std::less<>> yes{"1", "true", "t", "yes", "y", "on"};
  // The empty text counts as false, so a key found nowhere needs no separate test of its source.
  static const std::set<std::string, std::less<>> no{"0", "false", "f", "no", "n", "off", ""};
  const std::string l = lower(text);
  if (yes.count(l)) return true;
  if (no.count(l)) return false;
  throw std::invalid_argument("'" + text + "' is not true or false");
}

RemoteConfigService* RemoteConfigService::current() { return currentService; }
void RemoteConfigService::setCurrent(RemoteConfigService* service) { currentService = service; }

void RemoteConfigService::activate(std::function<void(TaskStatus)> done) {
  // The callback holds a bare `this`, so the service must outlive the queue's pending callbacks.
  queue_.post([this, done = std::move(done)] {
    // The fetched set replaces the active one whole: a key it lacks falls back to its default.
    // Taking it leaves fetched_ empty, so activating again without a new fetch keeps the active
    // values and still completes.
    if (fetched_) active_ = *std::exchange(fetched_, std::nullopt);
    if (done) done(TaskStatus::Completed);
  });
}

ConfigValue RemoteConfigService::getValue(std::string_view key) const {
  // The result holds a copy of the text, so it stays valid when a later activation replaces the
  // map.
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
  return {};
}

std::vector<std::string> RemoteConfigService::keys() const {
  // The set both sorts and merges: active a, b with defaults b, c give a, b, c.
  std::set<std::string> all;
  for (const auto& [k, v] : active_) all.insert(k);
  for (const auto& [k, v] : defaults_) all.insert(k);
  return {all.begin(), all.end()};
}

// ---- scripted ----------------------------------------------------------------------------------------

std::optional<ScriptedRemoteConfig::Outcome> ScriptedRemoteConfig::outcomeFromName(std::string_view name) {
  static const std::pair<const char*, Outcome> names[] = {
      {"success", Outcome::Success}, {"throttled", Outcome::Throttled}, {"error", Outcome::Error},
      {"invalid", Outcome::Invalid}, {"pending", Outcome::Pending},     {"cancelled", Outcome::Cancelled},
      {"faulted", Outcome::Faulted}, {"noNetwork", Outcome::NoNetwork}};
  // The match is exact, including case; an unknown name gives no outcome.
  for (const auto& [n, o] : names)
    if (name == n) return o;
  return std::nullopt;
}

bool ScriptedRemoteConfig::networkReachable() const {
  if (next_ != Outcome::NoNetwork) return true;
  // Asking uses up the scripted outage even though the method is const: the first call answers
  // false, the next true, and a fetch after that succeeds.
  next_ = Outcome::Success;
  return false;
}

void ScriptedRemoteConfig::script(Outcome next, std::optional<ConfigValues> values) {
  next_ = next;
  // Without new values the earlier ones stay, so an outcome can be scripted on its own.
  if (values) values_ = std::move(*values);
}

void ScriptedRemoteConfig::fetch(double, std::function<void(const FetchResult&)> done) {
  ++fetches_;
  // The outcome is fixed and used up at the call, but values_ is read when the callback runs, so
  // values scripted in between are the ones delivered.
  const Outcome o = std::exchange(next_, Outcome::Success);
  queue_.post([this, o, done = std::move(done)] {
    FetchResult r;
    switch (o) {
      case Outcome::Success:
      // Reached when fetch is called without networkReachable() having used up the outage first;
      // it then counts as a success.
      case Outcome::NoNetwork:
        storeFetched(values_);
        break;
      case Outcome::Throttled:
        r.status = LastFetchStatus::Failure;
        r.reason = FetchFailureReason::Throttled;
        r.throttledEndTime = throttledEndTime;
        break;
      case Outcome::Error:
        r.status = LastFetchStatus::Failure;
        r.reason = FetchFailureReason::Error;
        break;
      case Outcome::Invalid:
        r.status = LastFetchStatus::Failure;
        r.reason = FetchFailureReason::Invalid;
        break;
      case Outcome::Pending:
        // `reason` keeps its default here, so it means something only when the status is Failure.
        r.status = LastFetchStatus::Pending;
        break;
      case Outcome::Cancelled:
        // `status` stays at its default Success for a cancelled or faulted task, so a callback
        // must look at `task` before trusting it.
        r.task = TaskStatus::Cancelled;
        break;
      case Outcome::Faulted:
        r.task = TaskStatus::Faulted;
        break;
    }
    if (done) done(r);
  });
}

void ScriptedRemoteConfig::activate(std::function<void(TaskStatus)> done) {
  // Any status but Completed applies to this one call and leaves the fetched values waiting, so
  // the next activation can still take them.
  const TaskStatus s = std::exchange(activation_, TaskStatus::Completed);
  if (s == TaskStatus::Completed) {
    RemoteConfigService::activate(std::move(done));
    return;
  }
  queue_.post([s, done = std::move(done)] {
    if (done) done(s);
  });
}

// ---- the document ------------------------------------------------------------------------------------

std::optional<ConfigValues> parseRemoteConfig(std::string_view text, std::string_view origin, std::string& error) {
  using json = nlohmann::json;
  json doc;
  try {
    // parse_error derives from json::exception, so its handler has to come first to report the
    // byte position.
    doc = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    error = std::string(origin) + ": not valid JSON (byte " + std::to_string(e.byte) + ")";
    return std::nullopt;
  } catch (const json::exception& e) {  // a number beyond the double range (1e400), and the like
    std::string what = e.what();
    // Drops the library's bracketed prefix: "[json.exception.out_of_range.406] number overflow"
    // becomes "number overflow".
    if (const std::size_t cut = what.find("] "); cut != std::string::npos) what.erase(0, cut + 2);
    error = std::string(origin) + ": not valid JSON (" + what.substr(0, 120) + ")";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = std::string(origin) + ": must be a JSON object of keys and values";
    return std::nullopt;
  }
  // Filled locally and returned only when every member has passed, so one bad member discards the
  // whole document.
  ConfigValues values;
  for (const auto& [key, v] : doc.items()) {
    // Numbers are written back as JSON text: 10 becomes "10", while 1.0 becomes "1.0", which
    // doubleValue reads and longValue refuses.
    if (v.is_string())
      values[key] = v.get<std::string>();
    else if (v.is_boolean())
      values[key] = v.get<bool>() ? "true" : "false";
    else if (v.is_number_integer())
      values[key] = v.dump();
    else if (v.is_number_float() && std::isfinite(v.get<double>()))
      values[key] = v.dump();
    else {
      std::string shown = key.substr(0, 80);
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~') c = '?';
      error = std::string(origin) + ": \"" + shown + "\" must be a number, a text or true/false, not " + v.type_name();
      return std::nullopt;
    }
  }
  return values;
}

}  // namespace services
