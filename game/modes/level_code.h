#pragma once
// Level codes: a board written as a short text of letters and digits, read without regard to case, so
// that it survives chat apps, mail and web addresses. A board of 16 tubes takes at most 48 characters.
//
// What a code holds: a version, a 16-bit check, the filled tubes with their layers by palette colour id
// (bottom first), the empty tubes that follow them, and the completions that win (0: one per filled
// tube, as a level file says). Every colour on a board has exactly four layers, which the code uses to
// write it compactly: the colours present, the layer count of each filled tube, and then, colour by
// colour, which of the still free layer places it takes.
//
// The whole is one number in mixed radix, least significant field first (version, check, tube counts,
// completions, colours, tube lengths, places), written in base 36, most significant digit first.
//
// Reading a code checks its form only (characters, length, version, check, counts); whether the board
// can be won is for the solver (game/modes/board_check.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board/catalogues.h"

namespace game {

// A board in palette ids: the filled tubes in slot order (layers bottom first), the empty tubes after
// them, and the completions that win (<= 0: one per filled tube).
struct BoardSpec {
  std::vector<std::vector<std::int32_t>> tubes;
  std::int32_t emptyTubes = 0;
  std::int32_t tubeToComplete = 0;
  int tubeCount() const { return static_cast<int>(tubes.size()) + emptyTubes; }
  friend bool operator==(const BoardSpec&, const BoardSpec&) = default;
};

inline constexpr int kLevelCodeMaxLength = 48;
inline constexpr int kLevelCodeVersion = 1;
// The palette ids a code of this version can name (0 to 13).
inline constexpr int kLevelCodeColours = 14;
inline constexpr int kLayersPerColour = 4;

// Why the board cannot be written as a code (or played), or none: no filled tube, an empty list in the
// filled tubes, more than 16 tubes, a tube over four layers, a colour id outside the palette, a colour
// with other than four layers ("Each colour needs 4 layers: red has 3", naming the colour from
// `palette` when given), more completions than the board has colours.
std::optional<std::string> boardFault(const BoardSpec& board, const ColorDatabase* palette = nullptr);

// The code of a board that boardFault() accepts; empty for any other.
std::string encodeLevelCode(const BoardSpec& board);

struct LevelCodeReading {
  std::optional<BoardSpec> board;
  std::string error;  // why the code was refused, when board is empty
};
// Reads a code (surrounding spaces are ignored). A refused code names its fault: empty, a character
// that is not a letter or digit (and where), too long, from another version, a check that does not
// match (mistyped), or a board that boardFault() refuses.
LevelCodeReading decodeLevelCode(std::string_view code);

// The board of a level record (tubes take their first four layers, as the game plays them).
BoardSpec boardOf(const LevelData& level);
// The level record of a board whose colour ids are all in `palette`.
LevelData levelOf(const BoardSpec& board, const ColorDatabase& palette);

// The name of palette colour `id` ("red"), or "colour N" when the palette has none.
std::string colourName(const ColorDatabase* palette, std::int32_t id);

}  // namespace game
