/*
 * Rates a puzzle by combining solver results with simulated play. An exact proof comes first and
 * ends the measurement if it finds no solution; a shortest-solution search and the simulated
 * players then supply the remaining terms of the score. The players work on packed states and
 * share one random stream, so a given seed repeats the same games.
 */
#include "tools/difficulty.h"

#include <cmath>
#include <unordered_set>

#include "game/board/packed_board.h"
#include "tools/rng.h"
#include "game/board/solver.h"

namespace tools {

using game::Solver;
namespace packed = game::packed;

double casualWinRate(const Puzzle& puzzle, int players, std::uint64_t seed, int maxPlayerMoves) {
  using namespace packed;
  if (players <= 0 || Solver::supports(puzzle)) return 0.0;
  const Encoded e = encode(puzzle);
  const auto& info = tubeTable(e.colours);
  const KeyMaker keys(e.n);
  std::vector<std::uint64_t> key(static_cast<std::size_t>(keys.words()));
  std::vector<Pour> moves;
  std::vector<Pour> fresh;
  std::vector<State> next;
  // Holds hashes rather than states, so two positions with equal hashes count as one. It is
  // cleared for each player, while `rng` runs on so that players differ.
  std::unordered_set<std::uint64_t> seen;
  Rng rng(seed);
  int wins = 0;
  for (int player = 0; player < players; ++player) {
    State s = e.root;
    seen.clear();
    keys.make(s, key.data());
    seen.insert(hashKey(key.data(), keys.words()));
    for (int step = 0; step < maxPlayerMoves; ++step) {
      generateMoves(s, e.n, info, moves);
      fresh.clear();
      next.clear();
      int total = 0;
      for (const Pour& p : moves) {
        const State child = applyPour(s, p, info);
        keys.make(child, key.data());
        if (seen.count(hashKey(key.data(), keys.words())) != 0) continue;
        Pour weighted = p;
        const bool completes = child.completions > s.completions;
        const bool onto = s.code[p.target] != 0;
        // Reuses the move's score field as its lottery weight; `fresh` and `next` stay
        // index-aligned.
        weighted.score = static_cast<std::int16_t>(completes ? 8 : onto ? 4 : 1);
        total += weighted.score;
        fresh.push_back(weighted);
        next.push_back(child);
      }
      if (fresh.empty()) break;
      int pick = static_cast<int>(rng.below(static_cast<std::uint64_t>(total)));
      std::size_t chosen = 0;
      // Walks the weights until the draw falls inside one: with 8, 4, 1 and a draw of 9, 9 - 8
      // leaves 1, which is below 4, so the second move is taken.
      while (pick >= fresh[chosen].score) {
        pick -= fresh[chosen].score;
        ++chosen;
      }
      s = next[chosen];
      if (won(s, e.required)) {
        ++wins;
        break;
      }
      keys.make(s, key.data());
      seen.insert(hashKey(key.data(), keys.words()));
    }
  }
  return static_cast<double>(wins) / players;
}

Difficulty measureDifficulty(const Puzzle& puzzle, const DifficultyOptions& options) {
  Difficulty d;
  d.tubes = static_cast<int>(puzzle.tubes.size());
  d.colours = colourCount(puzzle);
  for (const auto& t : puzzle.tubes) d.emptyTubes += t.empty() ? 1 : 0;
  const Solver solver(Solver::Limits{options.maxStates});
  const Solver::Result proof = solver.solve(puzzle);
  d.searchStates = proof.states;
  d.deadEnds = proof.deadEnds;
  // Tube counts, colours and search effort stay filled in, while moves and score remain 0.
  if (proof.outcome != Solver::Outcome::Solved) return d;
  d.solvable = true;
  const Solver::Result shortest = solver.solveShortest(puzzle);
  if (shortest.outcome == Solver::Outcome::Solved) {
    d.moves = static_cast<int>(shortest.moves.size());
    d.movesProved = shortest.optimal;
  } else {
    d.moves = static_cast<int>(proof.moves.size());
  }
  d.playerWinRate = casualWinRate(puzzle, options.players, options.seed, options.maxPlayerMoves);
  // For example, 20 moves, a win rate of 0.75 and 7 dead ends give 20 * 1.5 + 2 * 3 = 36.
  d.score = d.moves * (1.0 + 2.0 * (1.0 - d.playerWinRate)) +
            2.0 * std::log2(1.0 + static_cast<double>(d.deadEnds));
  return d;
}

}  // namespace tools
