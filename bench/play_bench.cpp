// Heap allocations of what happens in play besides pours, one counter per case, in this order, on a
// fever-mode board played headless with silent sound (the goal for each case in play is none; a
// level's start builds its scene and may allocate):
//   allocs_start_screen_600_frames, allocs_idle_board_600_frames   ten seconds of each, nothing done
//   allocs_pour          a pour from the taps until it has settled, the dead-end check included
//   allocs_undo          the undo booster after that pour, and the frames it animates
//   allocs_speed_up      the speed-up booster and a pour made while it runs
//   allocs_level_end     the two pours that complete the level, through the win effects and panel
//   allocs_next_level    the result panel's next button: the scene reloads and the board is placed
//   allocs_extra_tube    (on the new level) the extra-tube booster: a tube is added to the board
//   allocs_settings      the settings panel opened and closed
//   allocs_shop          the shop opened from the settings and closed (its tiles are made then)
//   allocs_shop_second_open, allocs_settings_second_open   both again, on the same level
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "alloc_counter.h"
#include "app/game_app.h"
#include "engine/core/log.h"
#include "engine/platform/silent_sound_player.h"
#include "engine/ui/widgets.h"
#include "game/modes/game_controller.h"
#include "game/board/tube_controller.h"

namespace {

namespace fs = std::filesystem;

// Two alike fever levels (bottom first): [0, 0, 0], [1, 1, 0], [1, 1] and an empty tube. Tube 1's top
// poured into the empty tube is the pour to undo and to speed up; then that 0 onto tube 0 and tube 2
// onto tube 1 complete both tubes the level asks for.
fs::path writeContent() {
  const fs::path dir = fs::temp_directory_path() / ("colorpour-play-bench-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(COLORPOUR_SOURCE_CONTENT, dir, fs::copy_options::recursive);
  const char* level = R"({"tubeDatas": [[0, 0, 0], [1, 1, 0], [1, 1]], "empetyTubeCount": 1, "tubeToComplete": 2})";
  std::ofstream(dir / "levels" / "challenge.json") << R"({"levels": [{"requiredLevel": 0, "levelData": )" << level
                                                    << R"(}, {"requiredLevel": 0, "levelData": )" << level << "}]}";
  return dir;
}

bool click(app::GameApp& app, const std::string& name) {
  for (auto& o : app.world().objects())
    if (o->name() == name && !o->destroyPending() && o->activeInHierarchy())
      if (auto* b = o->getComponent<engine::Button>()) return b->click();
  return false;
}

void tap(game::GameController& gc, std::size_t i) { gc.interactTube(gc.tubes.at(i)); }

void BM_PlayAllocations(benchmark::State& state) {
  engine::Log::setEcho(false);
  const fs::path content = writeContent();
  for (auto _ : state) {
    app::AppConfig config{content / "data", content, 1, "scripted"};
    std::string error;
    auto app = app::GameApp::create(config, error);
    if (!app) {
      state.SkipWithError(error.c_str());
      return;
    }
    app->setSoundPlayer(std::make_unique<engine::SilentSoundPlayer>());
    app->store().setString("PlayerData", R"({"bestLevel":1,"isTutorial":false,"isTutorialUndo":false,"isTutorialSpeedUp":false,"isTutorialExtraTube":false,"isTutorialSkip":false,"undoChance":3,"extraTubeChance":3,"speedChance":3})");
    app->launch();
    auto frames = [&](int n) {
      for (int i = 0; i < n; ++i) app->frame(1.0 / 60);
    };
    auto counted = [&](const char* name, int watch, auto&& play) {
      const long before = benchAllocations();
      benchWatchAllocations(watch);
      play();
      benchWatchAllocations(0);
      state.counters[name] = static_cast<double>(benchAllocations() - before);
    };
    frames(40);
    counted("allocs_start_screen_600_frames", 10, [&] { frames(600); });
    game::GameController::instance->switchGameMode(1);
    frames(40);
    auto gc = [] { return game::GameController::instance.get(); };
    // A pour and an undo once before counting (what is made on first use only is not counted).
    tap(*gc(), 1);
    tap(*gc(), 3);
    frames(150);
    click(*app, "UndoButton");
    frames(120);
    counted("allocs_pour", 2, [&] {
      tap(*gc(), 1);
      tap(*gc(), 3);
      frames(150);
    });
    counted("allocs_idle_board_600_frames", 11, [&] { frames(600); });
    counted("allocs_undo", 3, [&] {
      if (!click(*app, "UndoButton")) state.SkipWithError("no UndoButton");
      frames(120);
    });
    counted("allocs_speed_up", 4, [&] {
      if (!click(*app, "SpeedUpButton")) state.SkipWithError("no SpeedUpButton");
      tap(*gc(), 1);
      tap(*gc(), 3);
      frames(150);
    });
    counted("allocs_level_end", 8, [&] {
      if (gc()->completedTube != 0) state.SkipWithError("a tube completed too early");
      tap(*gc(), 3);
      tap(*gc(), 0);
      frames(150);
      tap(*gc(), 2);
      tap(*gc(), 1);
      frames(240);
    });
    if (gc()->completedTube < 2) state.SkipWithError("the level was not won");
    counted("allocs_next_level", 9, [&] {
      if (!click(*app, "FeverNextButton") && !click(*app, "NextButton")) state.SkipWithError("no next button");
      frames(60);
    });
    counted("allocs_extra_tube", 5, [&] {
      if (!click(*app, "ExtraTubeButton")) state.SkipWithError("no ExtraTubeButton");
      frames(60);
    });
    counted("allocs_settings", 6, [&] {
      if (!click(*app, "SettingsButton")) state.SkipWithError("no SettingsButton");
      frames(60);
      if (!click(*app, "CloseButton")) state.SkipWithError("no settings CloseButton");
      frames(60);
    });
    auto shopVisit = [&] {
      click(*app, "SettingsButton");
      frames(30);
      if (!click(*app, "ShopButton")) state.SkipWithError("no ShopButton");
      frames(60);
      if (!click(*app, "ShopCloseButton")) state.SkipWithError("no ShopCloseButton");
      frames(30);
      click(*app, "CloseButton");
      frames(30);
    };
    counted("allocs_shop", 7, shopVisit);
    counted("allocs_shop_second_open", 12, shopVisit);
    counted("allocs_settings_second_open", 13, [&] {
      if (!click(*app, "SettingsButton")) state.SkipWithError("no SettingsButton");
      frames(60);
      if (!click(*app, "CloseButton")) state.SkipWithError("no settings CloseButton");
      frames(60);
    });
    app.reset();
  }
  fs::remove_all(content);
}
BENCHMARK(BM_PlayAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
