#include "app/game_app.h"

#include <unistd.h>

#include "engine/platform/data_paths.h"
#include "game/board/content_loader.h"
#include "scenes/scenes.h"

namespace app {

std::unique_ptr<GameApp> GameApp::create(const AppConfig& config, std::string& error) {
  std::vector<game::ContentError> errors;
  auto content = game::loadContent(config.contentDir, errors);
  if (!content) {
    error = "colorpour: the game's content is broken:\n";
    for (const auto& e : errors) error += "  " + e.toString() + "\n";
    return nullptr;
  }
  std::unique_ptr<GameApp> app(new GameApp());
  app->config_ = config;
  app->content_ = std::move(content);
  app->store_ = std::make_unique<engine::PreferenceStore>(config.dataDir / engine::kPreferenceFileName);
  engine::PreferenceStore::setCurrent(app->store_.get());
  services::AnalyticsService::setCurrent(&app->analytics_);
  engine::SoundPlayer::setCurrent(&app->sound_);
  app->buildWorld();
  return app;
}

GameApp::~GameApp() {
  world_.reset();
  if (engine::PreferenceStore::current() == store_.get()) engine::PreferenceStore::setCurrent(nullptr);
  services::AnalyticsService::setCurrent(nullptr);
  engine::SoundPlayer::setCurrent(nullptr);
}

void GameApp::buildWorld() {
  world_ = std::make_unique<engine::World>(config_.seed);
  game::scenes::registerScenes(*world_, *content_);
}

void GameApp::launch() { world_->loadSceneNow(game::scenes::kStartScreen); }

void GameApp::frame(double realSeconds) {
  world_->step(realSeconds);
  engine::SoundPlayer::current().update(static_cast<float>(realSeconds));
}

void GameApp::relaunch() {
  const int64_t now = world_->clock().localNowTicks();
  world_->destroyAll();
  world_.reset();
  store_->reload();
  buildWorld();
  world_->clock().setLocalNowTicks(now);
  launch();
}

void GameApp::pause(bool paused) {
  world_->applicationPause(paused);
  if (paused) store_->save();
}

void GameApp::quit() {
  world_->applicationQuit();
  store_->save();
}

std::filesystem::path findContentDir(const std::optional<std::string>& given, const char* argv0) {
  namespace fs = std::filesystem;
  if (given) return *given;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  if (!exe.empty()) {
    for (const fs::path& candidate : {exe.parent_path() / "content", exe.parent_path() / "../share/colorpour/content"})
      if (fs::is_regular_file(candidate / game::kPaletteFile, ec)) return candidate;
  }
  return COLORPOUR_SOURCE_CONTENT;
}

}  // namespace app
