/*
 * Turns curves of difficulty and colour count into four lists of levels. LevelRamp::build surveys
 * the shapes once, writes a Plan for each entry, then has worker threads pick a shape and generate
 * a level for it, while the first two entries of two lists come from tutorialLevels instead. A
 * last pass on one thread redraws repeats, and listToJson writes a finished list as text. Entry
 * seeds come from the list, entry and attempt numbers rather than from a shared generator, so the
 * draws do not depend on which thread runs them.
 */
#include "tools/level_ramp.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <sstream>
#include <thread>
#include <unordered_map>

#include "tools/rng.h"
#include "game/board/solver.h"

namespace tools {

using game::Solver;
namespace {

// Folds b into a so that the order of the arguments matters; build nests calls to get a seed that
// depends on list, entry and attempt.
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
  std::uint64_t z = a ^ (b + 0x9E3779B97F4A7C15ULL + (a << 6) + (a >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Runs fn(i) for i in [0, n) on `threads` threads; fn must only touch slot i of its outputs.
void parallelFor(int n, int threads, const std::function<void(int)>& fn) {
  // Each worker claims the next index from this shared counter, so one slow item does not hold up
  // others behind it. The calling thread is a worker too: with threads = 4 and enough items, three
  // more are started.
  std::atomic<int> next{0};
  auto worker = [&]() {
    for (int i = next++; i < n; i = next++) fn(i);
  };
  const int count = std::max(1, std::min(threads, n));
  std::vector<std::thread> pool;
  for (int t = 1; t < count; ++t) pool.emplace_back(worker);
  worker();
  for (std::thread& t : pool) t.join();
}

// Position along the ramp: 0 up to index 2, and 1 from 85 % of the list on. With mainCount 1000
// top is 850, so index 426 gives 424 / 848 = 0.5. The floor of 3 keeps the divisor at 1 or more
// for short lists.
double progress(int index, int mainCount) {
  const double top = std::max(3.0, std::round(0.85 * mainCount));
  return std::clamp((index - 2) / (top - 2), 0.0, 1.0);
}

// What one list entry asks for.
struct Plan {
  double target = 0;
  int colourLo = 2, colourHi = 2;
  int maxTubes = 16;
  std::int32_t requiredLevel = 0;
  // Covered boards: every filled tube is full, since a tube of 1 to 3 layers is covered whole and
  // would show no colour at all.
  bool fullTubesOnly = false;
};

// The values index plans and out in build and also enter the entry seeds, so renumbering them
// changes the generated levels.
enum ListId { kLucky = 0, kLevels = 1, kChallenge = 2, kDaily = 3 };

LevelShape chooseShape(const std::vector<ShapeStats>& survey, const Plan& plan, Rng& rng) {
  std::vector<const ShapeStats*> pool;
  auto inWindow = [&](const ShapeStats& s) {
    // Spread layouts (more filled tubes than colours) only once a board has four colours or more.
    const bool full = s.shape.filledTubes == s.shape.colours;
    const bool spreadOk = full || (s.shape.colours >= 4 && !plan.fullTubesOnly);
    return s.shape.colours >= plan.colourLo && s.shape.colours <= plan.colourHi &&
           s.shape.tubes() <= plan.maxTubes && spreadOk;
  };
  for (const ShapeStats& s : survey) {
    if (inWindow(s) && s.p25 <= plan.target && plan.target <= s.p75) pool.push_back(&s);
  }
  if (pool.empty()) {
    // Nothing straddles the target inside the window: the two nearest medians in it, or overall.
    std::vector<const ShapeStats*> near;
    for (const ShapeStats& s : survey) {
      if (inWindow(s)) near.push_back(&s);
    }
    // The colour window is given up here, but the tube limit and the full-tube rule still hold.
    if (near.empty()) {
      for (const ShapeStats& s : survey) {
        const bool full = s.shape.filledTubes == s.shape.colours;
        if (s.shape.tubes() <= plan.maxTubes && (full || !plan.fullTubesOnly)) near.push_back(&s);
      }
    }
    std::stable_sort(near.begin(), near.end(), [&](const ShapeStats* a, const ShapeStats* b) {
      return std::abs(a->p50 - plan.target) < std::abs(b->p50 - plan.target);
    });
    for (std::size_t i = 0; i < near.size() && i < 2; ++i) pool.push_back(near[i]);
  }
  // Classic boards (every filled tube full) are the staple; spread layouts add variety.
  std::vector<int> weight;
  int total = 0;
  for (const ShapeStats* s : pool) {
    const int extra = s->shape.filledTubes - s->shape.colours;
    weight.push_back(extra == 0 ? 4 : extra == 1 ? 2 : 1);
    total += weight.back();
  }
  int pick = static_cast<int>(rng.below(static_cast<std::uint64_t>(total)));
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (pick < weight[i]) return pool[i]->shape;
    pick -= weight[i];
  }
  return pool.back()->shape;
}

// tubeToComplete becomes the puzzle's own winning count too, so callers pass a real count here and
// not the 0 that stands for the game's default in a level file.
GeneratedLevel fixedLevel(std::vector<std::vector<int>> tubes, int emptyTubes, int tubeToComplete) {
  GeneratedLevel g;
  g.puzzle.tubes = std::move(tubes);
  for (int e = 0; e < emptyTubes; ++e) g.puzzle.tubes.emplace_back();
  g.puzzle.tubesToComplete = tubeToComplete;
  g.emptyTubes = emptyTubes;
  g.tubeToComplete = tubeToComplete;
  g.difficulty = measureDifficulty(g.puzzle);
  return g;
}

}  // namespace

LevelRamp::LevelRamp(RampOptions options) : options_(options) {
  if (options_.threads <= 0) options_.threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  options_.levelsCount = std::min(options_.levelsCount, options_.mainCount);
}

// Rises from 4 at index 2 to 142 at the top of the ramp, and a breather takes 60 % of the curve at
// its own index. With mainCount 1000, index 850 gives 142 and the breather at 855 gives 85.2.
double LevelRamp::mainTarget(int index, int mainCount) {
  const double base = 4.0 + (142.0 - 4.0) * std::pow(progress(index, mainCount), 0.9);
  return isBreather(index) ? 0.6 * base : base;
}

// The exponent is lower than in mainTarget, so colours grow ahead of difficulty: index 426 of 1000
// gives 2 + 12 * 0.595 = 9.1, rounded to 9.
int LevelRamp::colourTrend(int index, int mainCount) {
  return static_cast<int>(std::lround(2.0 + 12.0 * std::pow(progress(index, mainCount), 0.75)));
}

// Spreads the cards evenly from level 2 to 85 % of the main list. For 60 cards and mainCount 1000
// the step is 848 / 59 = 14.4, so card 2 needs level 16 and card 60 needs level 850. A single card
// has no step, which avoids dividing by zero.
std::int32_t LevelRamp::challengeRequiredLevel(int card, int cards, int mainCount) {
  if (card <= 0) return 0;
  const double top = std::round(0.85 * mainCount);
  const double step = cards > 1 ? (top - 2.0) / (cards - 1) : 0.0;
  return static_cast<std::int32_t>(std::lround(2.0 + (card - 1) * step));
}

std::vector<ShapeStats> LevelRamp::surveyShapes(int samples) const {
  std::vector<LevelShape> shapes;
  for (int k = 2; k <= options_.maxColours; ++k) {
    for (int f = k; f <= k + 2; ++f) {
      for (int e = 0; e <= 3; ++e) {
        if (f + e > options_.maxTubes || f + e < 3 || (e == 0 && f == k)) continue;
        shapes.push_back({k, f, e});
      }
    }
  }
  std::vector<ShapeStats> stats(shapes.size());
  std::vector<bool> usable(shapes.size(), false);
  parallelFor(static_cast<int>(shapes.size()), options_.threads, [&](int i) {
    const LevelShape& shape = shapes[static_cast<std::size_t>(i)];
    Generator g(mixSeed(options_.seed, 0xC0FFEE + static_cast<std::uint64_t>(i)));
    const Solver prover(Solver::Limits{GeneratorOptions{}.maxProofStates});
    std::vector<double> scores;
    // With 24 samples a shape gets at most 240 layouts, so about one in ten must be proven
    // winnable or the shape is dropped.
    for (int attempt = 0; attempt < 10 * samples && static_cast<int>(scores.size()) < samples; ++attempt) {
      const Puzzle p = g.layout(shape);
      if (prover.solve(p).outcome != Solver::Outcome::Solved) continue;
      scores.push_back(measureDifficulty(p).score);
    }
    // A shape that is rarely winnable is slow to generate and its few winners are untypical.
    if (static_cast<int>(scores.size()) < samples) return;
    std::sort(scores.begin(), scores.end());
    // The index is cut down to a whole number: 24 sorted scores give positions 5, 11 and 17 for
    // the three quartiles.
    auto q = [&scores](double f) { return scores[static_cast<std::size_t>(f * (scores.size() - 1))]; };
    stats[static_cast<std::size_t>(i)] = {shape, q(0.25), q(0.5), q(0.75)};
    usable[static_cast<std::size_t>(i)] = true;
  });
  std::vector<ShapeStats> out;
  for (std::size_t i = 0; i < stats.size(); ++i) {
    if (usable[i]) out.push_back(stats[i]);
  }
  return out;
}

std::vector<GeneratedLevel> tutorialLevels(int variant) {
  std::vector<GeneratedLevel> out;
  if (variant == 0) {
    // First level: one pour of tube 0 into tube 1 completes tube 1.
    out.push_back(fixedLevel({{0}, {0, 0, 0}}, 0, 1));
    // Second level: tube 0's top pair completes tube 1, then its bottom pair completes tube 2;
    // tube 2 refuses tube 0's first colour.
    out.push_back(fixedLevel({{0, 0, 1, 1}, {1, 1}, {0, 0}}, 0, 2));
  } else {
    out.push_back(fixedLevel({{0, 0}, {0, 0}}, 0, 1));
    out.push_back(fixedLevel({{1, 0}, {0, 0, 0}, {1, 1, 1}}, 0, 2));
  }
  return out;
}

LevelLists LevelRamp::build() const {
  const std::vector<ShapeStats> survey = surveyShapes(24);
  const int n = options_.mainCount;
  Rng planRng(mixSeed(options_.seed, 0xDA11));

  std::vector<std::vector<Plan>> plans(4);
  auto mainPlan = [&](int i) {
    Plan p;
    p.target = mainTarget(i, n);
    const int trend = colourTrend(i, n);
    p.colourLo = std::max(2, trend - 2);
    p.colourHi = std::min(options_.maxColours, trend + 1);
    p.maxTubes = std::min(options_.maxTubes, trend + 3);
    p.requiredLevel = i;
    p.fullTubesOnly = i >= 2;
    return p;
  };
  for (int i = 0; i < n; ++i) plans[kLucky].push_back(mainPlan(i));
  for (int i = 0; i < options_.levelsCount; ++i) plans[kLevels].push_back(mainPlan(i));
  for (int c = 0; c < options_.challengeCount; ++c) {
    Plan p;
    p.requiredLevel = challengeRequiredLevel(c, options_.challengeCount - 1, n);
    const int r = std::max<std::int32_t>(2, p.requiredLevel);
    // Recomputed without the breather cut, so a card whose level lands on a breather is not made
    // easier. With mainCount 1000, a card at level 2 gets 1.3 * 4 + 8 = 13.2; one at level 850
    // would get 192.6 and is held at 155.
    const double mainAt = 4.0 + (142.0 - 4.0) * std::pow(progress(r, n), 0.9);
    p.target = c == 0 ? 20.0 : std::min(155.0, 1.3 * mainAt + 8.0);
    const int trend = c == 0 ? 5 : colourTrend(r, n);
    p.colourLo = std::min(options_.maxColours, trend);
    p.colourHi = std::min(options_.maxColours, trend + 3);
    plans[kChallenge].push_back(p);
  }
  for (int d = 0; d < options_.dailyCount; ++d) {
    Plan p;
    p.target = 15.0 + 15.0 * planRng.unit();
    p.colourLo = 5;
    p.colourHi = std::min(8, options_.maxColours - 3);
    p.maxTubes = 10;
    plans[kDaily].push_back(p);
  }

  // attempt is 0 for the first draw and counts up when a repeat is replaced; being part of the
  // seed, it gives a fresh draw while the target stays the same.
  auto makeEntry = [&](int list, int index, int attempt, const Plan& plan) {
    RampEntry e;
    e.requiredLevel = plan.requiredLevel;
    e.target = plan.target;
    const std::uint64_t seed =
        mixSeed(mixSeed(mixSeed(options_.seed, static_cast<std::uint64_t>(list)), static_cast<std::uint64_t>(index)),
                static_cast<std::uint64_t>(attempt));
    Rng rng(seed);
    Plan widened = plan;
    // Every eighth replacement attempt widens the colour range by one each way, so a narrow plan
    // with few distinct boards has more to draw from: 7 to 10 becomes 5 to 12 at attempt 16.
    widened.colourLo = std::max(2, plan.colourLo - attempt / 8);
    widened.colourHi = std::min(options_.maxColours, plan.colourHi + attempt / 8);
    for (int tries = 0;; ++tries) {
      const LevelShape shape = chooseShape(survey, widened, rng);
      Generator g(rng.next());
      if (std::optional<GeneratedLevel> level = g.makeNear(shape, plan.target, options_.candidates)) {
        e.level = std::move(*level);
        return e;
      }
      // Opens the colour window fully once 52 tries have failed, while the tube limit and the
      // full-tube rule stay. The loop ends only when makeNear returns a level.
      if (tries > 50) {
        widened = Plan{plan.target, 2, options_.maxColours, plan.maxTubes, plan.requiredLevel, plan.fullTubesOnly};
      }
    }
  };

  LevelLists lists;
  std::vector<std::vector<RampEntry>*> out = {&lists.lucky, &lists.levels, &lists.challenge, &lists.daily};
  for (int list = 0; list < 4; ++list) {
    const std::vector<Plan>& plan = plans[static_cast<std::size_t>(list)];
    std::vector<RampEntry>& entries = *out[static_cast<std::size_t>(list)];
    // Sized before the threads start, so each can assign its own slot without the vector moving.
    entries.resize(plan.size());
    const bool tutorial = list == kLucky || list == kLevels;
    parallelFor(static_cast<int>(plan.size()), options_.threads, [&](int i) {
      if (tutorial && i < 2) return;
      entries[static_cast<std::size_t>(i)] = makeEntry(list, i, 0, plan[static_cast<std::size_t>(i)]);
    });
    if (tutorial) {
      const std::vector<GeneratedLevel> t = tutorialLevels(list == kLucky ? 0 : 1);
      for (int i = 0; i < 2 && i < static_cast<int>(entries.size()); ++i) {
        entries[static_cast<std::size_t>(i)].level = t[static_cast<std::size_t>(i)];
        entries[static_cast<std::size_t>(i)].requiredLevel = i;
        entries[static_cast<std::size_t>(i)].target = t[static_cast<std::size_t>(i)].difficulty.score;
      }
    }
  }

  // Repeats anywhere are replaced, in list order, by fresh draws of the same plan.
  std::unordered_map<std::uint64_t, std::vector<const Puzzle*>> seen;
  for (int list = 0; list < 4; ++list) {
    std::vector<RampEntry>& entries = *out[static_cast<std::size_t>(list)];
    for (std::size_t i = 0; i < entries.size(); ++i) {
      for (int attempt = 1;; ++attempt) {
        const Puzzle& p = entries[i].level.puzzle;
        std::vector<const Puzzle*>& same = seen[shapeHash(p)];
        // The hash only narrows the search; isRenamingOf decides, so a hash collision alone does
        // not cause a redraw.
        const bool repeat = std::any_of(same.begin(), same.end(), [&p](const Puzzle* q) { return isRenamingOf(*q, p); });
        if (!repeat) {
          // seen stores the address of the entry's puzzle, so the lists must not be resized during
          // this pass. Only an entry not yet recorded is overwritten below.
          same.push_back(&p);
          break;
        }
        entries[i] = makeEntry(list, static_cast<int>(i), attempt, plans[static_cast<std::size_t>(list)][i]);
      }
    }
  }
  return lists;
}

std::string listToJson(const std::vector<RampEntry>& entries, bool boarded, const std::vector<int>& paletteIds,
                       std::uint64_t seed) {
  std::ostringstream out;
  out << "{\n  \"levels\": [\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const GeneratedLevel& g = entries[i].level;
    std::vector<int> perm(paletteIds.size());
    for (std::size_t k = 0; k < perm.size(); ++k) perm[k] = static_cast<int>(k);
    // Seeded by entry position, so a changed level leaves the colours of the others alone.
    // paletteIds must hold an id for every colour index used: with perm {2, 0, 1} and ids {5, 7,
    // 9}, colour 0 is written as 9.
    Rng rng(mixSeed(seed, i));
    for (std::size_t k = perm.size(); k > 1; --k) std::swap(perm[k - 1], perm[rng.below(k)]);
    std::ostringstream level;
    level << "{\"tubeDatas\": [";
    // Empty tubes come last in the puzzle, so they are cut off here and written only as a count.
    const std::size_t filled = g.puzzle.tubes.size() - static_cast<std::size_t>(g.emptyTubes);
    for (std::size_t t = 0; t < filled; ++t) {
      level << (t ? ", " : "") << "[";
      for (std::size_t l = 0; l < g.puzzle.tubes[t].size(); ++l) {
        level << (l ? ", " : "")
              << paletteIds[static_cast<std::size_t>(perm[static_cast<std::size_t>(g.puzzle.tubes[t][l])])];
      }
      level << "]";
    }
    level << "], \"empetyTubeCount\": " << g.emptyTubes << ", \"tubeToComplete\": " << g.tubeToComplete << "}";
    out << "    ";
    if (boarded) {
      out << "{\"requiredLevel\": " << entries[i].requiredLevel << ", \"levelData\": " << level.str() << "}";
    } else {
      out << level.str();
    }
    out << (i + 1 < entries.size() ? ",\n" : "\n");
  }
  out << "  ]\n}\n";
  return out.str();
}

}  // namespace tools
