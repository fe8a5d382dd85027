#pragma once
// A whole game in a temporary folder: content written from the test's own level lists, a fresh data
// folder, launched headless and stepped frame by frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/ui/widgets.h"
#include "game/modes/game_controller.h"
#include "game/board/tube_controller.h"
#include "game/progress/game_manager.h"

namespace testing_support {

namespace fs = std::filesystem;

// The shipped tutorial levels, so lists stay valid content.
inline const char* kTutorial0 = R"({"tubeDatas": [[0], [0, 0, 0]], "empetyTubeCount": 0, "tubeToComplete": 1})";
inline const char* kTutorial1 = R"({"tubeDatas": [[4, 4, 1, 1], [1, 1], [4, 4]], "empetyTubeCount": 0, "tubeToComplete": 2})";

struct Lists {
  std::vector<std::string> lucky{kTutorial0, kTutorial1};
  std::vector<std::string> challenge{kTutorial0};
  std::vector<std::string> daily{kTutorial0, kTutorial1};
  // The ad settings (ads.json) when not the shipped ones.
  std::string adSettings;
};

class Game {
 public:
  // The scripted ad network unless `ads` names another ("house", "none"); scripted analytics services
  // unless `services` says otherwise.
  explicit Game(const Lists& lists = {}, uint64_t seed = 7, const std::string& ads = "scripted",
                app::ServiceProviders services = app::ServiceProviders::Scripted) {
    static int counter = 0;
    root_ = fs::temp_directory_path() / ("colorpour-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    // The shipped content (images, shaders, font, sounds), with the test's own level lists.
    const fs::path shipped = COLORPOUR_TEST_CONTENT;
    fs::create_directories(root_ / "content" / "levels");
    for (const auto& e : fs::directory_iterator(shipped)) {
      const fs::path to = root_ / "content" / e.path().filename();
      if (e.is_directory() && e.path().filename() != "levels")
        fs::create_directory_symlink(e.path(), to);
      else if (e.is_regular_file())
        fs::copy_file(e.path(), to);
    }
    writeList("levels.json", lists.lucky, false, /*plain=*/true, lists.lucky.size());
    writeList("lucky.json", lists.lucky, true, false, lists.lucky.size());
    writeList("challenge.json", lists.challenge, true, false, lists.challenge.size());
    writeList("daily.json", lists.daily, false, true, lists.daily.size());
    if (!lists.adSettings.empty()) {
      fs::remove(root_ / "content" / "ads.json");
      std::ofstream(root_ / "content" / "ads.json") << lists.adSettings;
    }
    app::AppConfig config{root_ / "data", root_ / "content", seed, ads, services};
    std::string error;
    engine::Log::setEcho(false);
    app_ = app::GameApp::create(config, error);
    if (!app_) ADD_FAILURE() << error;
  }
  ~Game() {
    app_.reset();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  app::GameApp& app() { return *app_; }
  engine::World& world() { return app_->world(); }
  engine::PreferenceStore& prefs() { return app_->store(); }
  fs::path dataDir() const { return root_ / "data"; }

  // A returning player: record fields as JSON (e.g. R"("bestLevel": 1, "isTutorial": false)"). One who
  // has been shown what the mystery covers are, unless the fields say otherwise.
  void setPlayer(const std::string& fields) {
    const bool mysterySaid = fields.find("isTutorialMystery") != std::string::npos;
    const std::string seen = R"("isTutorialMystery": false)";
    prefs().setString("PlayerData", "{" + fields + (mysterySaid ? "" : (fields.empty() ? seen : ", " + seen)) + "}");
  }

  // Launches and runs until the level scene has placed its tubes.
  void launch() {
    app_->launch();
    frames(40);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app_->frame(1.0 / 60);
  }
  game::GameController& gc() { return *game::GameController::instance; }
  game::TubeController& tube(std::size_t i) { return *gc().tubes.at(i); }
  game::UserData& player() { return *game::GameManager::instance->userData; }

  // A real tap: press and release over the tube's centre, through the hit test, in the next frame.
  void tap(std::size_t i) {
    const engine::Vec2 p = engine::Camera::main()->worldToScreen(tube(i).transform().position());
    world().input().queuePointer({engine::PointerEvent::Type::Down, p, 0});
    world().input().queuePointer({engine::PointerEvent::Type::Up, p, 0});
    frames(1);
  }
  void key(const char* k) {
    world().input().queueKeyDown(k);
    world().input().queueKeyUp(k);
    frames(1);
  }

  // Lets every pour in flight finish (glide, tilt, stream, tilt back, glide home).
  void settle() { frames(150); }

  // Clicks the button of that name, as the driver's "click" does; false when there is none to click.
  bool click(const std::string& name) {
    for (auto& o : world().objects())
      if (o->name() == name && !o->destroyPending())
        if (auto* b = o->getComponent<engine::Button>()) return b->click();
    return false;
  }

  int layers(std::size_t i) { return tube(i).numberOfColorsInBottle; }
  // The lifted tube, or none.
  game::TubeController* lifted() { return engine::Ref<game::TubeController>(gc().firstBottle).get(); }

 private:
  void writeList(const char* file, const std::vector<std::string>& levels, bool cards, bool, std::size_t) {
    std::ofstream f(root_ / "content" / "levels" / file);
    f << "{\"levels\": [";
    for (std::size_t i = 0; i < levels.size(); ++i) {
      if (i) f << ",";
      if (cards)
        f << "{\"requiredLevel\": " << i << ", \"levelData\": " << levels[i] << "}";
      else
        f << levels[i];
    }
    f << "]}";
  }

  fs::path root_;
  std::unique_ptr<app::GameApp> app_;
};

// A returning player past the tutorial, playing `level` as the only fever-mode level (no covers, no
// tutorial, no timer): the plainest board to test rules on.
inline std::unique_ptr<Game> feverGame(const std::string& level) {
  Lists lists;
  lists.challenge = {level};
  auto g = std::make_unique<Game>(lists);
  g->setPlayer(R"("bestLevel": 1, "isTutorial": false)");
  g->launch();
  g->gc().switchGameMode(1);
  g->frames(2);
  EXPECT_EQ(g->gc().gameMode, game::GameMode::Challenge);
  return g;
}

}  // namespace testing_support
