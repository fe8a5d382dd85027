// colorpour: the desktop and headless entry point.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <random>
#include <thread>

#include "app/driver.h"
#include "app/game_app.h"
#include "app/options.h"
#include "app/run_modes.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder_lock.h"
#include "engine/platform/data_paths.h"
#include "services/crash_reporter.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }
}  // namespace

int main(int argc, char** argv) {
  [[maybe_unused]] const auto started = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opts = app::parseOptions(args, error);
  if (!opts) {
    std::cerr << "colorpour: " << error << "\nTry 'colorpour --help' for the options.\n";
    return 2;
  }
  if (opts->help) {
    std::cout << app::helpText();
    return 0;
  }
  if (opts->version) {
    std::cout << "colorpour " << COLORPOUR_VERSION << "\n";
    return 0;
  }

  const std::filesystem::path contentDir = app::findContentDir(opts->contentDir, argv[0], error);
  if (contentDir.empty()) {
    std::cerr << "colorpour: " << error << "\n";
    return 1;
  }
  if (opts->checkContent) return app::checkContent(contentDir, std::cout, std::cerr);
  if (opts->solve) return app::solve(*opts->solve, contentDir, std::cout, std::cerr);

  app::AppConfig config;
  config.contentDir = contentDir;
  config.dataDir = opts->dataDir ? std::filesystem::path(*opts->dataDir) : engine::defaultDataDir();
  config.seed = opts->seed ? *opts->seed : std::random_device{}();
  config.ads = opts->ads;
  if (opts->play) config.playCode = *opts->play;
  if (opts->driver && !config.ads) config.ads = "scripted";

#ifndef __EMSCRIPTEN__
  // One copy of the game per data folder, held until the process ends (however it ends).
  engine::DataFolderLock::Result folder = engine::DataFolderLock::acquire(config.dataDir);
  if (folder.outcome == engine::DataFolderLock::Outcome::HeldByOther) {
    std::cerr << "colorpour: the data folder " << config.dataDir.string() << " is in use by another copy of the game"
              << (folder.holder > 0 ? " (process " + std::to_string(folder.holder) + ")" : std::string())
              << "; close it first, or start this one with another --data-dir\n";
    return 3;
  }
  if (folder.outcome == engine::DataFolderLock::Outcome::Unusable)
    std::cerr << "colorpour: " << folder.error << "; a second copy on this folder would not be stopped\n";
#endif

  if (opts->screenshot) return app::screenshot(config, *opts->screenshot, opts->frames, std::cerr);

  // Under the driver remote configuration, the dependency check and reminders are scripted; analytics
  // and crash reports work as in play.
  config.services = opts->driver ? app::ServiceProviders::Driver : app::ServiceProviders::Local;
  if (opts->remoteConfig) config.remoteConfig = *opts->remoteConfig;
  services::installCrashHandler(config.dataDir);

#ifdef __EMSCRIPTEN__
  // The saved game lives in the browser's storage: bring it into the file system, then start.
  if (!opts->headless) return app::startInBrowser(config);
#else
  if (!opts->headless)
    return app::playWindowed(config, std::cerr, {started, opts->timeFrames, opts->script.value_or("")}, &std::cout);
#endif
  if (opts->driver) engine::Log::setEcho(true);  // diagnostics on stderr; replies alone on stdout
  auto game = app::GameApp::create(config, error);
  if (!game) {
    std::cerr << error;
    return 1;
  }

  if (opts->driver) {
    game->launch();
    app::Driver driver(*game);
    return driver.run(std::cin, std::cout);
  }

  // Headless play: the game runs at 60 frames a second with no window until interrupted.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::cerr << "colorpour: running headless (no window); press Ctrl+C to stop\n";
  game->launch();
  auto next = std::chrono::steady_clock::now();
  while (!stopRequested) {
    game->frame(1.0 / 60);
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  game->quit();
  return 0;
}
