#pragma once
// The driver's part for boards of the player's own: the commands playCode and levelCode, and the
// editor's state (state.editor).
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_app.h"

namespace app {

// The reply when `name` is one of these commands (a refusal is a reply with "ok" false); none otherwise.
std::optional<nlohmann::ordered_json> boardCommand(GameApp& app, const std::string& name, const nlohmann::ordered_json& cmd);
// state.editor: null while the editor is closed.
nlohmann::ordered_json editorState();

}  // namespace app
