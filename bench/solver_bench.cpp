// Solver speed on the shipped content: states per second on its hardest levels, and the time to
// prove every shipped level on one core (what `colorpour --check-content` does, without threads).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/solver_hooks.h"
#include "game/progress/hint_controller.h"

#include "game/content/content_loader.h"
#include "game/progress/par_tracker.h"
#include "tools/content_proof.h"
#include "tools/puzzle.h"
#include "game/board/solver.h"

namespace {

// Puzzles copied out of the loaded content. A failed load leaves `content` null and both lists
// empty, which is what the benchmarks test for.
struct Shipped {
  std::unique_ptr<game::Content> content;
  std::vector<tools::Puzzle> all;
  std::vector<tools::Puzzle> hardest;  // the 20 whose proofs store the most states
};

const Shipped& shipped() {
  static const Shipped s = [] {
    Shipped out;
    std::vector<game::ContentError> errors;
    out.content = game::loadContent(COLORPOUR_SOURCE_CONTENT, errors);
    if (!out.content) return out;
    const game::LevelDatabase& db = out.content->levelDatabase();
    for (const auto* l : db.levels) out.all.push_back(game::Board::fromLevel(*l));
    for (const auto& l : db.luckyChallengeLevels) out.all.push_back(game::Board::fromLevel(*l.levelData));
    for (const auto& l : db.challengeLevels) out.all.push_back(game::Board::fromLevel(*l.levelData));
    for (const auto* l : db.dailyLevels) out.all.push_back(game::Board::fromLevel(*l));
    std::vector<std::pair<std::uint64_t, std::size_t>> effort;
    for (std::size_t i = 0; i < out.all.size(); ++i) effort.emplace_back(game::Solver().solve(out.all[i]).states, i);
    std::sort(effort.rbegin(), effort.rend());
    for (std::size_t i = 0; i < effort.size() && i < 20; ++i) out.hardest.push_back(out.all[effort[i].second]);
    return out;
  }();
  return s;
}

void runSolver(benchmark::State& state, bool shortest) {
  const Shipped& s = shipped();
  if (s.hardest.empty()) {
    state.SkipWithError("shipped content does not load");
    return;
  }
  const game::Solver solver;
  std::uint64_t states = 0;
  for (auto _ : state) {
    for (const tools::Puzzle& p : s.hardest) {
      const game::Solver::Result r = shortest ? solver.solveShortest(p) : solver.solve(p);
      states += r.states;
      benchmark::DoNotOptimize(r.moves.data());
    }
  }
  state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
  state.counters["levels"] = static_cast<double>(s.hardest.size());
}

void BM_ProofOfHardestShippedLevels(benchmark::State& state) { runSolver(state, false); }
void BM_ShortestSolutionOfHardestShippedLevels(benchmark::State& state) { runSolver(state, true); }

void BM_ProveAllShippedLevelsOneCore(benchmark::State& state) {
  const Shipped& s = shipped();
  if (!s.content) {
    state.SkipWithError("shipped content does not load");
    return;
  }
  tools::ProofOptions options;
  options.threads = 1;
  std::size_t errors = 0;
  for (auto _ : state) {
    const tools::ProofReport report = tools::proveContent(*s.content, COLORPOUR_SOURCE_CONTENT, options);
    errors += report.errors.size();
  }
  if (errors != 0) state.SkipWithError("the shipped content does not prove");
  state.counters["levels"] = static_cast<double>(s.all.size());
}
// The par search as a level runs it: one slice of the game's per-frame share of expanded states, over
// the hardest shipped levels (each slice a frame's cost), and the frames a whole search takes.
void BM_ParSearchSlice(benchmark::State& state) {
  const Shipped& s = shipped();
  if (s.hardest.empty()) {
    state.SkipWithError("shipped content does not load");
    return;
  }
  game::Solver::ShortestSearch search;
  std::size_t level = 0;
  std::int64_t slices = 0, searches = 0;
  search.begin(s.hardest[0], game::ParTracker::kStateBudget);
  for (auto _ : state) {
    ++slices;
    if (search.step(game::ParTracker::kExpansionsPerFrame)) {
      ++searches;
      level = (level + 1) % s.hardest.size();
      search.begin(s.hardest[level], game::ParTracker::kStateBudget);
    }
  }
  state.counters["frames_per_search"] = searches > 0 ? static_cast<double>(slices) / static_cast<double>(searches) : 0;
}

// The hint's search as a press runs it: one frame's slice (HintController::kExpansionsPerFrame) of the
// installed search from the start of each of the hardest shipped levels (their hardest position), the
// last slice including the proof's search for a good move where the shortest search runs out of room;
// the frames a hint takes and the slowest slice seen.
void BM_HintSearchSlice(benchmark::State& state) {
  const Shipped& s = shipped();
  if (s.hardest.empty()) {
    state.SkipWithError("shipped content does not load");
    return;
  }
  app::installHintSearch();
  game::HintController::Search& search = *game::HintController::search;
  std::size_t level = 0;
  std::int64_t slices = 0, searches = 0;
  double slowest = 0;
  search.begin(s.hardest[0].tubes, s.hardest[0].tubesToComplete);
  for (auto _ : state) {
    ++slices;
    const auto t0 = std::chrono::steady_clock::now();
    const bool done = search.step(game::HintController::kExpansionsPerFrame);
    slowest = std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    if (done) {
      ++searches;
      benchmark::DoNotOptimize(search.plan());
      level = (level + 1) % s.hardest.size();
      search.begin(s.hardest[level].tubes, s.hardest[level].tubesToComplete);
    }
  }
  state.counters["frames_per_hint"] = searches > 0 ? static_cast<double>(slices) / static_cast<double>(searches) : 0;
  state.counters["slowest_slice_ms"] = slowest;
}

BENCHMARK(BM_ParSearchSlice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HintSearchSlice)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProofOfHardestShippedLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShortestSolutionOfHardestShippedLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProveAllShippedLevelsOneCore)->Unit(benchmark::kMillisecond);

}  // namespace
