#pragma once
// The dead-end card: "No moves left" in a strip over the booster row, the board left in plain view
// above it, with Undo, an extra tube and Restart. Like any open panel it takes every press (the board
// has no pour worth making until one of its controls has changed it).
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

class DeadEndWatcher;
class GameController;
class UIDeadEnd;

struct DeadEndPanelParts {
  DeadEndWatcher* watcher = nullptr;
  UIDeadEnd* card = nullptr;
  engine::Button* undoButton = nullptr;       // "DeadEndUndoButton"
  engine::Button* extraTubeButton = nullptr;  // "DeadEndExtraTubeButton"
  engine::Button* restartButton = nullptr;    // "DeadEndRestartButton"
};

DeadEndPanelParts buildDeadEndPanel(engine::World& w, engine::GameObject* canvas);

// The card's presses: Undo and the extra tube are the boosters' (their allowances, their offers of a
// video), Restart reloads the level; a board of the player's own shows Restart alone. `gc` is the
// level's controller, built in the same scene.
void wireDeadEndPanel(const DeadEndPanelParts& parts, GameController& gc);

}  // namespace game
