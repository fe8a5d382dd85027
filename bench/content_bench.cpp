// Start-up work measured alone: reading and checking every content file (palette, items, the four
// level lists, the ad settings), as the game does before its first frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/board/content_loader.h"

namespace {

void BM_LoadContent(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<game::ContentError> errors;
    auto content = game::loadContent(COLORPOUR_SOURCE_CONTENT, errors);
    if (!content) {
      state.SkipWithError(errors.empty() ? "content not loaded" : errors.front().toString().c_str());
      return;
    }
    benchmark::DoNotOptimize(content);
  }
}
BENCHMARK(BM_LoadContent)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
