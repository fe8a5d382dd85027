/*
 * Stores game mode 0 before the wait, so the mode is set by the time the level scene loads; with
 * no preference store that write is skipped.
 */
#include "game/shell/start_screen_controller.h"

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "game/progress/preference_keys.h"
#include "game/shell/scene_controller.h"

namespace game {

void StartScreenController::start() { startRoutine(run()); }

engine::Routine StartScreenController::run() {
  if (auto* store = engine::PreferenceStore::current()) store->setInt(PreferenceKeys::keys().gameMode, 0);
  co_await engine::seconds(0.5);
  // Without a scene controller nothing is loaded here.
  if (SceneController* sc = SceneController::instance.get()) world().loadScene(sc->level);
}

}  // namespace game
