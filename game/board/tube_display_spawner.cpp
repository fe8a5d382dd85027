/*
 * Instantiates one template under the preview's grid per tube and hands each copy's TubeDisplay
 * the record it shows.
 */
#include "game/board/tube_display_spawner.h"

#include "engine/core/world.h"
#include "game/board/tube_display.h"
#include "game/board/board_controller.h"

namespace game {

void TubeDisplaySpawner::awake() { gc = BoardController::instance.get(); }

void TubeDisplaySpawner::spawn() {
  if (!levelData || !content || !tubeDisplayPf) return;
  auto make = [this](const TubeData* data) {
    engine::GameObject* o = world().instantiate(tubeDisplayPf, content);
    if (auto* display = o ? o->getComponent<TubeDisplay>() : nullptr) display->startUp(data);
  };
  for (const TubeData& t : levelData->tubeDatas) make(&t);
  // Looked up again in case no board was registered when awake ran; if there is still none, the
  // empty miniatures are made with a null record.
  if (!gc) gc = BoardController::instance.get();
  const TubeData* empty = gc ? gc->empetyTubeData : nullptr;
  for (int32_t i = 0; i < levelData->empetyTubeCount; ++i) make(empty);
}

}  // namespace game
