/*
 * Holds one player-made board in class-wide statics: play sets the description and its level
 * record together, leave empties both, and playCode reaches play once a code passes.
 */
#include "game/modes/custom_board.h"

#include "engine/core/log.h"
#include "engine/platform/preference_store.h"
#include "game/modes/board_check.h"
#include "game/progress/preference_keys.h"

namespace game {

void CustomBoard::play(const BoardSpec& board, const ColorDatabase& palette) {
  board_ = board;
  level_ = levelOf(board, palette);
  // A new board starts without the extra tubes an earlier one was given.
  if (auto* store = engine::PreferenceStore::current())
    store->setInt(PreferenceKeys::keys().extraTubeCount + std::to_string(kCustomModeIndex), 0);
}

// Decoding comes first, then playRefusal; either failure returns its reason before play runs, so
// the current board and the stored tube count stay.
std::optional<std::string> CustomBoard::playCode(std::string_view code, const ColorDatabase& palette) {
  LevelCodeReading read = decodeLevelCode(code);
  if (!read.board) return read.error;
  if (auto why = playRefusal(*read.board, palette)) return why;
  play(*read.board, palette);
  return std::nullopt;
}

void CustomBoard::leave() {
  level_.reset();
  board_.reset();
}

}  // namespace game
