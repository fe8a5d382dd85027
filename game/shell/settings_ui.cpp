/*
 * Keeps the settings toggles, the player's record and the services in step. Values flow out in
 * RefreshUI(), which puts the stored choices on the toggles, and back through listeners, which
 * store a flipped switch and apply it. The listeners have to be on before the refresh, as a music
 * or effects toggle that changes there is what sets the volume. Closing saves the record and hides
 * the panel after a short routine, which leaves time for the close animation.
 */
#include "game/shell/settings_ui.h"

#include "engine/core/world.h"
#include "engine/platform/sound_player.h"
#include "game/board/layer_symbols.h"
#include "game/progress/game_manager.h"
#include "game/shell/analytics_manager.h"
#include "game/shell/notification_manager.h"
#include "services/analytics.h"

namespace game {

namespace {
// Null when there is no game manager or it holds no record; the change handlers then skip the
// storing but still apply the switch.
UserData* record() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->userData.get() : nullptr;
}
void saveRecord() {
  if (GameManager* gm = GameManager::instance.get()) gm->SaveUserData();
}
}  // namespace

void SettingsUI::onEnable() {
  // Clears earlier listeners first, so enabling twice cannot make one flip call a handler twice.
  removeListeners();
  if (toggleMusic) {
    // Remembered apart from the public field, so the listener comes off the toggle it was put on
    // even if the field is pointed elsewhere.
    musicToggle_ = toggleMusic;
    musicListener_ = toggleMusic->addListener([this](bool on) { OnToggleMusicChange(on); });
  }
  if (toggleSFX) {
    sfxToggle_ = toggleSFX;
    sfxListener_ = toggleSFX->addListener([this](bool on) { OnToggleSFXChange(on); });
  }
  if (toggleSymbols) {
    symbolsToggle_ = toggleSymbols;
    symbolsListener_ = toggleSymbols->addListener([this](bool on) { OnToggleSymbolsChange(on); });
  }
  if (toggleAnalytics) {
    analyticsToggle_ = toggleAnalytics;
    analyticsListener_ = toggleAnalytics->addListener([this](bool on) { OnToggleAnalyticsChange(on); });
  }
  if (toggleReminders) {
    remindersToggle_ = toggleReminders;
    remindersListener_ = toggleReminders->addListener([this](bool on) { OnToggleRemindersChange(on); });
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
  if (engine::Toggle* t = analyticsToggle_.get(); t && analyticsListener_) t->removeListener(analyticsListener_);
  if (engine::Toggle* t = remindersToggle_.get(); t && remindersListener_) t->removeListener(remindersListener_);
  if (engine::Toggle* t = symbolsToggle_.get(); t && symbolsListener_) t->removeListener(symbolsListener_);
  musicListener_ = sfxListener_ = analyticsListener_ = remindersListener_ = symbolsListener_ = 0;
  symbolsToggle_ = nullptr;
  musicToggle_ = nullptr;
  sfxToggle_ = nullptr;
  analyticsToggle_ = nullptr;
  remindersToggle_ = nullptr;
}

void SettingsUI::RefreshUI() {
  // The stored choices; a toggle already showing its value does not notify.
  if (toggleAnalytics) toggleAnalytics->setIsOnWithoutNotify(AnalyticsManager::collectionAllowed());
  if (toggleReminders) toggleReminders->setIsOnWithoutNotify(NotificationManager::remindersAllowed());
  const UserData* data = record();
  // The two switches above do not depend on the record, so they are set even without one.
  if (!data) return;
  // If the toggle shows on and the record says off, this notifies OnToggleMusicChange, which
  // writes the same off back and sets the volume to 0.
  if (toggleMusic) toggleMusic->setIsOn(data->enableMusic);
  if (toggleSFX) toggleSFX->setIsOn(data->enableSFX);
  if (toggleSymbols) toggleSymbols->setIsOnWithoutNotify(data->enableSymbols);
  // Passed on directly, because the symbols toggle is set without notifying and may not exist.
  LayerSymbols::setSwitchedOn(data->enableSymbols);
}

void SettingsUI::OnToggleMusicChange(bool value) {
  if (UserData* data = record()) data->enableMusic = value;
  engine::SoundPlayer::current().setMusicVolume(value ? 1.0f : 0.0f);
}

void SettingsUI::OnToggleSFXChange(bool value) {
  if (UserData* data = record()) data->enableSFX = value;
  engine::SoundPlayer::current().setEffectsVolume(value ? 1.0f : 0.0f);
}

void SettingsUI::OnToggleSymbolsChange(bool value) {
  if (UserData* data = record()) data->enableSymbols = value;
  LayerSymbols::setSwitchedOn(value);
}

void SettingsUI::OnToggleAnalyticsChange(bool value) {
  if (value != AnalyticsManager::collectionAllowed()) AnalyticsManager::setCollectionAllowed(value);
}

void SettingsUI::OnToggleRemindersChange(bool value) {
  if (value != NotificationManager::remindersAllowed()) NotificationManager::setRemindersAllowed(value);
}

void SettingsUI::LogEventOpenShop() { services::AnalyticsService::current().logEvent("Shop_View"); }

void SettingsUI::openPanel() {
  // Without this, a panel closed and reopened 0.1 s later would be hidden by the old routine at
  // 0.25 s.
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
  // Forgets the handle, so a later open or close does not try to stop a routine that has run out.
  closing_ = {};
  if (panel) panel->setActive(false);
}

}  // namespace game
