#pragma once
// The booster panel, built in code: a row of round buttons, one per row of the booster table, each with
// its icon, its name under it, a count badge at its top-right corner and the ad badge over that when
// the allowance is used up.
// A hidden button (the skip button outside the main progression) leaves the others centred.
//
//   ToolZone                      the UIToolZone (a panel on its own object); the slot layout moves it
//     Row                         the buttons, laid out in one centred row, in the table's order
//       <name>Button              Icon, Label, <name>Count (badge), <name>CountText, <name>ByAds, for
//                                 each booster's name (Undo, ExtraTube, SpeedUp, Skip)
//       SpeedUpButton/Icon/SpeedUpRunning   a glow shown while the speed-up runs
//     Guide                       the hint card (guide_panel.h), with the speed-up controller beside it:
//                                 starting the speed-up closes an open hint
//
// Call it while the scene is being built.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"

namespace game {

class UIToolZone;
class UIGuide;
class SpeedUpController;

struct ToolZonePanelParts {
  UIToolZone* toolZone = nullptr;
  UIGuide* guide = nullptr;
  SpeedUpController* speedUp = nullptr;
  engine::Button* extraTubeButton = nullptr;
  engine::Button* speedUpButton = nullptr;
  engine::Button* undoButton = nullptr;
  engine::Button* skipButton = nullptr;
};

ToolZonePanelParts buildToolZonePanel(engine::World& world, engine::GameObject* canvas);

}  // namespace game
