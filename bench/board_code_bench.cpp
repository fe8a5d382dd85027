// Boards of the player's own: what the editor's line waits for (off the frame) after an edit, the
// solver's verdict on a full 16-tube board with the shortest winning count, and what a level code costs
// to write and read.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/game_app.h"
#include "game/modes/board_check.h"
#include "game/modes/board_editor.h"
#include "game/modes/level_code.h"

namespace {

// Generated winnable boards of 16 tubes, two empty (14 colours, every tube full), as Random makes them.
const std::vector<game::BoardSpec>& boards() {
  static const std::vector<game::BoardSpec> b = [] {
    app::GameApp::installBoardTools();
    std::vector<game::BoardSpec> out;
    for (std::uint64_t seed = 1; out.size() < 8 && seed < 64; ++seed)
      if (auto made = game::BoardCheck::maker(16, 2, seed)) out.push_back(*made);
    return out;
  }();
  return b;
}

void BM_EditorProofOf16Tubes(benchmark::State& state) {
  const auto& all = boards();
  if (all.empty()) {
    state.SkipWithError("the generator made no board");
    return;
  }
  int winnable = 0;
  for (auto _ : state)
    for (const game::BoardSpec& b : all)
      winnable += game::BoardCheck::prove(b, game::BoardEditor::kProofStates).kind == game::BoardVerdict::Kind::Winnable;
  state.counters["boards"] = static_cast<double>(all.size());
  state.counters["winnable"] = static_cast<double>(winnable) / static_cast<double>(state.iterations());
}

void BM_LevelCodeWriteAndRead(benchmark::State& state) {
  const auto& all = boards();
  std::size_t chars = 0;
  for (auto _ : state)
    for (const game::BoardSpec& b : all) {
      const std::string code = game::encodeLevelCode(b);
      chars += code.size();
      benchmark::DoNotOptimize(game::decodeLevelCode(code).board);
    }
  state.counters["chars"] = static_cast<double>(chars) / static_cast<double>(state.iterations() * all.size());
}

BENCHMARK(BM_EditorProofOf16Tubes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelCodeWriteAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace
