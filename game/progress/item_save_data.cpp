/*
 * Copies the owned-items list between this component and its text in the preference store, and
 * flushes the store after each write.
 */
#include "game/progress/item_save_data.h"

#include "engine/platform/preference_store.h"
#include "game/modes/game_controller.h"
#include "game/progress/preference_keys.h"
#include "game/progress/saved_data.h"

namespace game {

void ItemSaveData::start() { gc = GameController::instance.get(); }

void ItemSaveData::load() {
  auto* store = engine::PreferenceStore::current();
  if (!store) return;
  const std::string& key = PreferenceKeys::keys().jsonSaveData;
  // An absent key reads as the empty default, so the next line returns before any parsing; a null
  // record from LoadData leaves ownedItems alone too.
  const std::string text = store->getString(key, "");
  if (text.empty()) return;
  if (auto record = SavedData::LoadData(key)) ownedItems = record->ownedItems;
}

void ItemSaveData::save() {
  SavedData record;
  record.ownedItems = ownedItems;
  record.SaveData(PreferenceKeys::keys().jsonSaveData);
  if (auto* store = engine::PreferenceStore::current()) store->save();
}

void ItemSaveData::resetData() {
  SavedData record;
  record.SaveData(PreferenceKeys::keys().jsonSaveData);
  if (auto* store = engine::PreferenceStore::current()) store->save();
}

}  // namespace game
