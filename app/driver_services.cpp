// The driver's hold on the services: analytics events, the scripted remote configuration and dependency
// check, crash keys, reminders, the developer log and the scripted ad network.
#include <cstdint>
#include <optional>
#include <variant>

#include "app/driver.h"
#include "app/driver_command.h"
#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "game/shell/notification_manager.h"

namespace app {
namespace {
using json = nlohmann::ordered_json;

// The scripted network and the format `cmd` names, for adsScript and adsEvent.
struct ScriptedFormat {
  // Refers to the app's own network, which relaunch destroys and makes again, so a ScriptedFormat
  // must not be kept beyond the command that built it.
  services::ScriptedAds& ads;
  services::AdFormat format;
  // Kept as given, for adsEvent's message when there is no ad to fire on.
  std::string formatName;
};

// Shared checks of the two ad commands; name is the command's own name, used in the message. The
// format is judged before the network, so a misspelt format is reported even in a run whose ads
// are not scripted.
ScriptedFormat scriptedFormat(Driver& d, const json& cmd, const std::string& name) {
  std::string formatName = needText(cmd, "format");
  const auto format = services::adFormatFromName(formatName);
  if (!format) throw CommandError("unknown format \"" + formatName + "\" (banner, interstitial, rewarded, appOpen)");
  services::ScriptedAds* scripted = d.app().scriptedAds();
  if (!scripted)
    throw CommandError(name + " needs the scripted ad network (--ads scripted), not \"" + d.app().adsProvider() + "\"");
  return {*scripted, *format, std::move(formatName)};
}

// Which services are scripted or recorded is settled when the app is created. Handlers that need
// such a service therefore ask the app for it and refuse the command when they get null.
const DriverCommand kCommands[] = {
    {"events", "", "replies events: the analytics events so far (the newest 10,000) and dropped",
     [](Driver& d, const json&) -> json {
       json list = json::array();
       for (const auto& e : d.app().analytics().events()) {
         // Made as an empty object, so an event without parameters replies {} and not null.
         json params = json::object();
         // The value is a variant, and visiting it stores the alternative it holds, so a number
         // stays a number in the reply and a text stays a text. Were a name to occur twice in one
         // event, the later value would replace the earlier.
         for (const auto& p : e.params) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
         list.push_back({{"name", e.name}, {"params", params}});
       }
       json r = ok();
       r["events"] = list;
       r["dropped"] = d.app().analytics().dropped();
       return r;
     }},

    {"remoteConfig", "`values` (object), `outcome`", "the scripted remote configuration's values and next outcome",
     [](Driver& d, const json& cmd) -> json {
       auto* remote = d.app().scriptedRemoteConfig();
       if (!remote) throw CommandError("remote configuration is not scripted in this run");
       const std::string outcomeName = cmd.contains("outcome") ? needText(cmd, "outcome") : "success";
       const auto outcome = services::ScriptedRemoteConfig::outcomeFromName(outcomeName);
       // Faulted is refused along with unknown names, so this command cannot script it, and the
       // message leaves it out of the list.
       if (!outcome || *outcome == services::ScriptedRemoteConfig::Outcome::Faulted)
         throw CommandError("\"outcome\" must be one of success, throttled, error, invalid, pending, cancelled, noNetwork");
       // Stays empty when the command gives no values, which lets script tell "none given" from an
       // object that was given.
       std::optional<services::ConfigValues> values;
       if (cmd.contains("values")) {
         // Only a flat object is written out for the reader: a value of any depth is refused here, where
         // writing it out would recurse as deep as it goes.
         const json& given = cmd["values"];
         if (!given.is_object()) throw CommandError("\"values\" must be an object of keys and values");
         for (const auto& [key, v] : given.items())
           if (v.is_structured())
             throw CommandError("\"values\": \"" + key.substr(0, 80) + "\" must be a number, a text or true/false, not " +
                                v.type_name());
         std::string error;
         // The object is written back to text so that it passes through the services' own parser:
         // its rules decide what is accepted, and its error becomes the command's error.
         values = services::parseRemoteConfig(given.dump(), "\"values\"", error);
         if (!values) throw CommandError(error);
       }
       // Reached only when the outcome and the values have both passed, so a refused command
       // leaves the earlier script as it was.
       remote->script(*outcome, std::move(values));
       return ok();
     }},

    {"dependencies", "`status` (0 available .. 7)", "the next dependency check's result (checked at launch)",
     [](Driver& d, const json& cmd) -> json {
       auto* deps = d.app().scriptedDependencies();
       if (!deps) throw CommandError("the dependency check is not scripted in this run");
       const int64_t status = needInt(cmd, "status");
       // Checked before the cast, which would accept a number outside the range without complaint.
       if (status < 0 || status > 7) throw CommandError("\"status\" must be from 0 (available) to 7");
       // The checker object is kept across a relaunch, which is how a status set now can reach the
       // check made at the next launch.
       deps->script(static_cast<services::DependencyStatus>(status));
       return ok();
     }},

    {"crashKeys", "", "replies crashKeys: the crash-report keys set so far",
     [](Driver& d, const json&) -> json {
       json keys = json::object();
       // startServices clears these keys, so after a relaunch the reply holds just what the new
       // run has set.
       for (const auto& [k, v] : d.app().crashKeys().keys()) keys[k] = v;
       json r = ok();
       r["crashKeys"] = keys;
       return r;
     }},

    {"reminders", "", "replies reminders: those scheduled and cancelled in this run",
     [](Driver& d, const json&) -> json {
       // Null when the run uses the desktop's notifications. The recorder is made once and
       // survives a relaunch, so its lists reach back before the latest one.
       auto* rec = d.app().recordedNotifications();
       if (!rec) throw CommandError("reminders are not recorded in this run");
       json scheduled = json::array();
       for (const auto& s : rec->scheduled()) {
         // An empty key means that no key holds this id now; it is replied as null, so a reader
         // cannot take it for a key.
         const std::string key = game::NotificationManager::keyHolding(s.id);
         std::string when = engine::DateTime(s.notification.fireTimeTicks).toText();
         // A date such as 2026-12-24 fills places 0 to 9, so place 10 is the separator before the
         // time. Setting it to T gives the form that the clock command takes. The text must be at
         // least 11 characters long.
         when[10] = 'T';
         scheduled.push_back({{"id", s.id},
                              {"key", key.empty() ? json(nullptr) : json(key)},
                              {"title", s.notification.title},
                              {"text", s.notification.text},
                              {"fireTime", when}});
       }
       json r = ok();
       r["reminders"] = {{"scheduled", scheduled}, {"cancelled", rec->cancelled()}};
       return r;
     }},

    {"log", "", "replies log: the developer log lines so far (the newest 10,000) and dropped",
     [](Driver&, const json&) -> json {
       json list = json::array();
       for (const auto& l : engine::Log::lines())
         list.push_back({{"level", l.level == engine::LogLevel::Error ? "error" : "info"}, {"text", l.text}});
       json r = ok();
       r["log"] = list;
       r["dropped"] = engine::Log::dropped();
       return r;
     }},

    {"ads", "", "replies ads: the provider, each format's slot, banner views and every full-screen show",
     [](Driver& d, const json&) -> json {
       json r = ok();
       r["ads"] = d.ads();
       return r;
     }},

    {"adsScript", "`format`, `load` (`fill`, `nofill`), `show` (`reward`, `close`, `fail`)",
     "what the scripted ad network does from now on for that format",
     [](Driver& d, const json& cmd) -> json {
       const ScriptedFormat f = scriptedFormat(d, cmd, "adsScript");
       // Starts from the format's present script, so a field left out keeps its value: with NoFill
       // and Close in force, a command giving only load "fill" results in Fill and Close.
       services::ScriptedAds::Script script = f.ads.script(f.format);
       if (cmd.contains("load")) {
         const std::string load = needText(cmd, "load");
         if (load == "fill") script.load = services::ScriptedAds::LoadOutcome::Fill;
         else if (load == "nofill") script.load = services::ScriptedAds::LoadOutcome::NoFill;
         else throw CommandError("\"load\" must be \"fill\" or \"nofill\", not \"" + load + "\"");
       }
       if (cmd.contains("show")) {
         const std::string show = needText(cmd, "show");
         if (show == "reward") script.show = services::ScriptedAds::ShowOutcome::Reward;
         else if (show == "close") script.show = services::ScriptedAds::ShowOutcome::Close;
         else if (show == "fail") script.show = services::ScriptedAds::ShowOutcome::Fail;
         else throw CommandError("\"show\" must be \"reward\", \"close\" or \"fail\", not \"" + show + "\"");
       }
       // Stored once both fields have been read, so a bad show throws before a good load from the
       // same command can take effect.
       f.ads.setScript(f.format, script);
       return ok();
     }},

    {"adsEvent",
     "`format`, `event` (`impression`, `click`, `paid`); for `paid`: `micros`, `precision` (`Unknown`, `Estimated`, "
     "`PublisherProvided`, `Precise`; default `Unknown`), `currency` (default `USD`)",
     "fires that ad-network event on the format's newest ad (scripted network only)",
     [](Driver& d, const json& cmd) -> json {
       const ScriptedFormat f = scriptedFormat(d, cmd, "adsEvent");
       const std::string event = needText(cmd, "event");
       // Has no value yet: each branch below either sets it or throws, and a new branch must do
       // the same before fire reads it.
       services::ScriptedAds::Event e;
       // Filled in for paid only; impression and click pass it on as constructed.
       services::AdValue value;
       if (event == "impression") {
         e = services::ScriptedAds::Event::Impression;
       } else if (event == "click") {
         e = services::ScriptedAds::Event::Click;
       } else if (event == "paid") {
         e = services::ScriptedAds::Event::Paid;
         // Required for paid, unlike precision and currency. A micro is a millionth of the
         // currency unit, so 1500 with USD is 0.0015 dollars.
         value.micros = needInt(cmd, "micros");
         const std::string precision = cmd.contains("precision") ? needText(cmd, "precision") : "Unknown";
         const auto p = services::adPrecisionFromName(precision);
         if (!p) throw CommandError("unknown precision \"" + precision + "\" (Unknown, Estimated, PublisherProvided, Precise)");
         value.precision = *p;
         value.currency = cmd.contains("currency") ? needText(cmd, "currency") : "USD";
       } else {
         throw CommandError("\"event\" must be \"impression\", \"click\" or \"paid\", not \"" + event + "\"");
       }
       // A false result means the event found no ad of this format to land on, and it is reported
       // instead of being dropped in silence.
       if (!f.ads.fire(f.format, e, value)) throw CommandError("no " + f.formatName + " ad to fire \"" + event + "\" on");
       return ok();
     }},
};
}  // namespace

// Hands out a view of the static table, not a copy; it stays valid for the whole run.
std::span<const DriverCommand> serviceCommands() { return kCommands; }

}  // namespace app
