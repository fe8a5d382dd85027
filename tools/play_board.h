#pragma once
// A plain, unhurried board that plays a Puzzle by the game's pour rules: the reference against
// which solutions are replayed and tutorial scripts are checked. Pours are instantaneous (the
// game's animation only shows what its bookkeeping settled when the pour began).
#include <vector>

#include "tools/puzzle.h"

namespace tools {

class PlayBoard {
 public:
  explicit PlayBoard(const Puzzle& puzzle);

  int tubeCount() const { return static_cast<int>(tubes_.size()); }
  const std::vector<int>& tube(int index) const { return tubes_[static_cast<std::size_t>(index)]; }
  bool isCompleted(int index) const { return completed_[static_cast<std::size_t>(index)]; }
  int completions() const { return completions_; }
  bool won() const;

  // Layers the pour would move; 0 when the game refuses it (same tube, a tube out of range, a
  // completed tube at either end, an empty source, or a target that cannot receive the colour).
  int pourSize(int source, int target) const;
  // Performs the pour and returns the layers moved (0: refused, nothing changes). The target
  // becomes completed when the pour leaves it four layers of one colour.
  int pour(int source, int target);
  // Every pour the game would accept now, sources then targets in position order.
  std::vector<Move> legalMoves() const;

 private:
  std::vector<std::vector<int>> tubes_;
  std::vector<bool> completed_;
  int completions_ = 0;
  int required_ = 0;
};

}  // namespace tools
