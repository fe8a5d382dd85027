// Draws the difficulty ramp of the shipped level lists to a PNG and prints it as a table.
//
//   plot_ramp [--content DIR] [--out FILE] [--threads N]
//
// Defaults: the content folder of the source tree, docs/level-ramp.png.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "game/content/content_loader.h"
#include "tools/level_ramp.h"
#include "tools/ramp_plot.h"

// Measures the ramp once and feeds the same data to the chart and the table, so the two agree.
// Returns 2 for bad arguments and 1 when the content does not load or the PNG cannot be written;
// the table is printed only after the image is saved.
int main(int argc, char** argv) {
  std::string content = "content";
  std::string out = "docs/level-ramp.png";
  int threads = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option given last without its value fails these tests and ends in the usage message.
    if (i + 1 < argc && a == "--content") {
      content = argv[++i];
    } else if (i + 1 < argc && a == "--out") {
      out = argv[++i];
    } else if (i + 1 < argc && a == "--threads") {
      threads = std::stoi(argv[++i]);
    } else {
      std::cerr << "usage: plot_ramp [--content DIR] [--out FILE] [--threads N]\n";
      return 2;
    }
  }
  std::vector<game::ContentError> errors;
  const std::unique_ptr<game::Content> loaded = game::loadContent(content, errors);
  if (!loaded) {
    for (const auto& e : errors) std::cerr << e.toString() << '\n';
    return 1;
  }
  const tools::RampData data = tools::measureRamp(*loaded, threads);
  tools::PngCanvas canvas(1600, 1000, {255, 255, 255});
  tools::drawRamp(data, canvas);
  if (!canvas.savePng(out)) {
    std::cerr << "plot_ramp: cannot write " << out << '\n';
    return 1;
  }
  std::printf("%-11s %7s %7s %7s %7s %8s %7s\n", "levels", "score", "breath", "colours", "tubes", "moves", "win%");
  // Averages blocks of 50 levels; the last may be shorter, so 120 levels end with a row 100-119.
  for (std::size_t from = 0; from < data.main.size(); from += 50) {
    double score = 0, breath = 0, colours = 0, tubes = 0, moves = 0, win = 0;
    int n = 0, b = 0;
    for (std::size_t i = from; i < std::min(data.main.size(), from + 50); ++i) {
      const tools::Difficulty& d = data.main[i];
      // Breathers count only towards their own score average, so they do not pull down the block's
      // other columns.
      if (tools::LevelRamp::isBreather(static_cast<int>(i))) {
        breath += d.score;
        ++b;
        continue;
      }
      score += d.score;
      colours += d.colours;
      tubes += d.tubes;
      moves += d.moves;
      win += d.playerWinRate;
      ++n;
    }
    // Win rates are summed as fractions: 0.5 and 1.0 over two levels print as 75. A block without
    // breathers shows 0.0 in that column.
    std::printf("%4zu-%-6zu %7.1f %7.1f %7.1f %7.1f %8.1f %7.0f\n", from, std::min(data.main.size(), from + 50) - 1,
                score / n, b ? breath / b : 0.0, colours / n, tubes / n, moves / n, 100 * win / n);
  }
  std::printf("challenge cards (requiredLevel: score vs main median there):\n");
  const std::vector<double> median = tools::runningMedian(data.main, 12);
  // Entry 0 is left out; j indexes the scores and the required levels alike.
  for (std::size_t j = 1; j < data.challenge.size(); ++j) {
    const int r = data.challengeRequired[j];
    // A required level outside the main list compares against 0, so a positive score there gets no
    // mark. Otherwise a score equal to the median is marked too, since the test is strict.
    const double m = r >= 0 && static_cast<std::size_t>(r) < median.size() ? median[static_cast<std::size_t>(r)] : 0;
    std::printf("  %4d: %6.1f vs %6.1f%s\n", r, data.challenge[j].score, m, data.challenge[j].score > m ? "" : "  <- not harder");
  }
  std::printf("written %s\n", out.c_str());
  return 0;
}
