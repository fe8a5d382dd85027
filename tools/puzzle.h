#pragma once
// A level in the tools' own terms, plus the conversions to and from the game's level record.
//
// Colours are small dense indexes (0, 1, 2, ... in order of first appearance). Two palette entries
// whose colour values are equal become the same index, because the board compares layer colours by
// value. Tubes are listed in the game's slot order: the filled tubes of the level, then its empty
// tubes, so tube positions in a move list are the tube positions a player sees (instance indexes).
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/catalogues.h"

namespace tools {

struct Puzzle {
  std::vector<std::vector<int>> tubes;  // layers bottom first; at most four per tube
  int tubesToComplete = 0;              // completions that win (already resolved, >= 0)
};

// One pour between two tubes, by tube position.
struct Move {
  int source = 0;
  int target = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

// The puzzle a level record describes: tubes take their first four layers, empty tubes follow the
// filled ones, colours are merged by value, the winning count is resolved as the game resolves it.
Puzzle puzzleFromLevel(const game::LevelData& level);

// Number of distinct colours and of layers of the puzzle.
int colourCount(const Puzzle& puzzle);
int layerCount(const Puzzle& puzzle);

// Duplicate detection: two puzzles are the same level when one is the other with its tubes
// reordered and its colours renamed (one-to-one), with the same winning count.
// shapeHash is invariant under both changes, so equal puzzles always share it; isRenamingOf decides
// exactly, by searching for the tube matching and colour renaming.
std::uint64_t shapeHash(const Puzzle& puzzle);
bool isRenamingOf(const Puzzle& a, const Puzzle& b);

// "1. tube 3 -> tube 0" lines, one per move, numbered from 1.
std::string formatMoves(const std::vector<Move>& moves);

}  // namespace tools
