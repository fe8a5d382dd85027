#pragma once
// How hard a level is, measured by solving and by playing it.
//
// Measures of one level:
//  - moves: length of a shortest solution (A* with a lower bound that never overestimates; when the
//    search budget runs out, a near-shortest one and movesProved is clear);
//  - searchStates, deadEnds: effort of the exact depth-first proof with the game-like move order
//    (states stored, states whose every move failed): how often natural moves lead nowhere;
//  - playerWinRate: share of simulated casual players who win. A casual player sees only the top
//    layers (the main levels hide the rest under covers), never repeats a position, prefers moves
//    that complete a tube, then pours onto a matching colour, then pours into an empty tube, and
//    chooses at random among them with weights 8 : 4 : 1. A player with no new move left is stuck.
//  - score: the single difficulty number of the ramp,
//        score = moves * (1 + 2 * (1 - playerWinRate)) + 2 * log2(1 + deadEnds)
//    so it grows with the size of the level (moves), doubles-and-more when casual play gets trapped,
//    and adds a little for levels whose natural moves mislead an exhaustive search.
#include <cstdint>

#include "tools/puzzle.h"

namespace tools {

struct Difficulty {
  bool solvable = false;            // false also when the search gave up (see Solver)
  int tubes = 0;
  int colours = 0;
  int emptyTubes = 0;
  int moves = 0;
  bool movesProved = false;
  std::uint64_t searchStates = 0;
  std::uint64_t deadEnds = 0;
  double playerWinRate = 0.0;
  double score = 0.0;
};

struct DifficultyOptions {
  int players = 48;                      // simulated casual players
  std::uint64_t seed = 0x5EED;           // their randomness; the measure is deterministic
  std::uint64_t maxStates = 400'000;     // budget of each search
  int maxPlayerMoves = 400;              // a player still playing after this many moves is stuck
};

Difficulty measureDifficulty(const Puzzle& puzzle, const DifficultyOptions& options = {});

// The casual-player part alone: share of `players` simulated players who win.
double casualWinRate(const Puzzle& puzzle, int players, std::uint64_t seed, int maxPlayerMoves = 400);

}  // namespace tools
