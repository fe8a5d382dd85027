#pragma once
// One run of the game: the world with its two scenes, the preference store, the loaded content and
// the service providers. The platform (desktop window, browser, headless driver) calls frame() once
// per displayed frame; nothing in here blocks.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/sound_player.h"
#include "engine/render/renderer.h"
#include "game/content/content.h"
#include "services/ads.h"
#include "services/analytics.h"
#include "services/scripted_ads.h"
#include "game/shell/service_settings.h"
#include "services/analytics.h"
#include "services/crash_reporter.h"
#include "services/dependencies.h"
#include "services/local_analytics.h"
#include "services/main_loop.h"
#include "services/notifications.h"
#include "services/remote_config.h"

namespace app {

// Which providers stand behind the analytics family and the reminders.
enum class ServiceProviders {
  Scripted,  // tests: recorded analytics, scripted remote configuration and dependency check, recorded reminders
  Driver,    // --driver: analytics to events.jsonl (and recorded), the rest as Scripted
  Local,     // play: events.jsonl, remote-config.json (or --remote-config), desktop reminders
};

struct AppConfig {
  std::filesystem::path dataDir;
  std::filesystem::path contentDir;
  uint64_t seed = 0;
  // The ad network: "house", "scripted" or "none"; unset, the ad settings' choice.
  std::optional<std::string> ads;
  ServiceProviders services = ServiceProviders::Scripted;
  // Local: where remote configuration comes from (a path, file:// or http://localhost URL); empty:
  // remote-config.json in the data folder.
  std::string remoteConfig = {};
  // A level code whose board every launch plays (--play); empty: none.
  std::string playCode = {};
};

inline constexpr const char* kRemoteConfigFileName = "remote-config.json";

class GameApp {
 public:
  // Loads and checks the content; on a content fault returns null with every error in `error`.
  static std::unique_ptr<GameApp> create(const AppConfig& config, std::string& error);
  ~GameApp();

  // Opens the start screen, as the application does at launch.
  void launch();
  void frame(double realSeconds);
  // As if the process had been killed and started again: nothing saved, every object destroyed, the
  // store re-read from disk, the launch sequence run again.
  void relaunch();
  // The application loses or regains the foreground (the ad network is told too). In the background the
  // game saves, its clock stands still (the daily timer, routines, animations), the sound is held and
  // the services' answers wait; back in front everything goes on where it was.
  void pause(bool paused);
  bool paused() const;
  // The save the application makes when it quits.
  void quit();

  // Draw with `backend` from now on (a GL backend once a context is current); the null backend
  // otherwise. The renderer is kept across relaunches.
  void setRenderBackend(std::unique_ptr<engine::RenderBackend> backend);
  engine::Renderer& renderer() { return *renderer_; }
  // Plays sound through `player` (null: the recording player again).
  void setSoundPlayer(std::unique_ptr<engine::SoundPlayer> player);

  // Lets the dead-end card ask the exact solver, on a small budget, whether a position is lost (done
  // by create()).
  static void installDeadEndProver();
  static constexpr std::uint64_t kDeadEndStateBudget = 20000;
  // Lets the level codes and the editor prove boards with the exact solver and make boards with the
  // level generator (app/board_tools.cpp; done by create()).
  static void installBoardTools();
  // Puts the player record into the store and writes the store now if anything in it changed.
  void checkpoint();
  // Every frame looks after saving (autosave): what changed in the player record or the store is
  // written at most every kSaveInterval seconds, and progress (a level won, a new best daily score) at
  // once. On the desktop the disk is written by the store's writer thread, so no frame waits for it.
  // A failed save is told once on screen and tried again at the next change.
  static constexpr double kSaveInterval = 0.5;
  static constexpr const char* kSaveFailedText = "Progress could not be saved: ";
  // Returns once every save handed to the writer thread is on disk (the driver waits so before it
  // replies, so that what a reply shows as done is on disk).
  void waitForSaves();
  // Why the latest save failed; empty once one succeeded.
  const std::string& saveError() const { return store_->lastSaveError(); }
  // Puts `player` in place of the recording player the game started with, carrying over both volumes
  // and the music playing now (the browser lets audio start only at the player's first gesture).
  void takeOverSound(std::unique_ptr<engine::SoundPlayer> player);

