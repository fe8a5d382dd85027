#pragma once
// The level scene's settings panel, built in code under the scene's canvas:
//
//   SettingsButton      top right; opens the panel
//   Settings            always active, full canvas: the SettingsUI and its open / close animation
//     SettingsPanel     hidden at start: a dimmed backdrop
//       Dialog          centred: title, "MusicToggle", "SFXToggle", "SymbolsToggle", "AnalyticsToggle",
//                       "RemindersToggle", "ShopButton", "ResetButton", "CloseButton"
//   ResetConfirm        above the panel, a MainUI: "Erase all progress?" ("ResetQuestion") with
//                       "CancelButton" (closes it) and "EraseButton" (wired by the scene to the full reset)
//
// Every button and toggle plays "button" on press (PlaySFXWhenClick). The SettingsUI is enabled with the
// scene, so the stored music and effects switches reach the sound player at every level start. Call it
// while the scene is being built (the creation hooks run once the tree is complete).
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"
#include "game/shell/settings_ui.h"

namespace game {

struct SettingsPanelParts {
  SettingsUI* settings = nullptr;
  engine::Button* openButton = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* shopButton = nullptr;  // logs "Shop_View"; the shop's own opening may be added
  engine::Toggle* music = nullptr;
  engine::Toggle* sfx = nullptr;
  engine::Toggle* symbols = nullptr;  // "Colour symbols" on the layers
  engine::Button* resetButton = nullptr;   // opens resetConfirm
  MainUI* resetConfirm = nullptr;
  engine::Button* cancelButton = nullptr;  // closes resetConfirm
  engine::Button* eraseButton = nullptr;   // the scene wires what erasing does
  engine::Toggle* analytics = nullptr;  // analytics collection, on until switched off
  engine::Toggle* reminders = nullptr;  // reminders while the game is closed, off until switched on
};

SettingsPanelParts buildSettingsPanel(engine::World& world, engine::GameObject* canvas);

}  // namespace game
