#pragma once
// The driver's part for boards of the player's own: the commands playCode and levelCode
// (boardCommands() in app/driver_command.h), and the editor's state (state.editor).
#include <nlohmann/json.hpp>

namespace app {

// state.editor: null while the editor is closed.
nlohmann::ordered_json editorState();

}  // namespace app
