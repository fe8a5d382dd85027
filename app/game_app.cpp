/*
 * Owns what one running game needs (content, preference store, services, ads, renderer and world)
 * and offers much of it to the game through shared "current" pointers. create builds these in
 * order, launch loads the first scene, and frame then moves everything on one step. relaunch
 * imitates a new process within this one: the world, the ads and the state of the last run go,
 * while the content, the renderer and the clock's time stay. Progress reaches the disk through the
 * autosave in each frame and through direct saves at a checkpoint or on quit. The current pointers
 * do not own their targets, so they have to be reset before those are destroyed.
 */
#include "app/game_app.h"
#include "app/solver_hooks.h"

#include <unistd.h>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/platform/data_paths.h"
#include "engine/render/assets.h"
#include "engine/ui/font.h"
#include "engine/ui/widgets.h"
#include "game/content/content_loader.h"
#include "game/modes/custom_board.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/dead_end_watcher.h"
#include "game/modes/game_controller.h"
#include "game/board/solver.h"
#include "game/progress/game_manager.h"
#include "game/shell/house_links.h"
#include "game/shell/save_notice.h"
#include "scenes/scenes.h"
#include "services/house_ads.h"
#include "services/desktop_notifications.h"
#include "services/file_remote_config.h"

namespace app {

// What can be refused is tried before the GameApp is made, so a failure returns null with error
// filled in and no half-built app to undo. The shared asset root and default font may already be
// set by then.
std::unique_ptr<GameApp> GameApp::create(const AppConfig& config, std::string& error) {
  std::vector<game::ContentError> errors;
  auto content = game::loadContent(config.contentDir, errors, game::MainList::CountOnly);
  if (!content) {
    error = "colorpour: the game's content is broken:\n";
    for (const auto& e : errors) error += "  " + e.toString() + "\n";
    return nullptr;
  }
  engine::Assets::shared().setRoot(config.contentDir);
  std::string fontError;
  auto font = engine::Font::load(config.contentDir / "fonts" / "Quicksand-Bold.ttf", fontError);
  if (!font) {
    error = "colorpour: the game's content is broken:\n  " + fontError + "\n";
    return nullptr;
  }
  engine::Text::setDefaultFont(std::shared_ptr<engine::Font>(std::move(font)));
  auto settings = game::loadServiceSettings(config.contentDir, errors);
  if (!settings) {
    error = "colorpour: the game's content is broken:\n";
    for (const auto& e : errors) error += "  " + e.toString() + "\n";
    return nullptr;
  }
  std::optional<services::RemoteConfigSource> remoteSource;
  // Only local services read a remote configuration source. With none given, it is the default
  // file in the data folder; with one that cannot be parsed, the game does not start.
  if (config.services == ServiceProviders::Local) {
    std::string why;
    remoteSource = config.remoteConfig.empty()
                       ? services::RemoteConfigSource::parse((config.dataDir / kRemoteConfigFileName).string(), why)
                       : services::RemoteConfigSource::parse(config.remoteConfig, why);
    if (!remoteSource) {
      error = "colorpour: " + why + "\n";
      return nullptr;
    }
  }
  std::unique_ptr<GameApp> app(new GameApp());
  app->serviceSettings_ = *settings;
  game::ServiceSettings::setShared(*settings);
  app->config_ = config;
  // Starts without a backend; setRenderBackend later puts in a new renderer. The frame hold is a
  // hook on the renderer object, so it has to be installed again on each new one.
  app->renderer_ = std::make_unique<engine::Renderer>(nullptr, &engine::Assets::shared());
  app->holdHalfBuiltFrames();
  installDeadEndProver();
  installBoardTools();
  installParSearch();
  installHintSearch();
  app->content_ = std::move(content);
  app->store_ = std::make_unique<engine::PreferenceStore>(config.dataDir / engine::kPreferenceFileName);
  engine::PreferenceStore::setCurrent(app->store_.get());
  // Until a real player takes over, sound requests go to sound_, whose journal lets takeOverSound
  // pick up the music.
  engine::SoundPlayer::setCurrent(&app->sound_);
  // A provider in the configuration wins over the one in the content's ad settings.
  app->adsProvider_ = config.ads ? *config.ads : app->content_->adSettings.provider;
  app->makeAds();

  GameApp* a = app.get();
  // Events are stamped with the world's clock, so a time set by the driver shows in them. While
  // there is no world, during creation or in the middle of a relaunch, the system time stands in.
  // The raw pointer stays good because moving the unique_ptr does not move the app.
  auto now = [a] { return a->world_ ? a->world_->clock().localNowTicks() : engine::DateTime::now().ticks(); };
  switch (config.services) {
    case ServiceProviders::Scripted:
    case ServiceProviders::Driver: {
      if (config.services == ServiceProviders::Driver)
        app->localAnalytics_ = std::make_unique<services::LocalAnalytics>(config.dataDir, now, &app->analytics_);
      auto remote = std::make_unique<services::ScriptedRemoteConfig>(app->mainLoop_);
      // The typed pointer is taken before ownership moves into the base-class member, since the
      // driver needs the scripted interface later.
      app->scriptedRemote_ = remote.get();
      app->remoteConfig_ = std::move(remote);
      auto deps = std::make_unique<services::ScriptedDependencyChecker>(app->mainLoop_);
      app->scriptedDeps_ = deps.get();
      app->dependencies_ = std::move(deps);
      break;
    }
    case ServiceProviders::Local:
      app->localAnalytics_ = std::make_unique<services::LocalAnalytics>(config.dataDir, now);
      // remoteSource was filled above for exactly this case, so reading it here is valid.
      app->remoteConfig_ = std::make_unique<services::FileRemoteConfig>(app->mainLoop_, *remoteSource);
      app->dependencies_ = std::make_unique<services::LocalDependencyChecker>(app->mainLoop_, config.dataDir);
      break;
  }
  if (app->localAnalytics_)
    services::AnalyticsService::setCurrent(app->localAnalytics_.get());
  else
    services::AnalyticsService::setCurrent(&app->analytics_);
  services::DependencyChecker::setCurrent(app->dependencies_.get());
  services::CrashReporter::setCurrent(&app->crashKeys_);
  app->startServices();
  app->buildWorld();
  return app;
}

// Runs at creation and again at each relaunch, before the world is built, so that scene objects
// find the services in place. It must cope with both a first start, when there are no
// notifications yet, and leftovers from an earlier run.
void GameApp::startServices() {
  // What the last run left in flight ends first; nothing of it reaches the new run.
  services::NotificationService::setCurrent(nullptr);
  if (config_.services == ServiceProviders::Local) notifications_.reset();
  // The wait has to come before the clear: an answer posted to the main loop after it would be
  // delivered to the new run.
  if (auto* file = dynamic_cast<services::FileRemoteConfig*>(remoteConfig_.get())) file->wait();
  mainLoop_.clear();
  crashKeys_.clear();
  // Values activated by the last run are dropped, so the new one starts from the defaults, as a
  // fresh process would.
  remoteConfig_->forgetActivated();
  remoteConfig_->setDefaults(serviceSettings_.remoteConfigDefaults);
  services::RemoteConfigService::setCurrent(remoteConfig_.get());
  // The reminders' schedule is read from disk afresh, as a new process would.
  if (config_.services == ServiceProviders::Local) {
    notifications_ = std::make_unique<services::DesktopNotifications>(mainLoop_, config_.dataDir,
                                                                       config_.contentDir / "images");
  } else if (!notifications_) {
    // Made on the first start only. Later relaunches keep the same recorder, and
    // recordedNotifications_ stays valid with it.
    auto recorded = std::make_unique<services::RecordingNotifications>();
    recordedNotifications_ = recorded.get();
    notifications_ = std::move(recorded);
  }
  services::NotificationService::setCurrent(notifications_.get());
  tellCrashReport();
}

void GameApp::tellCrashReport() {
  if (auto report = services::takeNewCrashReport(config_.dataDir))
    engine::Log::error("The game crashed in an earlier run; the crash report is " + report->string());
}

GameApp::~GameApp() {
  // The world goes first, because it holds a plain pointer to the renderer as a system and may
  // have house ads attached; both must still exist while it is torn down.
  world_.reset();
  // Cleared only if the current network is still this one, so that one set by somebody else is
  // left alone.
  if (&services::AdsSdk::current() == ads_.get()) services::AdsSdk::setCurrent(nullptr);
  ads_.reset();
  game::GameResultController::remoteInt = nullptr;
  renderer_.reset();
  if (&engine::SoundPlayer::current() == soundPlayer_.get()) engine::SoundPlayer::setCurrent(nullptr);
  if (engine::PreferenceStore::current() == store_.get()) engine::PreferenceStore::setCurrent(nullptr);
  services::AnalyticsService::setCurrent(nullptr);
  if (services::RemoteConfigService::current() == remoteConfig_.get()) services::RemoteConfigService::setCurrent(nullptr);
  if (services::DependencyChecker::current() == dependencies_.get()) services::DependencyChecker::setCurrent(nullptr);
  if (services::NotificationService::current() == notifications_.get()) services::NotificationService::setCurrent(nullptr);
  if (&services::CrashReporter::current() == &crashKeys_) services::CrashReporter::setCurrent(nullptr);
  engine::SoundPlayer::setCurrent(nullptr);
  // Flushed last, so that events reported during the teardown above are written as well.
  if (localAnalytics_) localAnalytics_->flush();
}

// The old network is withdrawn and destroyed before the new one is built, so two never stand side
// by side. A provider name other than scripted or house results in NoAds. A world built earlier is
// not attached here: buildWorld does that, so it has to run afterwards.
void GameApp::makeAds() {
  if (&services::AdsSdk::current() == ads_.get()) services::AdsSdk::setCurrent(nullptr);
  ads_.reset();
  if (adsProvider_ == "scripted")
    ads_ = std::make_unique<services::ScriptedAds>();
  else if (adsProvider_ == "house") {
    auto house = std::make_unique<services::HouseAds>(content_->adSettings.house, config_.seed);
    // A promotion's action leads into the game (its board, card or shop page).
    house->openLink = [](std::string_view link) {
      // The instance is looked up at each call and not captured, because the callback belongs to
      // the ads and may be called when no HouseLinks exists. The link is then ignored.
      if (const game::HouseLinks* links = game::HouseLinks::instance.get()) links->open(link);
    };
    // The game says which promotions the player can use now (the rest wait, or say when they open).
    house->linkOffer = [](std::string_view link) -> services::HouseLinkOffer {
      const game::HouseLinks* links = game::HouseLinks::instance.get();
      // Without a HouseLinks the default offer is returned, the same one as for Open, so the
      // promotion is not held back.
      if (!links) return {};
      game::LinkOffer o = links->offer(link);
      switch (o.kind) {
        case game::LinkOffer::Kind::Open: return {};
        case game::LinkOffer::Kind::Later: return {services::HouseLinkOffer::Kind::Later, std::move(o.line)};
        case game::LinkOffer::Kind::Hidden: break;
      }
      return {services::HouseLinkOffer::Kind::Hidden, {}};
    };
    ads_ = std::move(house);
  }
  else
    ads_ = std::make_unique<services::NoAds>();
  services::AdsSdk::setCurrent(ads_.get());
}

void GameApp::buildWorld() {
  world_ = std::make_unique<engine::World>(config_.seed);
  // The world gets a plain pointer and the app keeps ownership, so a renderer must be removed from
  // the world before it is replaced.
  world_->addSystem(renderer_.get());
  if (auto* house = dynamic_cast<services::HouseAds*>(ads_.get())) house->attach(*world_);
  // Scenes are only registered here; launch loads the first one.
  game::scenes::registerScenes(*world_, *content_);
}

// Needs a world. The order matters: the old renderer leaves the world before the assignment
// destroys it, and the new one gets its frame hold before it joins.
void GameApp::setRenderBackend(std::unique_ptr<engine::RenderBackend> backend) {
  world_->removeSystem(renderer_.get());
  renderer_ = std::make_unique<engine::Renderer>(std::move(backend), &engine::Assets::shared());
  holdHalfBuiltFrames();
  world_->addSystem(renderer_.get());
}

void GameApp::installDeadEndProver() {
  // The exact solver, on a small budget: shipped boards are decided in well under a millisecond, and a
  // position it cannot decide in time is simply not called lost.
  // It runs after every move: the puzzle and the search keep their room from one call to the next.
  struct Kept {
    game::Board puzzle;
    game::Solver::Workspace search;
  };
  // Copies of this lambda share one Kept through the pointer, so calls to the prover must not
  // overlap.
  game::DeadEndWatcher::prover = [kept = std::make_shared<Kept>()](const std::vector<std::vector<int>>& tubes,
                                                                  int toComplete) -> std::optional<bool> {
    game::Board& puzzle = kept->puzzle;
    puzzle.tubes = tubes;
    puzzle.tubesToComplete = toComplete;
    // A result that tests true here ends in no verdict, the same answer as a search that runs out
    // of its budget.
    if (game::Solver::supports(puzzle)) return std::nullopt;
    const game::Solver solver(game::Solver::Limits{kDeadEndStateBudget});
    switch (solver.solve(puzzle, kept->search).outcome) {
      case game::Solver::Outcome::Solved: return true;
      case game::Solver::Outcome::Unsolvable: return false;
      default: return std::nullopt;
    }
  };
}

void GameApp::holdHalfBuiltFrames() {
  // A freshly loaded level shows its first frame once its tubes stand on their slots (the end of its
  // first frame); the frame before stays on screen until then, so Next and Restart never flash an empty
  // board. A few frames at most, should a board never be placed.
  renderer_->holdFrame = [held = 0, board = static_cast<const void*>(nullptr)]() mutable {
    const auto* gc = game::GameController::instance.get();
    if (gc != board) {
      board = gc;
      held = 0;
    }
    // With a limit of 3, an unplaced board is held for three frames and shown on the fourth,
    // placed or not.
    if (!gc || gc->boardPlaced || held >= kMaxHeldFrames) return false;
    ++held;
    return true;
  };
}

void GameApp::setSoundPlayer(std::unique_ptr<engine::SoundPlayer> player) {
  soundPlayer_ = std::move(player);
  // A null player falls back to sound_, so there is always a current one.
  engine::SoundPlayer::setCurrent(soundPlayer_ ? soundPlayer_.get() : &sound_);
  if (world_ && world_->paused()) engine::SoundPlayer::current().setPaused(true);  // taken over in the background
}

// Runs at the end of each frame. It first picks up the results of background saves and tells the
// player of a failure, then, when the interval has passed or a best result has changed, writes the
// player record into the store and starts the next save.
void GameApp::autosave(double realSeconds) {
  AutoSave& a = autosave_;
  store_->collectSaves();
  if (store_->savesFinished() != a.outcomesSeen) {
    a.outcomesSeen = store_->savesFinished();
    // Only a save that finished without an error re-arms the notice, so a disk that stays full is
    // reported once and not after each attempt.
    if (store_->lastSaveError().empty()) a.told = false;
  }
  if (!a.told && !store_->lastSaveError().empty()) {
    // The player reads the cause (the system's words, such as "No space left on device"); the
    // driver's saveError and the log line say where.
    const std::string& error = store_->lastSaveError();
    // Keeps what follows the last ": ", so "write prefs: No space left on device" becomes "No
    // space left on device". A text without that mark is shown whole.
    const std::size_t cut = error.rfind(": ");
    // Takes the result of show, so a notice that could not be shown is tried again in the next
    // frame.
    a.told = game::SaveNotice::show(kSaveFailedText + (cut == std::string::npos ? error : error.substr(cut + 2)));
  }
  a.sinceCheck += realSeconds;
  const game::GameManager* gm = game::GameManager::instance.get();
  const game::UserData* u = gm ? gm->userData.get() : nullptr;
  // A new best level or daily score is saved at once, so a crash soon after does not cost the
  // player up to a whole interval.
  const bool progressed = u && (u->bestLevel != a.bestLevel || u->bestScoreDailyChallenge != a.bestDailyScore);
  if (a.sinceCheck < kSaveInterval && !progressed) return;
  a.sinceCheck = 0;
  if (u) {
    u->writeJson(a.record);
    store_->setText(game::kPlayerDataKey, a.record);
    a.bestLevel = u->bestLevel;
    a.bestDailyScore = u->bestScoreDailyChallenge;
  }
  if (store_->changes() == a.attempted) return;
  // Noted when the save starts, not when it succeeds: a failed save is not repeated here until the
  // store changes again. That keeps a broken disk from being tried at each interval with the same
  // data.
  a.attempted = store_->changes();
  store_->saveInBackground();
}

void GameApp::waitForSaves() { store_->waitForSaves(); }

// Saves on the calling thread, unlike the autosave. The game's record goes into the store first,
// so that unsaved can see it.
void GameApp::checkpoint() {
  if (game::GameManager* gm = game::GameManager::instance.get()) gm->SaveUserData();
  if (store_->unsaved()) store_->save();
}

// Hands over from the journaling sound_ to a real player, with the volumes and the music that
// should be playing. A null player changes nothing.
void GameApp::takeOverSound(std::unique_ptr<engine::SoundPlayer> player) {
  if (!player) return;
  player->setMusicVolume(sound_.musicVolume());
  player->setEffectsVolume(sound_.effectsVolume());
  using Kind = engine::SoundRequest::Kind;
  const auto& journal = sound_.journal();
  // Read from the newest request back, stopping at the first that settles the music. Music A,
  // stop, music B starts B; music A, stop starts nothing. Other requests are passed over, so old
  // effects are not replayed.
  for (auto it = journal.rbegin(); it != journal.rend(); ++it) {
    if (it->kind == Kind::StopMusic) break;
    if (it->kind == Kind::Music) {
      player->playMusic(it->clip, it->volume, it->looping, 0.5f, it->fadeOut);
      break;
    }
  }
  // Cleared after the walk, which reads the journal by reference.
  sound_.clear();
  setSoundPlayer(std::move(player));
}

void GameApp::launch() {
  // A launch with a level code plays its board (a refused code is named, and the game starts as usual).
  game::CustomBoard::leave();
  if (!config_.playCode.empty())
    if (auto why = game::CustomBoard::playCode(config_.playCode, content_->colorDatabase()))
      engine::Log::error("level code refused: " + *why + "; starting as usual");
  world_->loadSceneNow(game::scenes::kStartScreen);
}

void GameApp::frame(double realSeconds) {
  // Drained before the step, so the world sees the answers in the same frame. The autosave comes
  // last and so includes progress made in that step.
  if (!world_->paused()) mainLoop_.drain();  // in the background the answers wait for the game
  world_->step(realSeconds);
  engine::SoundPlayer::current().update(static_cast<float>(realSeconds));
  autosave(realSeconds);
}

void GameApp::relaunch() {
  // Read before the world is destroyed, because the clock belongs to it.
  const int64_t now = world_->clock().localNowTicks();
  if (world_->paused()) engine::SoundPlayer::current().setPaused(false);  // a new process starts in front
  world_->destroyAll();
  world_.reset();
  // The store is reread after the world has gone, so changes in memory that were not saved are
  // lost, as in a killed process.
  store_->reload();
  makeAds();  // a new process starts its ad network afresh
  if (localAnalytics_) localAnalytics_->flush();
  startServices();
  buildWorld();
  // Set before launch, so the start screen already sees the carried-over time.
  world_->clock().setLocalNowTicks(now);
  launch();
}

void GameApp::pause(bool paused) {
  world_->applicationPause(paused);
  engine::SoundPlayer::current().setPaused(paused);
  ads_->notifyAppState(paused ? services::AppState::Background : services::AppState::Foreground);
  if (paused) store_->saveInBackground();  // written off this thread; a quit still waits for the disk
}

bool GameApp::paused() const { return world_->paused(); }

void GameApp::quit() {
  // The world is told first, so that what its objects store on quitting is included in the save
  // below, which runs on this thread.
  world_->applicationQuit();
  store_->save();
  if (localAnalytics_) localAnalytics_->flush();
}

std::vector<std::filesystem::path> contentDirCandidates(const std::filesystem::path& exe) {
  const std::filesystem::path dir = exe.parent_path();
  // For /opt/bin/game this gives /opt/bin/content, then /opt/share/colorpour/content. The ".." is
  // resolved in the text alone, without touching the disk. The order is the order of preference.
  return {dir / "content", (dir / ".." / "share" / "colorpour" / "content").lexically_normal()};
}

std::filesystem::path findContentDir(const std::optional<std::string>& given, const char* argv0, std::string& error) {
  namespace fs = std::filesystem;
  // A folder named by the user is taken as it is; if it holds no valid content, create reports
  // that.
  if (given) return *given;
#ifdef __EMSCRIPTEN__
  (void)argv0;
  (void)error;
  return "/content";  // packed into the page's file system at build time
#else
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // When the link cannot be read, the program's path comes from argv0, made absolute from the
  // current folder. If that gives nothing either, the path stays empty and is refused below.
  if (ec && argv0) exe = fs::absolute(argv0, ec);
  if (exe.empty()) {
    error = "cannot tell where the program is, so not where its content is; give its folder with --content-dir DIR";
    return {};
  }
  const auto candidates = contentDirCandidates(exe);
  // A folder counts only if it holds the palette file, so an unrelated folder called content is
  // passed over.
  for (const fs::path& candidate : candidates)
    if (fs::is_regular_file(candidate / game::kPaletteFile, ec)) return candidate;
  error = "cannot find the game's content (looked in";
  for (std::size_t i = 0; i < candidates.size(); ++i) error += (i ? " and " : " ") + candidates[i].string();
  error += "); give its folder with --content-dir DIR";
  return {};
#endif
}

}  // namespace app
