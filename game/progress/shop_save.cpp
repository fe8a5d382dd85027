/*
 * Has the game manager save the user record before the store itself is saved, and skips whichever
 * is missing.
 */
#include "game/progress/shop_save.h"

#include "engine/platform/preference_store.h"
#include "game/progress/game_manager.h"

namespace game {

void saveToDisk() {
  if (GameManager* gm = GameManager::instance.get()) gm->SaveUserData();
  if (engine::PreferenceStore* store = engine::PreferenceStore::current()) store->save();
}

}  // namespace game
