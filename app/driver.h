#pragma once
// The automation driver: one JSON command per input line, exactly one JSON reply line per command.
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/run_modes.h"

namespace game {
class LevelBoardUI;
}

namespace app {

class Driver {
 public:
  explicit Driver(GameApp& app) : app_(app) {}
  // Handles one line; returns the reply object. Sets `quit` when the game should exit.
  nlohmann::ordered_json handle(const std::string& line);
  bool quitRequested() const { return quit_; }
  // Reads commands from `in` until end of input or "quit"; returns the exit code.
  int run(std::istream& in, std::ostream& out);

  // For the commands (app/driver_command.h).
  GameApp& app() { return app_; }
  Offscreen& offscreen() { return offscreen_; }
  void requestQuit() { quit_ = true; }
  // What the reporting commands reply: state, prefs, ads, and the labels of a screenshot without letters.
  nlohmann::ordered_json state();
  nlohmann::ordered_json prefs();
  nlohmann::ordered_json ads();
  nlohmann::ordered_json labels();
  // A press and release at screen pixel `p`, handled in the next frame.
  void tapScreen(engine::Vec2 p);

 private:
  nlohmann::ordered_json dispatch(const nlohmann::ordered_json& cmd);
  nlohmann::ordered_json boardState(game::LevelBoardUI& board);

  GameApp& app_;
  Offscreen offscreen_;
  bool quit_ = false;
};

}  // namespace app
