#pragma once
// The plan behind the shipped level lists: which shapes and difficulties go where, and the building
// of all four lists from one seed.
//
// The main list (luckyChallengeLevels) opens with the two tutorial levels. From entry 2 on it is
// played with covered layers, so it starts with two colours and rises slowly along two smooth
// curves: a target difficulty score (tools/difficulty.h) and a colour trend. Each level takes a shape
// whose measured scores straddle the target and whose colour count lies near the trend, then the
// candidate of that shape closest to the target. Every eighth level is a breather at 60 % of the
// target. Every filled tube of a covered level (entry 2 on) is full, so each shows its top colour.
// `levels` follows the same plan from another seed. Challenge cards sit above the main
// curve at their requiredLevel; daily levels are mid-sized, leave most of the palette free for the
// refills and stay within the daily board's room. No level repeats anywhere (tubes reordered or
// colours renamed count as repeats).
#include <cstdint>
#include <string>
#include <vector>

#include "tools/generator.h"

namespace tools {

struct ShapeStats {
  LevelShape shape;
  double p25 = 0, p50 = 0, p75 = 0;  // quartiles of the measured score of winnable layouts
};

struct RampEntry {
  GeneratedLevel level;
  std::int32_t requiredLevel = 0;
  double target = 0;  // the score aimed at
};

struct LevelLists {
  std::vector<RampEntry> levels, lucky, challenge, daily;
};

struct RampOptions {
  std::uint64_t seed = 20240607;
  int mainCount = 1000;       // entries of luckyChallengeLevels
  int levelsCount = 1000;     // entries of levels (not more than mainCount)
  int challengeCount = 61;
  int dailyCount = 31;
  int candidates = 8;         // winnable candidates weighed per level
  int threads = 0;            // 0: one per hardware thread
  int maxTubes = 16;
  int maxColours = 14;
};

class LevelRamp {
 public:
  explicit LevelRamp(RampOptions options);

  // Target score of main-list entry `index` (>= 2), breathers included.
  static double mainTarget(int index, int mainCount);
  static bool isBreather(int index) { return index >= 8 && index % 8 == 7; }
  // Colour count the main list is near at `index`.
  static int colourTrend(int index, int mainCount);
  // requiredLevel of challenge card `card` (1-based; entry 0 gets 0).
  static std::int32_t challengeRequiredLevel(int card, int cards, int mainCount);

  // Samples every shape the board allows and measures its score quartiles.
  std::vector<ShapeStats> surveyShapes(int samples) const;

  LevelLists build() const;

 private:
  RampOptions options_;
};

// The two tutorial levels of a list (entries 0 and 1), in palette-independent colours.
// `variant` 0 gives the main list's pair, 1 another pair of the same script for `levels`.
std::vector<GeneratedLevel> tutorialLevels(int variant);

// One list file in the content format: {"levels": [...]}, one entry per line; `boarded` wraps each
// level as {"requiredLevel": N, "levelData": ...}. Colour index c of a level becomes
// paletteIds[perm[c]] where perm is a per-level shuffle drawn from `seed`, so colours vary.
std::string listToJson(const std::vector<RampEntry>& entries, bool boarded,
                       const std::vector<int>& paletteIds, std::uint64_t seed);

}  // namespace tools
