// Writes the shipped level lists: content/levels/{lucky,levels,challenge,daily}.json.
//
//   generate_levels [--content DIR] [--seed N] [--main N] [--levels N] [--threads N]
//
// The lists are a pure function of the seed and the counts (see tools/level_ramp.h). Colour ids
// are taken from DIR/palette.json. Run `colorpour --check-content` afterwards.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/level_ramp.h"

namespace {

// Keeps the ids in file order. An unreadable file, bad JSON or a missing field throws, and main
// reports it before any level is built.
std::vector<int> paletteIds(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<int> ids;
  for (const auto& c : doc.at("colors")) ids.push_back(c.at("id").get<int>());
  return ids;
}

// Writes beside the target and then renames, so a failed write leaves the old list in place rather
// than half a new one.
void writeFile(const std::filesystem::path& path, const std::string& text) {
  const std::filesystem::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes buffered text out first, so that the check below also sees errors that appear only on
    // writing. The enclosing block then closes the stream before the rename.
    out.flush();
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, path);
}

// Prints one line of maxima for a list; an empty list shows zeros.
void summary(const char* name, const std::vector<tools::RampEntry>& entries) {
  int maxColours = 0, maxTubes = 0;
  double maxScore = 0;
  for (const auto& e : entries) {
    maxColours = std::max(maxColours, e.level.difficulty.colours);
    maxTubes = std::max(maxTubes, e.level.difficulty.tubes);
    maxScore = std::max(maxScore, e.level.difficulty.score);
  }
  std::printf("%-10s %5zu levels, up to %2d colours and %2d tubes, highest score %.1f\n", name, entries.size(),
              maxColours, maxTubes, maxScore);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path content = "content";
  tools::RampOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Returns the argument after the current option and moves the shared `i` past it, so the loop
    // does not read the value as an option. Call it once per option. A missing value ends the
    // program with code 2, as bad usage does.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "generate_levels: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--content") {
      content = value();
    } else if (a == "--seed") {
      options.seed = std::stoull(value());
    } else if (a == "--main") {
      options.mainCount = std::stoi(value());
    } else if (a == "--levels") {
      options.levelsCount = std::stoi(value());
    } else if (a == "--threads") {
      options.threads = std::stoi(value());
    } else {
      std::cerr << "usage: generate_levels [--content DIR] [--seed N] [--main N] [--levels N] [--threads N]\n";
      return 2;
    }
  }
  try {
    const std::vector<int> ids = paletteIds(content / "palette.json");
    // Lowers the colour limit to what the palette offers, so this must happen before the options
    // reach LevelRamp. A larger palette does not raise the limit.
    if (static_cast<int>(ids.size()) < options.maxColours) options.maxColours = static_cast<int>(ids.size());
    const auto start = std::chrono::steady_clock::now();
    // All four lists are built before anything is written, so a failure while building leaves the
    // existing files alone. Each file is then replaced on its own: if the third write fails, the
    // first two are already new.
    const tools::LevelLists lists = tools::LevelRamp(options).build();
    const std::filesystem::path dir = content / "levels";
    std::filesystem::create_directories(dir);
    // Each list gets its own number derived from the seed, so the four differ yet repeat from run
    // to run. Seed 5 gives 4, 7, 6 and 1. Changing these constants changes what is passed for the
    // same seed.
    writeFile(dir / "lucky.json", tools::listToJson(lists.lucky, true, ids, options.seed ^ 1));
    writeFile(dir / "levels.json", tools::listToJson(lists.levels, false, ids, options.seed ^ 2));
    writeFile(dir / "challenge.json", tools::listToJson(lists.challenge, true, ids, options.seed ^ 3));
    writeFile(dir / "daily.json", tools::listToJson(lists.daily, false, ids, options.seed ^ 4));
    summary("lucky", lists.lucky);
    summary("levels", lists.levels);
    summary("challenge", lists.challenge);
    summary("daily", lists.daily);
    std::printf("written to %s in %.1f s\n", dir.string().c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  } catch (const std::exception& ex) {
    std::cerr << "generate_levels: " << ex.what() << '\n';
    return 1;
  }
  return 0;
}
