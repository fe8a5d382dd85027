#pragma once
// The card that explains the covers, once: at the first level played with covered layers (the main
// levels from level 2 on, or a mystery card), while the record's `isTutorialMystery` is set. It opens a
// moment after the board has appeared and clears the flag; "Got it" ("MysteryIntroButton") closes it.
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "game/shell/main_ui.h"

namespace game {

class UIMysteryIntro : public MainUI {
 public:
  static constexpr double kShowDelay = 0.45;  // seconds after the level starts: the board is in place

  void start() override;

 private:
  engine::Routine showOnce();
};

// Builds the card on `canvas` and returns it.
UIMysteryIntro* buildMysteryIntro(engine::World& w, engine::GameObject* canvas);

}  // namespace game
