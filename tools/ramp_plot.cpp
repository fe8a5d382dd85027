/*
 * Measures the difficulty of the main and challenge levels and draws the results as a chart of two
 * stacked panels. The measuring step spreads the levels over several threads and fills one
 * RampData, which the drawing step only reads. Drawing first derives the axis ranges from that
 * data, then maps each level index and value to pixels through a Panel. Both panels use the same
 * horizontal range and margins, so a level sits at the same x in each.
 */
#include "tools/ramp_plot.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

#include "tools/level_ramp.h"
#include "tools/puzzle.h"

namespace tools {
namespace {

constexpr Rgb kInk{40, 44, 52};
constexpr Rgb kGrid{226, 229, 234};
constexpr Rgb kLevel{66, 133, 244};
constexpr Rgb kBreather{170, 200, 250};
constexpr Rgb kMedian{20, 40, 110};
constexpr Rgb kChallenge{220, 50, 47};
constexpr Rgb kColours{46, 160, 67};
constexpr Rgb kTubes{245, 140, 30};

// Axis label text: %g drops trailing zeros, so 20.0 prints as "20".
std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// One chart panel: data space [x0, x1] x [y0, y1] mapped into a pixel rectangle.
struct Panel {
  int left, top, right, bottom;
  double x0, x1, y0, y1;
  double px(double x) const { return left + (x - x0) / (x1 - x0) * (right - left); }
  // Pixel rows grow downwards, so y0 lands on bottom and y1 on top. The two ends of a range must
  // differ, or the division is by zero.
  double py(double y) const { return bottom - (y - y0) / (y1 - y0) * (bottom - top); }

