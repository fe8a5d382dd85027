/*
 * Gives the analytics manager, if there is one, the active scene's name on awake.
 */
#include "game/shell/open_scene_reporter.h"

#include "engine/core/world.h"
#include "game/shell/analytics_manager.h"

namespace game {

void OpenSceneReporter::awake() {
  if (AnalyticsManager* m = AnalyticsManager::Instance()) m->LogOpenScene(world().sceneName(world().activeScene()));
}

}  // namespace game
