#pragma once
// The tools' names for the game's board value (game/board/board.h): a level as the solver, the
// generator and the proofs read it, and the board they replay pours on, are one type. Plus what only
// the tools need of it: sizes, duplicate detection and printed move lists.
#include <cstdint>
#include <string>
#include <vector>

#include "game/board/board.h"

namespace tools {

using Puzzle = game::Board;
using PlayBoard = game::Board;
using game::Move;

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
