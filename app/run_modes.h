#pragma once
// The run modes of the command line besides the driver: content checks, the solver, screenshots and
// windowed play.
#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/platform/window.h"

namespace app {

class Driver;

int checkContent(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);
int solve(const std::string& what, const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);
int screenshot(const AppConfig& config, const std::string& file, int frames, std::ostream& err);
// What a windowed run may be asked to do besides play: quit after `timeFrames` frames shown (then
// print, on `out`, how long the first took to show, counted from `started`, and the slowest after it),
// and play the driver commands of `script`.
struct WindowedRun {
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  int timeFrames = 0;
  std::string script;
};
#ifdef __EMSCRIPTEN__
// Plays the game in the page's canvas (the page's animation frames drive it).
int playWindowed(GameApp& game, std::ostream& err);
#else
// Makes the game for `config` and plays it in a window until the window is closed.
int playWindowed(const AppConfig& config, std::ostream& err, const WindowedRun& run = {}, std::ostream* out = nullptr);
#endif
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
  // The same picture without the labels' letters: what lies behind every label. The frame shown
  // afterwards is drawn again with them.
  bool captureWithoutLetters(GameApp& game, const std::string& file, std::string& error);
  ~Offscreen();
};

// One displayed frame of windowed play: events, the game's frame, the swap. The desktop calls it in a
// loop; a browser would call it from its animation-frame callback.
struct DesktopLoop {
  DesktopLoop(engine::Window& w, GameApp& g, std::ostream& e) : window(w), game(g), err(e) {}
  engine::Window& window;
  GameApp& game;
  std::ostream& err;
  std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
  bool swapped = false;    // the last frame showed a new picture
  std::string screenshot;  // when set: the next frame shown is also written to this PNG, then it is cleared
  // False once the window is closing. The game advances by the real time since the last frame, or by
  // `fixedDt` seconds when given (a script's frames, so a script plays the same at any frame rate).
  bool frame(std::optional<double> fixedDt = std::nullopt);
  // Shows the frame the game has worked out last, drawn again into the window (the first frame, worked
  // out while the window opened).
  void showWorkedOut();

 private:
  void present();
};

// The times of the frames a window shows: the first counted from the process's start, each later one
// from the one before (what the player sees as a stall). Text for --time-frames.
class FrameTimes {
 public:
  explicit FrameTimes(std::chrono::steady_clock::time_point started) : started_(started) {}
  void shown(std::chrono::steady_clock::time_point when);
  int count() const { return count_; }
  double firstMs() const { return firstMs_; }
  std::string firstLine() const;
  std::string summary() const;

 private:
  std::chrono::steady_clock::time_point started_, last_;
  int count_ = 0;
  double firstMs_ = 0, slowestMs_ = 0;
  int slowestFrame_ = 0;
  std::vector<double> gaps_;
};

// Driver commands played in a window, one line at a time between frames: "frames" lets that many
// frames be shown before the next line, each advancing the game by its "dt" (1/60 s unless given), as
// the headless driver does; "screenshot" writes the next frame the window shows; the rest are handled
// as the driver handles them.
class WindowScript {
 public:
  WindowScript();
  ~WindowScript();
  // False, with the reason, when the file cannot be read.
  bool load(const std::string& file, std::string& error);
  // What the lines due before the next frame ask of it: the game time it advances by (when a
  // "frames" command sets it), a screenshot of it, or the end of the run.
  struct Step {
    std::optional<double> dt;
    std::string screenshot;
    bool quit = false;
  };
  // Runs the lines due before the next frame. Replies that are not ok go to `err` with the line number.
  Step next(GameApp& game, std::ostream& err);
  void frameShown() {
    if (wait_ > 0) --wait_;
  }
  bool finished() const { return next_ >= lines_.size() && wait_ == 0; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::int64_t wait_ = 0;
  double dt_ = 1.0 / 60;
  std::unique_ptr<Driver> driver_;
};

}  // namespace app
