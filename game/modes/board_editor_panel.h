#pragma once
// The board editor's panel, built in code under the level scene's canvas (a modal card):
//
//   BoardEditor                  the BoardEditor and its animation
//     BoardEditorPanel           hidden at start: the dimmed backdrop, and the card "Dialog":
//       "Create a board", the steppers EditorTubesMinus / EditorTubesText / EditorTubesPlus and
//       EditorEmptyMinus / EditorEmptyText / EditorEmptyPlus, the board (EditorTube0..15, each with
//       the places EditorSlot<tube>_<place>, place 0 at the bottom), the line EditorLine, the colours
//       EditorColour0..13, the code EditorCode, and EditorPlayButton, EditorShareButton,
//       EditorClearButton, EditorRandomButton, EditorCloseButton.
#include "engine/core/world.h"

namespace game {

class BoardEditor;

BoardEditor* buildBoardEditor(engine::World& world, engine::GameObject* canvas);

}  // namespace game
