#pragma once
// The dead-end card: "No moves left" over the dimmed board, with Undo and Restart.
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

class DeadEndWatcher;
class MainUI;

struct DeadEndPanelParts {
  DeadEndWatcher* watcher = nullptr;
  MainUI* card = nullptr;
  engine::Button* undoButton = nullptr;     // "DeadEndUndoButton"
  engine::Button* restartButton = nullptr;  // "DeadEndRestartButton"
};

DeadEndPanelParts buildDeadEndPanel(engine::World& w, engine::GameObject* canvas);

}  // namespace game
