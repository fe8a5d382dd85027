#pragma once
// The mode popup, built in code under the scene's canvas:
//
//   SelectModePopup            always active, full canvas: the SelectModePopup and its animation
//     SelectModePopupPanel     hidden at start: a dimmed backdrop
//       Dialog                 title, three entries and "ModesCloseButton"
//         DailyEntryButton     icon, name, a line on the mode, and its lock cover "DailyLock" with
//           DailyLock          the padlock and the hint label "DailyLockHint"
//         FeverEntryButton     ... "FeverLock", "FeverLockHint"
//         MysteryEntryButton   ... "MysteryLock", "MysteryLockHint"
//         CreateEntryButton    the board editor (never locked)
//
// What the entries open is wired by the scene; the close button closes the popup.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/modes/select_mode_popup.h"

namespace game {

struct SelectModePopupParts {
  SelectModePopup* popup = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* createButton = nullptr;  // the editor's entry, wired by the scene
};

SelectModePopupParts buildSelectModePopup(engine::World& world, engine::GameObject* canvas);

}  // namespace game
