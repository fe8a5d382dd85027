// The driver's table: every group of commands joined, looked up by name and printed for --help; the
// reporting commands (state, screenshot); and the field readers every command uses.
#include <vector>

#include "app/driver.h"
#include "app/driver_command.h"
#include "game/modes/game_controller.h"

namespace app {
namespace {
using json = nlohmann::ordered_json;

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// DriverCommand. Whatever a command needs must come through the Driver or the command object.
const DriverCommand kCommands[] = {
    {"state", "", "replies state: the scene, the board, the controls and panels, the ad, the player and more",
     [](Driver& d, const json&) -> json {
       json r = ok();
       r["state"] = d.state();
       return r;
     }},

    {"screenshot", "`path`, `letters` (true)",
     "writes what the screen shows as a PNG (1080 x 1920); with letters false replies labels",
     [](Driver& d, const json& cmd) -> json {
       const std::string path = needText(cmd, "path");
       // Only a literal false turns the letters off. A left-out field, null or 0 keeps them,
       // because JSON values of different types do not compare equal.
       const bool letters = !cmd.contains("letters") || cmd["letters"] != false;
       std::string error;
       if (letters) {
         if (!d.offscreen().capture(d.app(), path, error)) throw CommandError("screenshot failed: " + error);
         return ok();
       }
       if (!d.offscreen().captureWithoutLetters(d.app(), path, error)) throw CommandError("screenshot failed: " + error);
       json r = ok();
       // Read right after the capture, before another command can run, so the labels belong to the
       // picture just written.
       r["labels"] = d.labels();
       return r;
     }},
};

// `text` without its backticks, starting at column `column`, words wrapped at `width` columns, every
// line after the first indented by `indent` spaces.
std::string wrapped(std::string_view text, std::size_t column, std::size_t indent, std::size_t width) {
  // Backticks go first, so that the widths below count only characters that are printed.
  std::string plain;
  for (char c : text)
    if (c != '`') plain += c;
  std::string out, line;
  std::size_t start = 0;
  while (start < plain.size()) {
    std::size_t end = plain.find(' ', start);
    if (end == std::string::npos) end = plain.size();
    const std::string word = plain.substr(start, end - start);
    // The 1 is the space before the word. At column 6 with 90 characters in the line, a word of 3
    // makes exactly 100 and fits; one of 4 wraps. An empty line takes any word, so one that is too
    // long stands alone instead of looping.
    if (!line.empty() && column + line.size() + 1 + word.size() > width) {
      out += line + "\n" + std::string(indent, ' ');
      line.clear();
      // The first line may start further right than the rest; from here on every line starts at
      // the indent.
      column = indent;
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  // The loop moves a line to `out` only when the next word overflows it, so the last one is still
  // waiting here.
  return out + line;
}
}  // namespace

std::span<const DriverCommand> reportCommands() { return kCommands; }

std::span<const DriverCommand> driverCommands() {
  // Built once, on the first call, and not changed afterwards, so spans and row pointers into it
  // stay valid. The order of the groups is the order of the help text.
  static const std::vector<DriverCommand> all = [] {
    std::vector<DriverCommand> v;
    for (auto group : {inputCommands(), reportCommands(), serviceCommands(), boardCommands(), storeCommands()})
      v.insert(v.end(), group.begin(), group.end());
    return v;
  }();
  return all;
}

const DriverCommand* findDriverCommand(std::string_view name) {
  for (const DriverCommand& c : driverCommands())
    if (c.name == name) return &c;
  return nullptr;
}

std::string driverCommandsHelp() {
  std::string out =
      "Driver commands (with --headless --driver, one JSON object a line, such as {\"cmd\":\"frames\",\"n\":60};\n"
      "README's driver table says more):\n";
  constexpr std::size_t kIndent = 6, kWidth = 100;
  for (const DriverCommand& c : driverCommands()) {
    out += "  " + std::string(c.name);
    // The name has two spaces on each side, hence the 4: after "screenshot" (10 letters) the
    // fields start at column 14.
    if (!c.fields.empty()) out += "  " + wrapped(c.fields, c.name.size() + 4, kIndent, kWidth);
    out += "\n" + std::string(kIndent, ' ') + wrapped(c.help, kIndent, kIndent, kWidth) + "\n";
  }
  return out;
}

game::GameController* controller() { return game::GameController::instance.get(); }

// Returns a reference into `cmd`, so it lives no longer than that object. A key whose value is
// null counts as present; the typed readers then refuse it.
const json& need(const json& cmd, const char* key) {
  if (!cmd.contains(key)) throw CommandError(std::string("missing \"") + key + "\"");
  return cmd.at(key);
}

int64_t needInt(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  // Goes by how the number was written: 3 passes, 3.0 is refused.
  if (!v.is_number_integer()) throw CommandError(std::string("\"") + key + "\" must be an integer");
  return v.get<int64_t>();
}

double optNumber(const json& cmd, const char* key, double def) {
  // The default covers only an absent key. A value of the wrong kind, null included, is refused
  // rather than replaced.
  if (!cmd.contains(key)) return def;
  const json& v = cmd.at(key);
  if (!v.is_number()) throw CommandError(std::string("\"") + key + "\" must be a number");
  return v.get<double>();
}

std::string needText(const json& cmd, const char* key) {
  const json& v = need(cmd, key);
  // An empty text passes; a command that cannot use one has to check for itself.
  if (!v.is_string()) throw CommandError(std::string("\"") + key + "\" must be a text");
  return v.get<std::string>();
}

}  // namespace app
