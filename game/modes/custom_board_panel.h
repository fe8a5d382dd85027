#pragma once
// What the level scene shows of a board of the player's own, built in code under its canvas:
//
//   CustomComplete           the card of a won board: "Board solved!", "CustomAgainButton" (Play again:
//                            the same board afresh), "CustomEditButton" (Edit: the editor, on this
//                            board), "CustomBackButton" (Back: the main levels)
//   CustomBoardEditButton    the mode row's Edit and Quit while such a board is played (Quit: the main
//   CustomBoardQuitButton    levels)
//
// and the editor (board_editor_panel.h), which the mode popup's "CreateEntryButton" opens.
#include "engine/core/world.h"
#include "game/modes/game_controller.h"
#include "game/modes/select_mode_panel.h"

namespace game {

class BoardEditor;

struct CustomBoardParts {
  MainUI* complete = nullptr;
  engine::Button* again = nullptr;
  engine::Button* edit = nullptr;
  engine::Button* back = nullptr;
  engine::GameObject* rowEdit = nullptr;
  engine::GameObject* rowQuit = nullptr;
  BoardEditor* editor = nullptr;
};

// Builds the card, the mode row's pills and the editor, gives the card to `result` and wires the
// popup's Create entry. Call it while the scene is being built, after the mode popup.
CustomBoardParts buildCustomBoards(engine::World& world, engine::GameObject* canvas, GameResultController& result,
                                   const SelectModePopupParts& popup, ObjectTemplate explosionPf);

}  // namespace game
