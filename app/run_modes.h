#pragma once
// The run modes of the command line besides the driver: content checks, the solver, screenshots and
// windowed play.
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/game_app.h"
#include "engine/platform/window.h"

namespace app {

int checkContent(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);
int solve(const std::string& what, const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);
int screenshot(const AppConfig& config, const std::string& file, int frames, std::ostream& err);
int playWindowed(GameApp& game, std::ostream& err);
#ifdef __EMSCRIPTEN__
// Mounts the browser's lasting storage on the data folder, reads it in, then starts the game in the page.
int startInBrowser(const AppConfig& config);
#endif

// Drawing a game into an offscreen 1080 x 1920 surface (no display needed), for screenshots.
struct Offscreen {
  std::unique_ptr<engine::OffscreenSurface> surface;
  bool attach(GameApp& game, std::string& error);
  // Draws the current state once more and writes it as a PNG.
  bool capture(GameApp& game, const std::string& file, std::string& error);
  ~Offscreen();
};

// One displayed frame of windowed play: events, the game's frame, the swap. The desktop calls it in a
// loop; a browser would call it from its animation-frame callback.
struct DesktopLoop {
  engine::Window& window;
  GameApp& game;
  std::chrono::steady_clock::time_point last;
  bool frame();  // false once the window is closing
};

}  // namespace app
