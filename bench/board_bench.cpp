// The mystery board with the shipped lists (999 cards, up to 16 miniatures each), headless with the
// null renderer:
//   BM_OpenMysteryBoard     opening it from a closed state (its first opening in a fresh level scene:
//                           the cards, the rows in view with their previews, the first frame)
//   BM_FlingFrame           one frame while flinging through the fully built board; heap allocations
//                           per frame; the memory the fully scrolled board holds beyond the level scene
//   BM_FlingThroughNewCards one frame while flinging through a board whose cards are built as they come
//                           into view (mean per frame; the 99th percentile and the slowest frame as
//                           counters)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "app/game_app.h"
#include "engine/core/log.h"
#include "game/modes/game_controller.h"
#include "game/modes/challenges_ui.h"
#include "game/modes/lucky_challenges_ui.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kFlingSpeed = 6000;  // canvas units per second: a brisk flick

struct BoardRun {
  std::unique_ptr<app::GameApp> app;

  bool start(benchmark::State& state) {
    engine::Log::setEcho(false);
    std::string error;
    app = app::GameApp::create({std::filesystem::temp_directory_path() / "colorpour-board-bench", COLORPOUR_SOURCE_CONTENT, 1, "none"}, error);
    if (!app) {
      state.SkipWithError(error.c_str());
      return false;
    }
    app->store().deleteAll();
    // Half the board unlocked, the current card in the middle.
    app->store().setString("PlayerData", R"({"bestLevel":500,"isTutorial":false})");
    app->store().setInt("ChallengeLevel3", 500);
    app->launch();
    frames(40);
    return true;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->frame(kFrame);
  }
  game::LuckyChallengesUI* board() { return app->world().findFirst<game::LuckyChallengesUI>(); }
  void reload() {
    game::GameController::instance->ReloadScene();
    frames(3);
  }
};

std::size_t heapInUse() { return mallinfo2().uordblks; }

void BM_OpenMysteryBoard(benchmark::State& state) {
  BoardRun run;
  if (!run.start(state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    run.reload();
    game::LuckyChallengesUI* board = run.board();
    state.ResumeTiming();
    board->openPanel();
    run.app->frame(kFrame);
  }
  state.counters["cards"] = static_cast<double>(run.board()->cards().size());
}
BENCHMARK(BM_OpenMysteryBoard)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_FlingFrame(benchmark::State& state) {
  BoardRun run;
  if (!run.start(state)) return;
  const std::size_t sceneAlone = heapInUse();
  game::LuckyChallengesUI* board = run.board();
  board->openPanel();
  run.frames(2);
  engine::ScrollView& view = *board->scrollView;
  // Through the whole board once, so every card has been shown and built.
  for (float y = 0; y < view.maxOffset() + 400; y += 400) {
    view.setOffset(y);
    run.frames(1);
  }
  run.frames(30);
  const std::size_t fullyScrolled = heapInUse();
  view.setOffset(view.maxOffset() / 2);
  run.frames(5);
  float direction = 1;
  view.fling(kFlingSpeed);
  run.frames(10);
  const long before = benchAllocations();
  for (auto _ : state) {
    if (std::fabs(view.velocity()) < kFlingSpeed / 3) {
      direction = view.offset() > view.maxOffset() / 2 ? -1.0f : 1.0f;
      view.fling(direction * kFlingSpeed);
    }
    run.app->frame(kFrame);
  }
  const long after = benchAllocations();
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(after - before) / static_cast<double>(state.iterations()));
  state.counters["board_MB"] = static_cast<double>(fullyScrolled - sceneAlone) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FlingFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_FlingThroughNewCards(benchmark::State& state) {
  BoardRun run;
  if (!run.start(state)) return;
  game::LuckyChallengesUI* board = run.board();
  board->openPanel();
  engine::ScrollView* view = board->scrollView;
  view->setOffset(0);
  run.frames(2);
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(state.max_iterations));
  for (auto _ : state) {
    if (view->offset() >= view->maxOffset() - 1) {
      // The end of the board: a fresh scene and board, not timed.
      state.PauseTiming();
      run.reload();
      board = run.board();
      board->openPanel();
      view = board->scrollView;
      view->setOffset(0);
      run.frames(2);
      state.ResumeTiming();
    }
    if (view->velocity() < kFlingSpeed / 2) view->fling(kFlingSpeed);
    const auto t0 = std::chrono::steady_clock::now();
    run.app->frame(kFrame);
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["p99_frame_us"] = times[times.size() * 99 / 100];
    state.counters["slowest_frame_us"] = times.back();
  }
}
BENCHMARK(BM_FlingThroughNewCards)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