  void axes(PngCanvas& c, double xStep, double yStep, const std::string& yLabel) const {
    // The small tolerance keeps the last grid line when repeated adding overshoots y1 slightly.
    // The step must be positive for the loop to end.
    for (double y = y0; y <= y1 + 1e-9; y += yStep) {
      c.line(left, py(y), right, py(y), kGrid);
      const std::string t = number(y);
      c.text(left - 10 - PngCanvas::textWidth(t), static_cast<int>(py(y)) - 6, t, kInk);
    }
    for (double x = x0; x <= x1 + 1e-9; x += xStep) {
      c.line(px(x), top, px(x), bottom, kGrid);
      const std::string t = number(x);
      c.text(static_cast<int>(px(x)) - PngCanvas::textWidth(t) / 2, bottom + 10, t, kInk);
    }
    // Drawn after the grid so the axes cover the pale lines at the left and bottom edges.
    c.line(left, bottom, right, bottom, kInk, 2);
    c.line(left, top, left, bottom, kInk, 2);
    c.text(left, top - 26, yLabel, kInk);
  }
};

void legend(PngCanvas& c, int x, int y, Rgb colour, const std::string& label) {
  c.fillRect(x, y + 2, x + 14, y + 12, colour);
  c.text(x + 22, y, label, kInk);
}

}  // namespace

RampData measureRamp(const game::Content& content, int threads) {
  const game::LevelDatabase& db = content.levelDatabase();
  RampData data;
  // Sized before any thread starts: workers then write to separate elements of a vector that never
  // reallocates, so no lock is needed.
  data.main.resize(db.luckyChallengeLevels.size());
  data.challenge.resize(db.challengeLevels.size());
  for (const auto& c : db.challengeLevels) data.challengeRequired.push_back(c.requiredLevel);
  const std::size_t total = data.main.size() + data.challenge.size();
  // Shared work counter over both lists, main levels first. With 300 main levels, index 305 means
  // challenge level 5. Each fetch hands an index to one worker, so slow levels don't hold up the
  // others.
  std::atomic<std::size_t> next{0};
  auto worker = [&]() {
    for (std::size_t i = next++; i < total; i = next++) {
      if (i < data.main.size()) {
        data.main[i] = measureDifficulty(game::Board::fromLevel(*db.luckyChallengeLevels[i].levelData));
      } else {
        const std::size_t j = i - data.main.size();
        data.challenge[j] = measureDifficulty(game::Board::fromLevel(*db.challengeLevels[j].levelData));
      }
    }
  };
  // hardware_concurrency may return 0, hence the minimum of one.
  const unsigned n = threads > 0 ? static_cast<unsigned>(threads) : std::max(1U, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  // Starts at 1 because the calling thread runs the worker too. The joins must come before the
  // return, since the workers hold references to these locals.
  for (unsigned t = 1; t < n; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
  return data;
}

std::vector<double> runningMedian(const std::vector<Difficulty>& levels, int radius) {
  std::vector<double> out(levels.size(), 0.0);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::vector<double> window;
    // Tested before subtracting because the unsigned difference would wrap round near the start of
    // the list.
    const std::size_t lo = i > static_cast<std::size_t>(radius) ? i - static_cast<std::size_t>(radius) : 0;
    const std::size_t hi = std::min(levels.size() - 1, i + static_cast<std::size_t>(radius));
    for (std::size_t j = lo; j <= hi; ++j) {
      if (!LevelRamp::isBreather(static_cast<int>(j))) window.push_back(levels[j].score);
    }
    // With nothing but breathers in reach, the entry keeps its 0.
    if (window.empty()) continue;
    // Only the middle element needs to be in place, not a full sort. An even count takes the upper
    // middle: of 4 scores, the third smallest.
    std::nth_element(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(window.size() / 2), window.end());
    out[i] = window[window.size() / 2];
  }
  return out;
}

void drawRamp(const RampData& data, PngCanvas& c) {
  const int w = c.width();
  const int h = c.height();
  // Rounded up to whole hundreds to match the grid step, and at least 100: 250 levels give an axis
  // to 300.
  const double count = std::max<double>(100.0, std::ceil(static_cast<double>(data.main.size()) / 100.0) * 100.0);
  double top = 20;
  for (const auto& d : data.main) top = std::max(top, d.score);
  for (const auto& d : data.challenge) top = std::max(top, d.score);
  // A multiple of the grid step of 20, so the highest grid line meets the panel's top: 47.3
  // becomes 60.
  top = std::ceil(top / 20.0) * 20.0;

  c.text(90, 18, "colorpour - difficulty ramp of the main levels (luckyChallengeLevels)", kInk, 3);
  const Panel score{90, 110, w - 40, static_cast<int>(h * 0.62), 0, count, 0, top};
  score.axes(c, 100, 20, "difficulty score (see docs/levels.md)");
  for (std::size_t i = 0; i < data.main.size(); ++i) {
    const bool breather = LevelRamp::isBreather(static_cast<int>(i));
    c.dot(score.px(static_cast<double>(i)), score.py(data.main[i].score), 2, breather ? kBreather : kLevel);
  }
  const std::vector<double> median = runningMedian(data.main, 12);
  // The first segment joins indices 2 and 3; the medians before those are not drawn.
  for (std::size_t i = 3; i < median.size(); ++i) {
    c.line(score.px(static_cast<double>(i - 1)), score.py(median[i - 1]), score.px(static_cast<double>(i)),
           score.py(median[i]), kMedian, 3);
  }
  // Four short lines form a diamond around each point. Entry 0 gets no marker, though its score
  // still counts towards the axis range.
  for (std::size_t j = 1; j < data.challenge.size(); ++j) {
    const double x = score.px(data.challengeRequired[j]);
    const double y = score.py(data.challenge[j].score);
    c.line(x - 5, y, x, y - 5, kChallenge, 2);
    c.line(x, y - 5, x + 5, y, kChallenge, 2);
    c.line(x + 5, y, x, y + 5, kChallenge, 2);
    c.line(x, y + 5, x - 5, y, kChallenge, 2);
  }
  legend(c, 110, 60, kLevel, "main level");
  legend(c, 290, 60, kBreather, "breather (every 8th)");
  legend(c, 590, 60, kMedian, "running median");
  legend(c, 830, 60, kChallenge, "challenge card at its requiredLevel");

  // For a height of 1000 the upper panel ends at 620 and this one spans 710 to 940, leaving room
  // between them for labels and legend.
  const Panel size{90, static_cast<int>(h * 0.62) + 90, w - 40, h - 60, 0, count, 0, 16};
  size.axes(c, 100, 2, "colours and tubes per main level");
  for (std::size_t i = 0; i < data.main.size(); ++i) {
    c.dot(size.px(static_cast<double>(i)), size.py(data.main[i].tubes), 1, kTubes);
    // Drawn after the tubes, so the colours dot ends up on top where both counts are equal.
    c.dot(size.px(static_cast<double>(i)), size.py(data.main[i].colours), 1, kColours);
  }
  legend(c, 520, static_cast<int>(h * 0.62) + 64, kColours, "colours");
  legend(c, 680, static_cast<int>(h * 0.62) + 64, kTubes, "tubes (filled + empty)");
  const std::string xLabel = "level index";
  c.text(w / 2 - PngCanvas::textWidth(xLabel) / 2, h - 26, xLabel, kInk);
}

}  // namespace tools
