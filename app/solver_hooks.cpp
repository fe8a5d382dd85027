#include "app/solver_hooks.h"

#include <memory>

#include "game/progress/par_tracker.h"
#include "tools/puzzle.h"
#include "tools/solver.h"

namespace app {

namespace {

class ParSearch final : public game::ParTracker::Search {
 public:
  void begin(const game::LevelData& level) override {
    puzzle_ = tools::puzzleFromLevel(level);
    search_.begin(puzzle_, game::ParTracker::kStateBudget);
  }
  bool step(std::int64_t expansions) override { return search_.step(expansions); }
  std::optional<int32_t> shortest() const override {
    const tools::Solver::Result& r = search_.result();
    if (!search_.finished() || r.outcome != tools::Solver::Outcome::Solved || !r.optimal) return std::nullopt;
    return static_cast<int32_t>(r.moves.size());
  }

 private:
  tools::Puzzle puzzle_;
  tools::Solver::ShortestSearch search_;
};

}  // namespace

void installParSearch() {
  if (!game::ParTracker::search) game::ParTracker::search = std::make_shared<ParSearch>();
}

}  // namespace app
