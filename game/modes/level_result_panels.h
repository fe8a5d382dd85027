#pragma once
// The result cards of the level scene, built in code under its canvas:
//
//   LevelComplete          a MainUI: the level number, "Level complete!", the par line, "NextButton"
//   AllLevelsComplete      a MainUI: the last level of the list won, "You did it!", "AgainButton"
//   FeverModeComplete, MysteryModeComplete
//                          the modes' own cards (mode_result_panels.h)
//
// Each is a modal card over a dimmed backdrop with sparkles bursting above it (made from
// `explosionPf`). The cards go to `result`, their par lines to `par`; the Next and Again presses are
// wired by the scene.
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/modes/game_result_controller.h"
#include "game/progress/par_tracker.h"
#include "game/shell/explosion_spawner.h"

namespace game {

struct LevelResultPanels {
  engine::Button* nextButton = nullptr;   // on LevelComplete
  engine::Button* againButton = nullptr;  // on AllLevelsComplete
};

LevelResultPanels buildLevelResultPanels(engine::World& world, engine::GameObject* canvas, GameResultController& result,
                                         ParTracker& par, ObjectTemplate explosionPf);

}  // namespace game
