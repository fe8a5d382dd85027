/*
 * Replays pours on its own tube lists and leaves the questions of pour size, fullness and winning
 * to the shared pour rules. Both pour and legalMoves ask pourSize first, so a listed move stays
 * playable until the next pour. Completion flags and their count change together, inside pour.
 */
#include "tools/play_board.h"

#include "game/board/pour_rules.h"

namespace tools {
namespace {
constexpr auto kSame = [](int a, int b) { return a == b; };
}

PlayBoard::PlayBoard(const Puzzle& puzzle)
    : tubes_(puzzle.tubes), completed_(puzzle.tubes.size(), false), required_(puzzle.tubesToComplete) {
  for (auto& t : tubes_) {
    // Layers are stored bottom first, so shrinking the vector drops the top ones.
    if (static_cast<int>(t.size()) > game::rules::kCapacity) t.resize(game::rules::kCapacity);
  }
}

bool PlayBoard::won() const { return game::rules::isWon(completions_, required_); }

int PlayBoard::pourSize(int source, int target) const {
  const int n = tubeCount();
  if (source == target || source < 0 || target < 0 || source >= n || target >= n) return 0;
  const auto& s = tubes_[static_cast<std::size_t>(source)];
  const auto& t = tubes_[static_cast<std::size_t>(target)];
  return game::rules::pourSize(s.data(), static_cast<int>(s.size()), isCompleted(source), t.data(),
                               static_cast<int>(t.size()), isCompleted(target), kSame);
}

int PlayBoard::pour(int source, int target) {
  const int amount = pourSize(source, target);
  if (amount == 0) return 0;
  auto& s = tubes_[static_cast<std::size_t>(source)];
  auto& t = tubes_[static_cast<std::size_t>(target)];
  // Read before the loop, because popping may empty the source; this one colour stands for all the
  // moved layers.
  const int colour = s.back();
  for (int i = 0; i < amount; ++i) {
    s.pop_back();
    t.push_back(colour);
  }
  if (game::rules::isFullOfOneColour(t.data(), static_cast<int>(t.size()), kSame)) {
    completed_[static_cast<std::size_t>(target)] = true;
    ++completions_;
  }
  return amount;
}

std::vector<Move> PlayBoard::legalMoves() const {
  std::vector<Move> moves;
  for (int s = 0; s < tubeCount(); ++s) {
    for (int t = 0; t < tubeCount(); ++t) {
      // Being const, pourSize tests a pair without moving a layer.
      if (pourSize(s, t) > 0) moves.push_back({s, t});
    }
  }
  return moves;
}

}  // namespace tools
