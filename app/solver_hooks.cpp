/*
 * Plugs the solver's shortest search into two shared hooks, one for the par of a level and one for
 * hints. Each adapter is begun with a position, stepped with a number of expansions until step
 * returns true, and then asked for its answer. Beginning again replaces the previous position.
 */
#include "app/solver_hooks.h"

#include <memory>

#include "app/game_app.h"
#include "game/progress/par_tracker.h"
#include "game/progress/hint_controller.h"
#include "game/board/board.h"
#include "game/board/solver.h"

namespace app {

namespace {

class ParSearch final : public game::ParTracker::Search {
 public:
  void begin(const game::LevelData& level) override {
    puzzle_ = game::Board::fromLevel(level);
    search_.begin(puzzle_, game::ParTracker::kStateBudget);
  }
  bool step(std::int64_t expansions) override { return search_.step(expansions); }
  std::optional<int32_t> shortest() const override {
    const game::Solver::Result& r = search_.result();
    // A solution not proved shortest gives no par: 12 moves without the optimal flag return
    // nullopt, not 12.
    if (!search_.finished() || r.outcome != game::Solver::Outcome::Solved || !r.optimal) return std::nullopt;
    return static_cast<int32_t>(r.moves.size());
  }

 private:
  game::Board puzzle_;
  game::Solver::ShortestSearch search_;
};

class HintSearch final : public game::HintController::Search {
 public:
  using Plan = game::HintController::Plan;

  void begin(const std::vector<std::vector<int>>& tubes, int toComplete) override {
    puzzle_.tubes = tubes;
    puzzle_.tubesToComplete = toComplete;
    plan_ = Plan{};
    done_ = false;
    if (game::Solver::supports(puzzle_)) {
      done_ = true;  // a board the solver cannot encode: no hint
      return;
    }
    search_.begin(puzzle_, game::HintController::kStateBudget);
  }

  // Turns the finished search into plan_ once; later calls return true without repeating the work.
  // The fallback proof runs whole inside one call, whatever `expansions` says, so that step can
  // take much longer than the others.
  bool step(std::int64_t expansions) override {
    if (done_) return true;
    if (!search_.step(expansions)) return false;
    done_ = true;
    const game::Solver::Result& r = search_.result();
    if (r.outcome == game::Solver::Outcome::Solved && r.optimal && !r.moves.empty()) {
      plan_ = {Plan::Kind::Shortest, r.moves.front().source, r.moves.front().target, static_cast<int>(r.moves.size())};
    } else if (r.outcome == game::Solver::Outcome::Unsolvable) {
      plan_.kind = Plan::Kind::Lost;
    } else {
      // Out of budget: a win the proof finds, its first pour not proved the best.
      const game::Solver proof(game::Solver::Limits{GameApp::kDeadEndStateBudget});
      const game::Solver::Result& p = proof.solve(puzzle_, proofRoom_);
      // The 0 stands in for a move count, as this solution's length is not proved shortest. If
      // neither branch applies, plan_ keeps the default set in begin.
      if (p.outcome == game::Solver::Outcome::Solved && !p.moves.empty())
        plan_ = {Plan::Kind::Good, p.moves.front().source, p.moves.front().target, 0};
      else if (p.outcome == game::Solver::Outcome::Unsolvable)
        plan_.kind = Plan::Kind::Lost;
    }
    return true;
  }

  Plan plan() const override { return plan_; }

 private:
  game::Board puzzle_;
  game::Solver::ShortestSearch search_;
  game::Solver::Workspace proofRoom_;
  Plan plan_;
  // Starts true so that a step before any begin returns at once with the default plan.
  bool done_ = true;
};

}  // namespace

void installHintSearch() {
  // Fills the hook only when it is empty, so a search already installed stays and repeated calls
  // change nothing.
  if (!game::HintController::search) game::HintController::search = std::make_shared<HintSearch>();
}

void installParSearch() {
  if (!game::ParTracker::search) game::ParTracker::search = std::make_shared<ParSearch>();
}

}  // namespace app
