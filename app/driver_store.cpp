// The driver's hold on the saved game and on the run: the preference store, reloads and relaunches,
// the clock, the application's background state and quitting.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "app/driver.h"
#include "app/driver_command.h"
#include "engine/core/date_time.h"
#include "game/modes/game_controller.h"

namespace app {
namespace {
using json = nlohmann::ordered_json;

const DriverCommand kCommands[] = {
    {"prefs", "", "replies prefs: every stored key with its type (int, float, text) and value",
     [](Driver& d, const json&) -> json {
       json r = ok();
       r["prefs"] = d.prefs();
       return r;
     }},

    {"setPref", "`key` and one of `int`, `float`, `text`", "stores the value and writes the store to disk",
     [](Driver& d, const json& cmd) -> json {
       const std::string key = needText(cmd, "key");
       auto& s = d.app().store();
       // The fields are tried in the order int, float, text, and the first one present wins: with
       // both int and text given, the text is ignored.
       if (cmd.contains("int")) {
         const json& v = cmd["int"];
         // Unsigned numbers are tested apart because reading 18446744073709551615 as int64_t would
         // give -1, which looks as if it fits. A number written as 2.0 is a float in JSON and is
         // refused.
         const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t{INT32_MAX}
                           : v.is_number_integer() ? v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX
                                                   : false;
         if (!fits) throw CommandError("\"int\" for \"" + key + "\" must be a 32-bit integer");
         s.setInt(key, static_cast<int32_t>(v.get<int64_t>()));
       } else if (cmd.contains("float")) {
         const json& v = cmd["float"];
         // The size is tested as a double, before narrowing: 1e39 is a valid double but lies
         // beyond FLT_MAX. Whole numbers are accepted here too.
         if (!v.is_number() || !(std::fabs(v.get<double>()) <= static_cast<double>(FLT_MAX)))
           throw CommandError("\"float\" for \"" + key + "\" must be a number within the 32-bit float range");
         s.setFloat(key, static_cast<float>(v.get<double>()));
       } else if (cmd.contains("text")) {
         if (!cmd["text"].is_string()) throw CommandError("\"text\" must be a text");
         s.setString(key, cmd["text"].get<std::string>());
       } else {
         throw CommandError("setPref needs one of \"int\", \"float\", \"text\"");
       }
       // By now the value is set in memory, so a failure here means that it did not reach the
       // disk, not that it was refused.
       if (!s.save()) throw CommandError("the store could not be written (see log)");
       return ok();
     }},

    {"deletePrefs", "", "deletes every key and writes the store to disk",
     [](Driver& d, const json&) -> json {
       // This empties the store, not the running game: while a GameManager holds user data, a
       // later autosave writes the player record back.
       d.app().store().deleteAll();
       if (!d.app().store().save()) throw CommandError("the store could not be written (see log)");
       return ok();
     }},

    {"reload", "", "restarts the level",
     [](Driver&, const json&) -> json {
       auto* gc = controller();
       if (!gc) throw CommandError("no level is loaded");
       gc->ReloadScene();
       return ok();
     }},

    {"relaunch", "", "as if the process were killed and started again: everything is rebuilt from disk",
     [](Driver& d, const json&) -> json {
       // The clock is the one thing carried over: relaunch hands the old world's local time to the
       // new one.
       d.app().relaunch();
       return ok();
     }},

    {"clock", "`now` (`YYYY-MM-DDTHH:MM:SS`)", "sets the local clock, which then advances with the frames",
     [](Driver& d, const json& cmd) -> json {
       const std::string text = needText(cmd, "now");
       auto t = engine::DateTime::parse(text);
       if (!t) throw CommandError("\"now\" must look like 2026-12-24T09:30:00, not '" + text + "'");
       // The time is taken as local, with no zone conversion, and may lie before the present one.
       d.app().world().clock().setLocalNowTicks(t->ticks());
       return ok();
     }},

    {"appState", "`state` (`background`, `foreground`)", "the application goes to the background or comes back",
     [](Driver& d, const json& cmd) -> json {
       const std::string st = needText(cmd, "state");
       // Both words are checked because the call below only compares with "background" and would
       // take a misspelling for foreground.
       if (st != "background" && st != "foreground")
         throw CommandError("\"state\" must be \"background\" or \"foreground\", not \"" + st + "\"");
       d.app().pause(st == "background");
       return ok();
     }},

    {"quit", "", "saves as on quit, replies, exits 0",
     [](Driver& d, const json&) -> json {
       // The save comes before the request to stop, and the handler still returns, so the reply
       // can be sent.
       d.app().quit();
       d.requestQuit();
       return ok();
     }},
};
}  // namespace

// The span points into the static table and needs no owner.
std::span<const DriverCommand> storeCommands() { return kCommands; }

}  // namespace app
