#include "game/progress/game_manager.h"

#include "engine/platform/preference_store.h"
#include "game/shell/ads_manager.h"

namespace game {

void GameManager::LoadUserData() {
  if (auto loaded = UserData::LoadData(kPlayerDataKey))
    userData = std::make_unique<UserData>(std::move(*loaded));
  else
    userData = std::make_unique<UserData>();
}

void GameManager::SaveUserData() {
  if (!userData) return;
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (!store) {
    userData->SaveData(kPlayerDataKey);  // says that nothing was saved
    return;
  }
  // The same text as SaveData's, written into the room the last one had (no heap once it has grown).
  userData->writeJson(written_);
  store->setText(kPlayerDataKey, written_);
}

void GameManager::awake() {
  if (!instance) instance = this;
  LoadUserData();
  SaveUserData();
}

void GameManager::start() { startRoutine(WaitingForFinishInitial()); }

engine::Routine GameManager::WaitingForFinishInitial() {
  // Waits for nothing: the routine ends in its first run.
  if (AdsManager* ads = AdsManager::instance.get()) ads->Init();
  co_return;
}

void GameManager::onApplicationPause(bool paused) {
  if (paused) SaveUserData();
}

void GameManager::onApplicationQuit() { SaveUserData(); }

}  // namespace game
