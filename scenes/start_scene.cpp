#include "engine/core/world.h"
#include "game/board/database_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/preference_keys.h"
#include "game/shell/dont_destroy.h"
#include "game/shell/scene_controller.h"
#include "game/shell/start_screen_controller.h"
#include "scenes/scenes.h"

namespace game::scenes {

void buildStartScreen(engine::World& w, const Content& content) {
  // Long-lived managers: kept across scenes, once.
  engine::GameObject* managers = w.createObject("Managers");
  managers->addComponent<DontDestroy>();
  managers->addComponent<GameManager>();

  engine::GameObject* root = w.createObject("StartScreen");
  addSceneBasics(root, content);
  root->addComponent<StartScreenController>();
}

void addSceneBasics(engine::GameObject* root, const Content& content) {
  auto* sc = root->addComponent<SceneController>();
  sc->startScreen = kStartScreen;
  sc->level = kLevel;
  root->addComponent<PreferenceKeys>();
  auto* db = root->addComponent<DatabaseController>();
  db->levelData = &content.levelDatabase();
  db->itemData = &content.itemDatabase();
  db->colorData = &content.colorDatabase();
}

}  // namespace game::scenes
