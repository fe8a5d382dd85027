#pragma once
// The board as a value: tubes of layers (colour indexes, bottom first, at most kCapacity each), which
// of them are completed, and the completions that win. It plays by the pour rules (pour_rules.h), the
// same ones the tube component runs, so the solver, the generator, the level proofs, the hints and the
// driver's replays all agree with play. Pours are instantaneous: the game's animation only shows what
// its bookkeeping settled when the pour began.
//
// Colours are small dense indexes (0, 1, 2, ... in order of first appearance). Tubes are listed in the
// game's slot order: the filled tubes of the level, then its empty tubes, so tube positions in a move
// list are the positions a player sees (instance indexes at the start of a level).
#include <vector>

#include "game/board/catalogues.h"
#include "game/board/pour_rules.h"

namespace game {

// One pour between two tubes, by tube position.
struct Move {
  int source = 0;
  int target = 0;
  friend bool operator==(const Move&, const Move&) = default;
};

struct Board {
  static constexpr int kCapacity = rules::kCapacity;

  std::vector<std::vector<int>> tubes;  // layers bottom first; at most kCapacity per tube
  int tubesToComplete = 0;              // completions that win (already resolved, >= 0)
  std::vector<bool> completed{};        // per tube; missing entries are not completed
  int completionCount = 0;              // completions made on this board

  // The board a level record describes: tubes take their first kCapacity layers, empty tubes follow
  // the filled ones, colours are merged by value (two palette entries of equal colour are one
  // index), the winning count is resolved as the game resolves it.
  static Board fromLevel(const LevelData& level);

  int tubeCount() const { return static_cast<int>(tubes.size()); }
  const std::vector<int>& tube(int index) const { return tubes[static_cast<std::size_t>(index)]; }
  bool isCompleted(int index) const {
    return static_cast<std::size_t>(index) < completed.size() && completed[static_cast<std::size_t>(index)];
  }
  int completions() const { return completionCount; }
  bool won() const { return rules::isWon(completionCount, tubesToComplete); }

  // Layers the pour would move; 0 when the game refuses it (same tube, a tube out of range, a
  // completed tube at either end, an empty source, or a target that cannot receive the colour).
  int pourSize(int source, int target) const;
  // Performs the pour and returns the layers moved (0: refused, nothing changes). The target
  // becomes completed when the pour leaves it kCapacity layers of one colour.
  int pour(int source, int target);
  // Every pour the game would accept now, sources then targets in position order.
  std::vector<Move> legalMoves() const;
};

}  // namespace game
