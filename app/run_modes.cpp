#include "app/run_modes.h"

#include <cstdlib>
#include <ostream>

#include "game/board/content_loader.h"
#include "tools/content_proof.h"

namespace app {

int checkContent(const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
  return tools::proveContentMain(contentDir, out, err);
}

int solve(const std::string& what, const std::filesystem::path& contentDir, std::ostream& out, std::ostream& err) {
  return tools::solveMain(what, contentDir, out, err);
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
