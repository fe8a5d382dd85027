#pragma once
// The difficulty ramp of the shipped lists as a chart: the main list's difficulty score per level
// index (each level a dot, breathers lighter, a running median as a line), the challenge cards at
// their requiredLevel, and below it the colours and tubes of every main level.
#include <string>
#include <vector>

#include "game/content/content.h"
#include "tools/difficulty.h"
#include "tools/png_canvas.h"

namespace tools {

struct RampData {
  std::vector<Difficulty> main;           // luckyChallengeLevels, by index
  std::vector<Difficulty> challenge;      // challengeLevels, by index
  std::vector<int> challengeRequired;     // their requiredLevel
};

// Measures every level of the main and challenge lists (threads: 0 = one per hardware thread).
RampData measureRamp(const game::Content& content, int threads = 0);

// Draws the chart; the canvas should be about 1600 x 1000 pixels.
void drawRamp(const RampData& data, PngCanvas& canvas);

// Median of the non-breather scores within `radius` levels of each index (the line of the chart).
std::vector<double> runningMedian(const std::vector<Difficulty>& levels, int radius);

}  // namespace tools
