#pragma once
// Keys of the level scene besides the tube numbers: Escape closes a full-screen ad that covers the game
// (as its close button would, once that is shown), else the modal panel on top (as its close control
// does) or, with none open, opens the settings; F1 or "?" shows and hides the help card that
// lists the keys.
#include "engine/core/object.h"

namespace game {

class MainUI;
class SettingsUI;

class KeyboardShortcuts : public engine::Component {
 public:
  SettingsUI* settings = nullptr;  // configured
  MainUI* help = nullptr;          // configured

  void update() override;

  // What Escape does now: the open panel drawn on top is closed through its "...CloseButton" (or
  // "...CancelButton"); a panel
  // without one (a result card) keeps the key; with none open the settings open.
  void escape();
  void toggleHelp();

 private:
  engine::GameObject* topOpenPanel() const;
};

}  // namespace game
