/*
 * Lets the driver play a board from its level code, read the code of the board on show, and report
 * what the board editor holds. The two commands are rows of a table that boardCommands() hands to
 * the driver's full list, while editorState() supplies one key of the state reply. Both sides ask
 * openEditor() whether the editor counts as open, so levelCode uses the draft exactly when state
 * shows an editor.
 */
#include "app/driver_boards.h"

#include "app/driver.h"
#include "app/driver_command.h"

#include "game/modes/game_controller.h"
#include "game/modes/board_editor.h"
#include "game/modes/custom_board.h"
#include "game/modes/level_code.h"
#include "scenes/scenes.h"

namespace app {

namespace {
using json = nlohmann::ordered_json;

// Has the same shape as the reply Driver::handle makes from a CommandError, so a caller sees no
// difference between the two ways to refuse.
json refused(const std::string& why) { return json{{"ok", false}, {"error", why}}; }

game::BoardEditor* openEditor() {
  game::BoardEditor* e = game::BoardEditor::instance.get();
  return e && e->isActiveAndEnabled() && e->isOpen() ? e : nullptr;
}

// A refusal here is a reply with "ok" false, never an exception.
const DriverCommand kCommands[] = {
    {"playCode", "`code`", "plays the board of a level code in its own mode (the level loads in the next frame)",
     [](Driver& d, const json& cmd) -> json {
       if (!cmd.contains("code") || !cmd["code"].is_string()) return refused("\"code\" must be a text");
       // A value here is the reason for refusal. The scene is loaded only when there is none, so a
       // bad code does not reload the level.
       if (auto why = game::CustomBoard::playCode(cmd["code"].get<std::string>(), d.app().content().colorDatabase()))
         return refused("the level code is refused: " + *why);
       d.app().world().loadScene(game::scenes::kLevel);  // at the end of the next frame
       return json{{"ok", true}};
     }},

    {"levelCode", "", "replies code: the level code of the board shown (the editor's draft while it is open)",
     [](Driver& d, const json&) -> json {
       // The board shown: the editor's draft while it is open, else the level's board as it started.
       game::BoardSpec board;
       if (game::BoardEditor* e = openEditor())
         board = e->board();
       else if (const game::GameController* gc = game::GameController::instance.get(); gc && gc->levelData)
         board = game::boardOf(*gc->levelData);
       else
         return refused("no board is shown");
       // Checked before encoding, since a draft may be a board that no code can carry.
       if (auto fault = game::boardFault(board, &d.app().content().colorDatabase()))
         return refused("the board has no code: " + *fault);
       return json{{"ok", true}, {"code", game::encodeLevelCode(board)}};
     }},
};
}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const DriverCommand> boardCommands() { return kCommands; }

json editorState() {
  game::BoardEditor* e = openEditor();
  if (!e) return nullptr;
  json v = nullptr;
  if (const auto& verdict = e->verdict()) {
    const char* kind = verdict->kind == game::BoardVerdict::Kind::Winnable     ? "winnable"
                       : verdict->kind == game::BoardVerdict::Kind::Unwinnable ? "unwinnable"
                                                                               : "unknown";
    v = {{"kind", kind}, {"pours", verdict->pours}};
  }
  json tubes = json::array();
  // layers() may hold fewer entries than there are tubes; the rest are filled with []. With 5
  // tubes and 3 entries the last two are empty arrays, so "layers" has one entry for each tube.
  for (int i = 0; i < e->tubeCount(); ++i)
    tubes.push_back(i < static_cast<int>(e->layers().size()) ? json(e->layers()[static_cast<std::size_t>(i)]) : json::array());
  return {{"tubes", e->tubeCount()},
          {"emptyTubes", e->emptyTubes()},
          {"colour", e->colour() >= 0 ? json(e->colour()) : json(nullptr)},
          {"layers", tubes},
          {"line", e->line()},
          {"proving", e->proving() || e->generating()},
          {"verdict", v},
          {"code", e->sharedCode().empty() ? json(nullptr) : json(e->sharedCode())},
          {"copied", e->copied()}};
}

}  // namespace app
