#pragma once
// A board of the player's own (from a level code or the editor), played in a mode of its own: it moves
// no progress, shows no interstitial and is never stored as the mode a launch resumes. It stays the
// board of every level load (a restart plays it again) until the player leaves it: Back, a mode
// switch, the main levels.
#include <optional>
#include <string>
#include <string_view>

#include "game/board/catalogues.h"
#include "game/modes/level_code.h"

namespace game {

// GameMode::Custom's number (the mode's extra-tube key).
inline constexpr int kCustomModeIndex = 4;

class CustomBoard {
 public:
  // Plays `board` (which playRefusal accepts) from the next level load on.
  static void play(const BoardSpec& board, const ColorDatabase& palette);
  // Reads and checks `code`; plays its board from the next level load on, or returns why not (and
  // changes nothing).
  static std::optional<std::string> playCode(std::string_view code, const ColorDatabase& palette);
  static void leave();
  static bool active() { return level_.has_value(); }
  // The board's level record and description while active (null otherwise).
  static const LevelData* level() { return level_ ? &*level_ : nullptr; }
  static const BoardSpec* board() { return board_ ? &*board_ : nullptr; }

 private:
  static inline std::optional<LevelData> level_;
  static inline std::optional<BoardSpec> board_;
};

}  // namespace game
