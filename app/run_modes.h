#pragma once
// The run modes of the command line besides the driver: content checks, the solver, screenshots and
// windowed play.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/game_app.h"

namespace app {

int checkContent(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);
int solve(const std::string& what, const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err);
int screenshot(const AppConfig& config, const std::string& file, int frames, std::ostream& err);
int playWindowed(GameApp& game, std::ostream& err);

}  // namespace app
