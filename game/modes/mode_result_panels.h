#pragma once
// The fever and mystery result panels, built in code under the level scene's canvas:
//
//   FeverModeComplete      a UIFeverModeComplete: flame, "Fever cleared!", "FeverNextButton"
//   MysteryModeComplete    a UIMysteryModeComplete: covered tube, "Mystery solved!", "MysteryNextButton"
//
// Each is a modal card over a dimmed backdrop with sparkles bursting above it while it shows (made from
// `explosionPf`); the button calls the panel's ButtonNext. Call it while the scene is being built.
#include "engine/core/world.h"
#include "game/shell/explosion_spawner.h"
#include "game/modes/ui_fever_mode_complete.h"
#include "game/modes/ui_mystery_mode_complete.h"
#include "game/progress/par_tracker.h"

namespace game {

struct ModeResultPanels {
  UIFeverModeComplete* fever = nullptr;
  UIMysteryModeComplete* mystery = nullptr;
  // Each card's par line (pours against the fewest, and the stars), for the par tracker.
  std::vector<ParTracker::CardLine> parLines;
};

ModeResultPanels buildModeResultPanels(engine::World& world, engine::GameObject* canvas, ObjectTemplate explosionPf);

}  // namespace game
