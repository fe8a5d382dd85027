#pragma once
// A bare world for the shell's components: a fresh preference store, a game manager holding a player
// record, and the recording sound player and analytics installed as the current ones. The sound table
// is the shipped one again for every test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/sound_player.h"
#include "game/progress/game_manager.h"
#include "game/shell/sound_local_assets.h"
#include "services/analytics.h"

namespace game::testing_shell {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("colorpour-shell-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_);
    store_ = std::make_unique<engine::PreferenceStore>(dir_ / "prefs.json");
    engine::PreferenceStore::setCurrent(store_.get());
    engine::SoundPlayer::setCurrent(&sound_);
    services::AnalyticsService::setCurrent(&analytics_);
    engine::Log::setEcho(false);
    engine::Log::clear();
    SoundLocalAssets::audioLocalAssets() = SoundLocalAssets::shipped();
    world_ = std::make_unique<engine::World>(1);
    manager_ = world_->createObject("GameManager")->addComponent<GameManager>();
  }
  void TearDown() override {
    world_.reset();
    SoundLocalAssets::audioLocalAssets() = SoundLocalAssets::shipped();
    engine::SoundPlayer::setCurrent(nullptr);
    services::AnalyticsService::setCurrent(nullptr);
    engine::PreferenceStore::setCurrent(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
    engine::Log::setEcho(true);
  }

  engine::World& world() { return *world_; }
  UserData& record() { return *manager_->userData; }
  void frames(int n, double seconds = 1.0 / 60) {
    for (int i = 0; i < n; ++i) world_->step(seconds);
  }
  // The clips played as effects, in order.
  std::vector<std::string> effects() const {
    std::vector<std::string> out;
    for (const auto& r : sound_.journal())
      if (r.kind == engine::SoundRequest::Kind::Effect) out.push_back(r.clip);
    return out;
  }
  // The triggers set on an animator without a controller (they stay set, as nothing uses them).
  static std::vector<std::string> triggers(const engine::Animator& a) {
    std::vector<std::string> out;
    for (const char* t : {"Open", "Close"})
      if (a.isTriggerSet(t)) out.emplace_back(t);
    return out;
  }
  std::vector<std::string> errorLines() const {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::lines())
      if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::PreferenceStore> store_;
  engine::RecordingSoundPlayer sound_;
  services::RecordingAnalytics analytics_;
  std::unique_ptr<engine::World> world_;
  GameManager* manager_ = nullptr;
};

}  // namespace game::testing_shell
