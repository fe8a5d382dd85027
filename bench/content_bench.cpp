// Start-up work measured alone: reading and checking the content files (palette, items, the level
// lists, the ad settings) as the game does before its first frame (the main list only counted), and as
// the content check and the tools do (every entry of every list).
#include <benchmark/benchmark.h>

#include <vector>

#include "game/content/content_loader.h"

namespace {

void BM_LoadContent(benchmark::State& state, game::MainList mainList) {
  for (auto _ : state) {
    std::vector<game::ContentError> errors;
    auto content = game::loadContent(COLORPOUR_SOURCE_CONTENT, errors, mainList);
    if (!content) {
      state.SkipWithError(errors.empty() ? "content not loaded" : errors.front().toString().c_str());
      return;
    }
    benchmark::DoNotOptimize(content);
  }
}
BENCHMARK_CAPTURE(BM_LoadContent, play, game::MainList::CountOnly)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_LoadContent, every_entry, game::MainList::Read)
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
