/*
 * Turns the command line into an Options value, or into one readable reason why it cannot. The
 * arguments are walked once from left to right, each branch storing its flag or checked value, and
 * rules that join several options are tested only after the walk, so the order of options does not
 * matter. Nothing is opened or started here: main reads the result and picks the mode to run. The
 * usage text is built here too, ending with the driver's own command list.
 */
#include "app/options.h"

#include <charconv>

#include "app/driver_command.h"
#include "services/file_remote_config.h"

namespace app {
namespace {
// True only when the whole text is a decimal number that fits 64 bits. from_chars takes no leading
// space or sign for an unsigned type, so "-1" fails instead of wrapping round, and a number too
// large comes back as an error in ec. The end pointer check refuses trailing text: "12x" stops at
// the x. In that case out already holds 12, so callers must not use it after false.
bool parseUnsigned(const std::string& s, uint64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

// Limits and defaults are written out by hand in this text, such as the 60 frames that
// Options::frames starts with, so a change to either must be made in both.
std::string helpText() {
  return "Usage: colorpour [OPTIONS]\n"
         "Pour runs of coloured liquid between tubes until every colour stands alone.\n"
         "\n"
         "Options:\n"
         "  -h, --help             show this help and exit\n"
         "  --version              show the version and exit\n"
         "  --data-dir DIR         where the saved game lives (default $XDG_DATA_HOME/colorpour,\n"
         "                         else ~/.local/share/colorpour)\n"
         "  --content-dir DIR      read the game's content from DIR (default: content beside the\n"
         "                         program, else ../share/colorpour/content from the program's folder)\n"
         "  --seed N               seed every random draw of the run (N: 0 to 2^64-1)\n"
         "  --ads PROVIDER         the ad network: house (the game's own promotions), scripted\n"
         "                         (outcomes set by the driver) or none (no ads); default: the ad\n"
         "                         settings (content/ads.json), scripted under --driver\n"
         "  --remote-config SRC    read remote configuration from SRC: a file path, a file:// URL or an\n"
         "                         http://localhost URL (default: remote-config.json in the data folder)\n"
         "  --play CODE            play the board of a level code (letters and digits, as the\n"
         "                         editor's Share gives it) in a mode of its own; a code that is\n"
         "                         mistyped or whose board cannot be won is refused, naming why,\n"
         "                         and the game starts as usual\n"
         "  --headless             run without a window (no display needed)\n"
         "  --driver               with --headless: read JSON commands from standard input, one per\n"
         "                         line, and answer each with one JSON line (see README)\n"
         "  --screenshot FILE      render --frames frames without a display and write a PNG\n"
         "  --frames N             frames to run before the screenshot (default 60)\n"
         "  --time-frames N        windowed: quit after N frames shown and print the time from the\n"
         "                         start to the first frame shown and the slowest frame after it\n"
         "  --script FILE          windowed: play the driver commands of FILE (one JSON command a\n"
         "                         line, as --driver reads them; \"frames\" lets that many frames\n"
         "                         be shown before the next command, \"screenshot\" writes the\n"
         "                         next frame the window shows, \"quit\" ends the run)\n"
         "  --check-content        check every content file and prove every level solvable; exit 1\n"
         "                         on any fault, naming the file and the entry\n"
         "  --solve FILE|LIST:N    print a solution of a level file, or of entry N of a shipped list\n"
         "                         (levels, lucky, challenge, daily); reads only the palette and\n"
         "                         that level or list, and names any fault in them by file and entry\n"
         "\n"
         "Exit codes: 0 success, 1 failure, 2 bad command line, 3 the data folder is in use by another\n"
         "copy of the game (the message names its process).\n"
         "\n" +
         driverCommandsHelp();
}

// Stops at the first fault. A repeated option overwrites the earlier value, and --help does not
// cut the walk short: a bad option after it still fails.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  bool framesGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value and moves i onto it, so the loop's own step then passes
    // it: at "--seed 7 --headless", i goes from 0 to 1 here and to 2 in the loop. A next argument
    // that starts with "--" counts as a missing value, so "--seed --headless" reports --seed. An
    // empty argument is passed on as a value.
    auto value = [&](const char* name) -> std::optional<std::string> {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = std::string("option ") + name + " needs a value";
        return std::nullopt;
      }
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--driver") {
      o.driver = true;
    } else if (a == "--check-content") {
      o.checkContent = true;
    } else if (a == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return std::nullopt;
      // main uses the given folder whenever the option is set, so an empty one would not fall back
      // to the default.
      if (v->empty()) {
        error = "option --data-dir needs a directory";
        return std::nullopt;
      }
      o.dataDir = *v;
    } else if (a == "--content-dir") {
      auto v = value("--content-dir");
      if (!v) return std::nullopt;
      o.contentDir = *v;
    } else if (a == "--seed") {
      auto v = value("--seed");
      if (!v) return std::nullopt;
      uint64_t n = 0;
      if (!parseUnsigned(*v, n)) {
        error = "option --seed needs a whole number from 0 to 18446744073709551615, not '" + *v + "'";
        return std::nullopt;
      }
      // Setting the optional even for 0 keeps a chosen seed of 0 apart from no seed, for which
      // main draws a random one.
      o.seed = n;
    } else if (a == "--ads") {
      auto v = value("--ads");
      if (!v) return std::nullopt;
      if (*v != "house" && *v != "scripted" && *v != "none") {
        error = "option --ads needs house, scripted or none, not '" + *v + "'";
        return std::nullopt;
      }
      o.ads = *v;
    } else if (a == "--remote-config") {
      auto v = value("--remote-config");
      if (!v) return std::nullopt;
      // Parsed only to refuse a bad source early; the text itself is what is kept.
      std::string why;
      if (!services::RemoteConfigSource::parse(*v, why)) {
        error = "option --remote-config: " + why;
        return std::nullopt;
      }
      o.remoteConfig = *v;
    } else if (a == "--play") {
      auto v = value("--play");
      if (!v) return std::nullopt;
      o.play = *v;
    } else if (a == "--solve") {
      auto v = value("--solve");
      if (!v) return std::nullopt;
      o.solve = *v;
    } else if (a == "--screenshot") {
      auto v = value("--screenshot");
      if (!v) return std::nullopt;
      o.screenshot = *v;
    } else if (a == "--frames") {
      auto v = value("--frames");
      if (!v) return std::nullopt;
      uint64_t n = 0;
      // The range is tested on the 64-bit number, before the cast: 4294967297 narrowed to a 32-bit
      // int would pass as 1.
      if (!parseUnsigned(*v, n) || n < 1 || n > 1000000) {
        error = "option --frames needs a whole number from 1 to 1000000, not '" + *v + "'";
        return std::nullopt;
      }
      o.frames = static_cast<int>(n);
      // Needed because frames has a default: "--frames 60" leaves the same value as no option at
      // all.
      framesGiven = true;
    } else if (a == "--time-frames") {
      auto v = value("--time-frames");
      if (!v) return std::nullopt;
      uint64_t n = 0;
      // Zero is refused because timeFrames uses 0 for "not asked for".
      if (!parseUnsigned(*v, n) || n < 1 || n > 1000000) {
        error = "option --time-frames needs a whole number from 1 to 1000000, not '" + *v + "'";
        return std::nullopt;
      }
      o.timeFrames = static_cast<int>(n);
    } else if (a == "--script") {
      auto v = value("--script");
      if (!v) return std::nullopt;
      o.script = *v;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  if (framesGiven && !o.screenshot) {
    error = "--frames needs --screenshot (the frames it runs before the picture)";
    return std::nullopt;
  }
  if (o.driver && !o.headless) {
    error = "--driver needs --headless";
    return std::nullopt;
  }
  // With both options given, the message names --time-frames.
  if ((o.timeFrames || o.script) && (o.headless || o.screenshot)) {
    error = std::string(o.timeFrames ? "--time-frames" : "--script") + " needs a window (not --headless or --screenshot)";
    return std::nullopt;
  }
  return o;
}

}  // namespace app
