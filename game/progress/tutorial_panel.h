#pragma once
// The tutorial's hand and hint, built in code for the level scene:
//
//   TubePointer            the TubePointer (hidden): the hand over the tube to press ("IconPointer"),
//                          which takes the tap itself
//   IconTrue, IconFalse    the marks of a pour onto a matching or a wrong colour (hidden)
//   HintText               the hint line under the mode row on a plate ("HintPlate"; hidden)
//
// The hand and marks stand in the world under `root`, the hint on the canvas `ui`; both are handed to
// `tutorial` with the hint texts of its steps.
#include "engine/core/world.h"
#include "game/progress/tutorial_controller.h"

namespace game {

void buildTutorialGuide(engine::World& world, engine::GameObject* root, engine::GameObject* ui,
                        TutorialController& tutorial);

}  // namespace game