  engine::World& world() { return *world_; }
  engine::PreferenceStore& store() { return *store_; }
  // Every analytics event logged (Scripted and Driver providers).
  services::RecordingAnalytics& analytics() { return analytics_; }
  // The scripted providers, where they are in use (null otherwise).
  services::ScriptedRemoteConfig* scriptedRemoteConfig() { return scriptedRemote_; }
  services::ScriptedDependencyChecker* scriptedDependencies() { return scriptedDeps_; }
  services::RecordingNotifications* recordedNotifications() { return recordedNotifications_; }
  services::RemoteConfigService& remoteConfig() { return *remoteConfig_; }
  services::CrashReporter& crashKeys() { return crashKeys_; }
  services::LocalAnalytics* localAnalytics() { return localAnalytics_.get(); }
  engine::RecordingSoundPlayer& sound() { return sound_; }
  // The ad network of this run; the scripted one, or null under another provider.
  services::AdsSdk& ads() { return *ads_; }
  services::ScriptedAds* scriptedAds() { return dynamic_cast<services::ScriptedAds*>(ads_.get()); }
  const std::string& adsProvider() const { return adsProvider_; }
  const game::Content& content() const { return *content_; }
  const AppConfig& config() const { return config_; }

 private:
  GameApp() = default;
  void buildWorld();
  void makeAds();
  void holdHalfBuiltFrames();
  static constexpr int kMaxHeldFrames = 4;
  // The per-run state of the services: what a new process would start with.
  void startServices();
  void tellCrashReport();
  void autosave(double realSeconds);

  AppConfig config_;
  std::unique_ptr<game::Content> content_;
  std::unique_ptr<engine::PreferenceStore> store_;
  std::unique_ptr<engine::Renderer> renderer_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::SoundPlayer> soundPlayer_;
  std::string adsProvider_;
  std::unique_ptr<services::AdsSdk> ads_;  // outlives the world, whose ad manager it calls back
  game::ServiceSettings serviceSettings_;
  // Providers post their results here; frame() runs them. Declared before the providers, so it outlives them.
  services::MainLoopQueue mainLoop_;
  services::RecordingAnalytics analytics_;
  std::unique_ptr<services::LocalAnalytics> localAnalytics_;
  std::unique_ptr<services::RemoteConfigService> remoteConfig_;
  services::ScriptedRemoteConfig* scriptedRemote_ = nullptr;
  std::unique_ptr<services::DependencyChecker> dependencies_;
  services::ScriptedDependencyChecker* scriptedDeps_ = nullptr;
  std::unique_ptr<services::NotificationService> notifications_;
  services::RecordingNotifications* recordedNotifications_ = nullptr;
  services::CrashReporter crashKeys_;
  engine::RecordingSoundPlayer sound_;
  struct AutoSave {
    double sinceCheck = 0;          // seconds since the record and the store were last looked at
    std::uint64_t attempted = 0;    // the store's change count when a save was last tried
    std::string record;             // the player record's text, its room kept between checks
    int32_t bestLevel = -1, bestDailyScore = -1;  // the progress last put in the store
    std::uint64_t outcomesSeen = 0;
    bool told = false;              // the player was told of the failure since the last success
  } autosave_;
};

// The folders a program at `exe` looks in for its content, in order: `content` beside it (a build tree,
// where the build links it to the sources') and, for one installed as <prefix>/bin/colorpour,
// <prefix>/share/colorpour/content. Nothing is looked up by a path fixed at build time, so an installed
// tree can be moved.
std::vector<std::filesystem::path> contentDirCandidates(const std::filesystem::path& exe);
// Where the content folder is: the given one, else the first candidate that holds a palette; empty, with
// `error` saying where it looked, when none does.
std::filesystem::path findContentDir(const std::optional<std::string>& given, const char* argv0, std::string& error);

}  // namespace app
