/*
 * Builds a board from a level record and plays pours on it by handing the tube contents to the
 * shared rules. pourSize() decides whether a pour is allowed and how much moves; pour() and
 * legalMoves() both rely on it, so they cannot disagree. Only pour() records completions, and a
 * board is a plain value that can be copied to try moves.
 */
#include "game/board/board.h"

#include <algorithm>
#include <utility>

#include "engine/core/color.h"

namespace game {
namespace {
constexpr auto kSame = [](int a, int b) { return a == b; };
}

Board Board::fromLevel(const LevelData& level) {
  Board b;
  std::vector<engine::Color> seen;
  auto indexOf = [&seen](const engine::Color& c) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (engine::sameColor(seen[i], c)) return static_cast<int>(i);
    }
    seen.push_back(c);
    return static_cast<int>(seen.size() - 1);
  };
  // A negative count is raised to 0 first; cast to std::size_t it would ask for an enormous
  // reservation. The loop below then adds no tubes.
  b.tubes.reserve(level.tubeDatas.size() + static_cast<std::size_t>(std::max<std::int32_t>(0, level.empetyTubeCount)));
  for (const TubeData& tube : level.tubeDatas) {
    std::vector<int> layers;
    layers.reserve(static_cast<std::size_t>(kCapacity));
    for (const ColorData* c : tube.colorDatas) {
      if (static_cast<int>(layers.size()) == kCapacity) break;
      // A missing colour record is a content error reported by the loader; it never reaches play.
      layers.push_back(c != nullptr ? indexOf(c->color) : indexOf(engine::Color{-1, -1, -1, -1}));
    }
    b.tubes.push_back(std::move(layers));
  }
  for (std::int32_t i = 0; i < level.empetyTubeCount; ++i) b.tubes.emplace_back();
  // Resolved against the filled tubes only, without the empty ones.
  b.tubesToComplete = rules::requiredCompletions(level.tubeToComplete, static_cast<int>(level.tubeDatas.size()));
  return b;
}

int Board::pourSize(int source, int target) const {
  const int n = tubeCount();
  // Range checks come before any indexing, so callers may pass arbitrary positions.
  if (source == target || source < 0 || target < 0 || source >= n || target >= n) return 0;
  const auto& s = tubes[static_cast<std::size_t>(source)];
  const auto& t = tubes[static_cast<std::size_t>(target)];
  return rules::pourSize(s.data(), static_cast<int>(s.size()), isCompleted(source), t.data(),
                         static_cast<int>(t.size()), isCompleted(target), kSame);
}

int Board::pour(int source, int target) {
  const int amount = pourSize(source, target);
  if (amount == 0) return 0;
  auto& s = tubes[static_cast<std::size_t>(source)];
  auto& t = tubes[static_cast<std::size_t>(target)];
  // Read before the layers are popped, and used for each layer moved: the pour relies on
  // pourSize() counting layers of one colour.
  const int colour = s.back();
  for (int i = 0; i < amount; ++i) {
    s.pop_back();
    t.push_back(colour);
  }
  if (rules::isFullOfOneColour(t.data(), static_cast<int>(t.size()), kSame)) {
    // The flags are sized at the first completion; until then missing entries read as not
    // completed.
    if (completed.size() < tubes.size()) completed.resize(tubes.size(), false);
    completed[static_cast<std::size_t>(target)] = true;
    ++completionCount;
  }
  return amount;
}

std::vector<Move> Board::legalMoves() const {
  std::vector<Move> moves;
  for (int s = 0; s < tubeCount(); ++s) {
    for (int t = 0; t < tubeCount(); ++t) {
      // Tries each ordered pair, 16 for 4 tubes; a tube paired with itself yields 0.
      if (pourSize(s, t) > 0) moves.push_back({s, t});
    }
  }
  return moves;
}

}  // namespace game
