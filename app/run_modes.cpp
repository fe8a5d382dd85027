#include "app/run_modes.h"

#include <cstdlib>
#include <ostream>

#include "game/board/content_loader.h"

namespace app {

int checkContent(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
  return game::checkContentMain(contentDir, out, err);
}

int solve(const std::string&, const std::filesystem::path&, std::ostream&, std::ostream& err) {
  err << "colorpour: --solve is not available in this build\n";
  return 1;
}

int screenshot(const AppConfig&, const std::string&, int, std::ostream& err) {
  err << "colorpour: --screenshot is not available in this build\n";
  return 1;
}

int playWindowed(GameApp&, std::ostream& err) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) {
    err << "colorpour: no display found (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless\n";
    return 1;
  }
  err << "colorpour: this build has no window yet; run with --headless\n";
  return 1;
}

}  // namespace app
