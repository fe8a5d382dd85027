/*
 * Builds random puzzles and picks one by difficulty. layout first decides how many layers each
 * tube holds, then cuts a shuffled bag of colours into those sizes. makeNear calls it repeatedly,
 * drops layouts the solver does not report as solved within its state limit, and keeps the one
 * whose measured score is nearest the target. Both draw from the same rng_, so a result depends on
 * the earlier calls as well as on the seed.
 */
#include "tools/generator.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "game/board/pour_rules.h"
#include "game/board/solver.h"

namespace tools {

using game::Solver;

Generator::Generator(std::uint64_t seed, GeneratorOptions options) : rng_(seed), options_(options) {}

Puzzle Generator::layout(const LevelShape& shape) {
  const int k = shape.colours;
  const int f = shape.filledTubes;
  if (k < 1 || k > 15 || f < k || f > game::rules::kCapacity * k || shape.emptyTubes < 0) {
    throw std::invalid_argument("level shape out of range: " + std::to_string(k) + " colours, " +
                                std::to_string(f) + " filled tubes, " + std::to_string(shape.emptyTubes) +
                                " empty tubes");
  }
  // Tube sizes: four each, then layers moved one at a time from a random tube with more than one
  // layer into each extra tube until the extra tube holds its drawn size.
  std::vector<int> sizes(static_cast<std::size_t>(f), 0);
  for (int t = 0; t < k; ++t) sizes[static_cast<std::size_t>(t)] = game::rules::kCapacity;
  for (int t = k; t < f; ++t) {
    const int want = rng_.between(1, 3);
    for (int moved = 0; moved < want; ++moved) {
      std::vector<int> donors;
      for (int d = 0; d < f; ++d) {
        // A donor must stay at least as large as the tube it feeds after the move. Sizes 4, 4, 0
        // may become 3, 4, 1, but a 2-layer tube cannot feed a 1-layer tube, since that would only
        // swap their sizes.
        if (d != t && sizes[static_cast<std::size_t>(d)] > 1 &&
            sizes[static_cast<std::size_t>(d)] > sizes[static_cast<std::size_t>(t)] + 1) {
          donors.push_back(d);
        }
      }
      if (donors.empty()) break;
      const int d = donors[static_cast<std::size_t>(rng_.below(donors.size()))];
      --sizes[static_cast<std::size_t>(d)];
      ++sizes[static_cast<std::size_t>(t)];
    }
    if (sizes[static_cast<std::size_t>(t)] == 0) {
      // Every other tube is down to one layer: take one from the fullest.
      int d = 0;
      for (int x = 1; x < f; ++x) {
        if (sizes[static_cast<std::size_t>(x)] > sizes[static_cast<std::size_t>(d)]) d = x;
      }
      --sizes[static_cast<std::size_t>(d)];
      ++sizes[static_cast<std::size_t>(t)];
    }
  }
  for (int t = f - 1; t > 0; --t) std::swap(sizes[static_cast<std::size_t>(t)], sizes[rng_.below(static_cast<std::uint64_t>(t) + 1)]);

  std::vector<int> bag;
  for (int c = 0; c < k; ++c) {
    for (int i = 0; i < game::rules::kCapacity; ++i) bag.push_back(c);
  }
  Puzzle p;
  for (int attempt = 0;; ++attempt) {
    for (std::size_t i = bag.size() - 1; i > 0; --i) std::swap(bag[i], bag[rng_.below(i + 1)]);
    p.tubes.clear();
    std::size_t next = 0;
    bool oneColourTube = false;
    for (int t = 0; t < f; ++t) {
      std::vector<int> tube(bag.begin() + static_cast<std::ptrdiff_t>(next),
                            bag.begin() + static_cast<std::ptrdiff_t>(next) + sizes[static_cast<std::size_t>(t)]);
      next += tube.size();
      if (tube.size() == 4 && tube[0] == tube[1] && tube[1] == tube[2] && tube[2] == tube[3]) oneColourTube = true;
      p.tubes.push_back(std::move(tube));
    }
    // The cap keeps the loop finite for a shape such as one colour in one tube, where every
    // shuffle gives a uniform tube; the layout of attempt 101 is then used as it is.
    if (!oneColourTube || attempt > 100) break;
  }
  for (int e = 0; e < shape.emptyTubes; ++e) p.tubes.emplace_back();
  p.tubesToComplete = k;
  return p;
}

std::optional<GeneratedLevel> Generator::makeNear(const LevelShape& shape, double target, int candidates,
                                                  int attempts) {
  std::optional<GeneratedLevel> best;
  const Solver prover(Solver::Limits{options_.maxProofStates});
  int found = 0;
  for (int attempt = 0; attempt < attempts && found < candidates; ++attempt) {
    Puzzle p = layout(shape);
    const Solver::Result proof = prover.solve(p);
    if (proof.outcome != Solver::Outcome::Solved) continue;
    // Counted before the difficulty check, so a proven layout that measureDifficulty calls
    // unsolvable still uses up one of the candidates.
    ++found;
    GeneratedLevel level;
    level.difficulty = measureDifficulty(p, options_.difficulty);
    if (!level.difficulty.solvable) continue;
    level.puzzle = std::move(p);
    level.emptyTubes = shape.emptyTubes;
    level.tubeToComplete = shape.filledTubes == shape.colours ? 0 : shape.colours;
    // The strict comparison keeps the earlier candidate on a tie: for a target of 50, a score of
    // 52 does not replace 48.
    if (!best || std::abs(level.difficulty.score - target) < std::abs(best->difficulty.score - target)) {
      best = std::move(level);
    }
  }
  return best;
}

}  // namespace tools
