// The solver and the generator behind the level codes and the editor (game/modes/board_check.h).
#include <algorithm>
#include <numeric>

#include "app/game_app.h"
#include "game/modes/board_check.h"
#include "tools/generator.h"
#include "tools/rng.h"
#include "game/board/solver.h"

namespace app {

namespace {

// The board in the solver's terms: colours renumbered densely, empty tubes after the filled ones.
game::Board puzzleOf(const game::BoardSpec& board) {
  game::Board p;
  std::vector<int> dense(game::kLevelCodeColours, -1);
  int next = 0;
  for (const auto& t : board.tubes) {
    std::vector<int> tube;
    for (std::int32_t id : t) {
      int& d = dense[static_cast<std::size_t>(std::clamp(id, 0, game::kLevelCodeColours - 1))];
      if (d < 0) d = next++;
      tube.push_back(d);
    }
    p.tubes.push_back(std::move(tube));
  }
  for (int i = 0; i < board.emptyTubes; ++i) p.tubes.emplace_back();
  p.tubesToComplete = board.tubeToComplete > 0 ? board.tubeToComplete : static_cast<int>(board.tubes.size());
  return p;
}

}  // namespace

void GameApp::installBoardTools() {
  game::BoardCheck::prover = [](const game::BoardSpec& board, std::uint64_t states) -> game::BoardVerdict {
    if (game::boardFault(board)) return {game::BoardVerdict::Kind::Unwinnable, 0};
    const game::Board puzzle = puzzleOf(board);
    if (game::Solver::supports(puzzle)) return {};
    // The proof first (depth first, quick); then, with the same room, a shortest winning sequence.
    const game::Solver solver(game::Solver::Limits{states});
    const game::Solver::Result proof = solver.solve(puzzle);
    if (proof.outcome == game::Solver::Outcome::Unsolvable) return {game::BoardVerdict::Kind::Unwinnable, 0};
    if (proof.outcome != game::Solver::Outcome::Solved) return {};
    int pours = static_cast<int>(proof.moves.size());
    const game::Solver::Result shortest = solver.solveShortest(puzzle);
    if (shortest.outcome == game::Solver::Outcome::Solved) pours = std::min(pours, static_cast<int>(shortest.moves.size()));
    return {game::BoardVerdict::Kind::Winnable, pours};
  };
  game::BoardCheck::maker = [](int tubes, int emptyTubes, std::uint64_t seed) -> std::optional<game::BoardSpec> {
    const int colours = tubes - emptyTubes;
    if (colours < 1 || colours > game::kLevelCodeColours || emptyTubes < 0) return std::nullopt;
    tools::GeneratorOptions options;
    options.difficulty.players = 12;  // a quick measure: the editor wants a fair board, not a ranked one
    options.difficulty.maxStates = 60'000;
    tools::Generator generator(seed, options);
    const tools::LevelShape shape{colours, colours, emptyTubes};
    // Middling difficulty for the size: a few candidates, the one nearest a score that grows with it.
    auto made = generator.makeNear(shape, 4.0 * colours, 3, 60);
    if (!made) return std::nullopt;
    // The generator's colours are 0, 1, 2...: give them palette colours picked by the seed.
    std::vector<std::int32_t> ids(game::kLevelCodeColours);
    std::iota(ids.begin(), ids.end(), 0);
    tools::Rng rng(seed ^ 0x9E3779B97F4A7C15ull);
    for (std::size_t i = ids.size() - 1; i > 0; --i)
      std::swap(ids[i], ids[static_cast<std::size_t>(rng.between(0, static_cast<int>(i)))]);
    game::BoardSpec board;
    for (std::size_t t = 0; t < made->puzzle.tubes.size(); ++t) {
      const auto& tube = made->puzzle.tubes[t];
      if (tube.empty()) continue;
      std::vector<std::int32_t> layers;
      for (int c : tube) layers.push_back(ids[static_cast<std::size_t>(c)]);
      board.tubes.push_back(std::move(layers));
    }
    board.emptyTubes = emptyTubes;
    board.tubeToComplete = made->tubeToComplete;
    return board;
  };
}

}  // namespace app
