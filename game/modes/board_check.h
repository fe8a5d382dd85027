#pragma once
// Proving a board and making one, for the level codes and the editor. The game does not link the
// solver and the generator (tools/); the application installs them here at start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/modes/level_code.h"

namespace game {

struct BoardVerdict {
  enum class Kind { Winnable, Unwinnable, Unknown };
  Kind kind = Kind::Unknown;
  int pours = 0;  // Winnable: the pours of a winning sequence (a shortest one when the search had room)
  // The editor's line: "Winnable in 24 pours", "Cannot be won", or that the proof ran out of room.
  std::string line() const;
  friend bool operator==(const BoardVerdict&, const BoardVerdict&) = default;
};

class BoardCheck {
 public:
  // The exact solver on the board (boardFault() must accept it), stopping after `states` states.
  using Prover = std::function<BoardVerdict(const BoardSpec& board, std::uint64_t states)>;
  static inline Prover prover;
  // A winnable board of `tubes` tubes, `emptyTubes` of them empty, every filled tube full, from the
  // level generator; none when it found none.
  using Maker = std::function<std::optional<BoardSpec>(int tubes, int emptyTubes, std::uint64_t seed)>;
  static inline Maker maker;

  // Search room for a board to be played: the shipped boards need a few thousand states at most.
  static constexpr std::uint64_t kPlayStates = 1'500'000;

  // The verdict on `board` (Unknown without a prover).
  static BoardVerdict prove(const BoardSpec& board, std::uint64_t states = kPlayStates);
};

// Why `board` may not be played: its fault (boardFault), "this board cannot be won", or that it could
// not be proved winnable; none when it can be played.
std::optional<std::string> playRefusal(const BoardSpec& board, const ColorDatabase& palette);

}  // namespace game
