// One frame of the level scene: 13 or 16 tubes (the argument), 4 pours in flight (held mid-tilt,
// streaming), headless; BM_LevelFrameWithSymbols the same with the colour symbols switched on.
// Reports the time per frame, the heap allocations per steady frame and those of 600 frames in which
// four more pours start (goal: none), and, after the timing, those of the level started again
// (`allocs_level_restart`: a level start of this size).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "alloc_counter.h"
#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/platform/silent_sound_player.h"
#include "game/modes/game_controller.h"
#include "game/board/tube_controller.h"

namespace {

namespace fs = std::filesystem;

// A challenge board of `tubes` tubes: four empty ones and the rest filled, colour i in tube i..i+3.
fs::path writeContent(int tubes) {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(COLORPOUR_SOURCE_CONTENT, dir, fs::copy_options::recursive);
  const int filled = tubes - 4;
  std::string list;
  for (int t = 0; t < filled; ++t) {
    list += t ? ",[" : "[";
    for (int k = 0; k < 4; ++k) list += (k ? "," : "") + std::to_string((t + k) % filled);
    list += "]";
  }
  std::ofstream(dir / "levels" / "challenge.json")
      << R"({"levels": [{"requiredLevel": 0, "levelData": {"tubeDatas": [)" << list
      << R"(], "empetyTubeCount": 4, "tubeToComplete": 0}}]})";
  return dir;
}

void levelFrame(benchmark::State& state, bool symbols) {
  engine::Log::setEcho(false);
  const fs::path content = writeContent(static_cast<int>(state.range(0)));
  app::AppConfig config{content / "data", content, 1, "scripted"};
  std::string error;
  auto app = app::GameApp::create(config, error);
  if (!app) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Sound as a run without an audio device plays it (the recording player of tests keeps a journal).
  app->setSoundPlayer(std::make_unique<engine::SilentSoundPlayer>());
  app->store().setString("PlayerData", symbols ? R"({"bestLevel":1,"isTutorial":false,"enableSymbols":true})"
                                                : R"({"bestLevel":1,"isTutorial":false})");
  app->launch();
  for (int i = 0; i < 40; ++i) app->frame(1.0 / 60);
  game::GameController::instance->switchGameMode(1);
  for (int i = 0; i < 3; ++i) app->frame(1.0 / 60);
  auto* gc = game::GameController::instance.get();
  // Tilts that never end keep the streams flowing for the whole measurement.
  auto pour = [&](int k) {
    gc->tubes[static_cast<std::size_t>(k)]->timeToRotate = 1e6f;
    gc->interactTube(gc->tubes[static_cast<std::size_t>(k)]);
    gc->interactTube(gc->tubes[gc->tubes.size() - 4 + static_cast<std::size_t>(k)]);
  };
  pour(0);
  pour(1);
  for (int i = 0; i < 300; ++i) app->frame(1.0 / 60);  // into the tilt, caches and particle pools warm
  // Two more pours start, and 600 frames run (the daily date check included): the heap is not touched.
  const long startBefore = benchAllocations();
  benchWatchAllocations(1);
  pour(2);
  pour(3);
  for (int i = 0; i < 600; ++i) app->frame(1.0 / 60);
  benchWatchAllocations(0);
  state.counters["allocs_600_frames_pours_starting"] = static_cast<double>(benchAllocations() - startBefore);

  const long before = benchAllocations();
  benchWatchAllocations(2);
  for (auto _ : state) app->frame(1.0 / 60);
  benchWatchAllocations(0);
  const long after = benchAllocations();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
  state.counters["tubes"] = static_cast<double>(gc->tubes.size());
  // The same level started again (as its restart button does), once to warm up and once counted: what
  // a level start of this size takes from the heap.
  for (int round = 0; round < 2; ++round) {
    const long reloadBefore = benchAllocations();
    benchWatchAllocations(round == 1 ? 3 : 0);
    game::GameController::instance->ReloadScene();
    for (int i = 0; i < 60; ++i) app->frame(1.0 / 60);
    benchWatchAllocations(0);
    if (round == 1) state.counters["allocs_level_restart"] = static_cast<double>(benchAllocations() - reloadBefore);
  }
  app.reset();
  fs::remove_all(content);
}
void BM_LevelFrame(benchmark::State& state) { levelFrame(state, false); }
void BM_LevelFrameWithSymbols(benchmark::State& state) { levelFrame(state, true); }
BENCHMARK(BM_LevelFrame)->Arg(13)->Arg(16)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LevelFrameWithSymbols)->Arg(16)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
