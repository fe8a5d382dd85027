#include "game/shell/settings_ui.h"

#include "engine/core/world.h"
#include "engine/platform/sound_player.h"
#include "game/progress/game_manager.h"
#include "services/analytics.h"

namespace game {

namespace {
UserData* record() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->userData.get() : nullptr;
}
void saveRecord() {
  if (GameManager* gm = GameManager::instance.get()) gm->SaveUserData();
}
}  // namespace

void SettingsUI::onEnable() {
  removeListeners();
  if (toggleMusic) {
    musicToggle_ = toggleMusic;
    musicListener_ = toggleMusic->addListener([this](bool on) { OnToggleMusicChange(on); });
  }
  if (toggleSFX) {
    sfxToggle_ = toggleSFX;
    sfxListener_ = toggleSFX->addListener([this](bool on) { OnToggleSFXChange(on); });
  }
  RefreshUI();
}

void SettingsUI::start() {
  if (!anim) anim = gameObject().getComponent<engine::Animator>();
  RefreshUI();
}

void SettingsUI::onDisable() {
  removeListeners();
  saveRecord();
}

void SettingsUI::removeListeners() {
  if (engine::Toggle* t = musicToggle_.get(); t && musicListener_) t->removeListener(musicListener_);
  if (engine::Toggle* t = sfxToggle_.get(); t && sfxListener_) t->removeListener(sfxListener_);
  musicListener_ = sfxListener_ = 0;
  musicToggle_ = nullptr;
  sfxToggle_ = nullptr;
}

void SettingsUI::RefreshUI() {
  const UserData* data = record();
  if (!data) return;
  if (toggleMusic) toggleMusic->setIsOn(data->enableMusic);
  if (toggleSFX) toggleSFX->setIsOn(data->enableSFX);
}

void SettingsUI::OnToggleMusicChange(bool value) {
  if (UserData* data = record()) data->enableMusic = value;
  engine::SoundPlayer::current().setMusicVolume(value ? 1.0f : 0.0f);
}

void SettingsUI::OnToggleSFXChange(bool value) {
  if (UserData* data = record()) data->enableSFX = value;
  engine::SoundPlayer::current().setEffectsVolume(value ? 1.0f : 0.0f);
}

void SettingsUI::LogEventOpenShop() { services::AnalyticsService::current().logEvent("Shop_View"); }

void SettingsUI::openPanel() {
  if (closing_) {
    stopRoutine(closing_);
    closing_ = {};
  }
  if (panel) panel->setActive(true);
  if (anim) anim->setTrigger("Open");
}

void SettingsUI::closePanel() {
  if (anim) anim->setTrigger("Close");
  saveRecord();
  if (closing_) stopRoutine(closing_);
  closing_ = startRoutine(closing());
}

engine::Routine SettingsUI::closing() {
  co_await engine::seconds(kCloseSeconds);
  closing_ = {};
  if (panel) panel->setActive(false);
}

}  // namespace game
