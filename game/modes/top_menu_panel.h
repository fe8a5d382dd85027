#pragma once
// The level's top bar and the mode row under it, built in code under the scene's canvas.
//
// The top bar (buildTopBar):
//
//   LevelText               the level's name, centred on a plate ("TitlePlate")
//   RestartButton           top left: "Restart"
//
// (the settings and shop buttons on the right come with their panels). The mode row (buildTopMenu):
//
//   TopMenu                 the TopMenuUI
//     SelectModeButton      left: "Modes" with the current mode's icon (IconDefault, IconFever,
//                           IconDaily, IconMystery: the TopMenuUI's iconModeState); opens the mode popup
//   ChallengeButton, DailyChallengeButton, LuckyChallengeButton
//                           the three mode entries (Fever, Daily, Mystery), each with its icon
//   ChallengeQuitButton, DailyChallengeQuitButton, LuckyChallengeQuitButton
//                           hidden; a mode shows its own quit button in the place another mode's entry
//                           leaves free (the game controller removes those at start)
//
// Presses are wired by the scene.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/modes/top_menu_ui.h"

namespace game {

struct TopBarParts {
  engine::Text* levelText = nullptr;
  engine::Button* restartButton = nullptr;
};

TopBarParts buildTopBar(engine::World& world, engine::GameObject* canvas);

struct TopMenuParts {
  TopMenuUI* topMenu = nullptr;
  engine::Button* selectModeButton = nullptr;
  engine::GameObject* challengeButton = nullptr;
  engine::GameObject* challengeQuitButton = nullptr;
  engine::GameObject* dailyChallengeButton = nullptr;
  engine::GameObject* dailyChallengeQuitButton = nullptr;
  engine::GameObject* luckyChallengeButton = nullptr;
  engine::GameObject* luckyChallengeQuitButton = nullptr;
};

TopMenuParts buildTopMenu(engine::World& world, engine::GameObject* canvas);

// A glass pill of `size` at `pos` from the top centre of `parent`, with `icon` on its left and `text`.
engine::GameObject* iconPill(engine::World& w, engine::GameObject* parent, const char* name, const char* text,
                             const char* icon, engine::Vec2 pos, engine::Vec2 size);

}  // namespace game
