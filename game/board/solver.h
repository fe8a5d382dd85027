#pragma once
// Exact solver for the board's pour rules (game/board/pour_rules.h).
//
// solve() answers "is this puzzle winnable, and how": a depth-first search over board states with a
// visited set of canonical states (tube order does not matter), so it either returns a move list
// that wins, proves that no winning sequence exists by exhausting every reachable state, or gives up
// when the state budget runs out. Only moves that cannot change the answer are pruned:
//  - of several empty tubes only the first is tried as a target (the others give the same state);
//  - of several tubes with identical content only the first is tried as a source, and as a target;
//  - a tube holding layers of one colour only is never poured whole into an empty tube unless that
//    completes it (the result is the same board with two tubes swapped).
// Moves are tried best first: completions, then pours onto a matching colour, then into empty tubes.
//
// solveShortest() measures: an A* search with a lower bound that never overestimates, so the move
// list it returns is a shortest one when `optimal` is set. When the budget runs out it finishes with
// a weighted search instead and returns a near-shortest list with `optimal` clear.
//
// Limits of the state encoding: at most kMaxTubes tubes and kMaxColours distinct colours, at most four
// layers per tube (see supports()).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/board/board.h"

namespace game {

class Solver {
 public:
  static constexpr int kMaxTubes = 32;
  static constexpr int kMaxColours = 15;

  enum class Outcome { Solved, Unsolvable, OutOfBudget };

  struct Limits {
    std::uint64_t maxStates = 3'000'000;  // distinct states stored before giving up
  };

  struct Result {
    Outcome outcome = Outcome::OutOfBudget;
    std::vector<Move> moves;         // a winning sequence when Solved
    bool optimal = false;            // solveShortest only: the sequence is proved shortest
    std::uint64_t states = 0;        // distinct states stored
    std::uint64_t expanded = 0;      // states whose moves were generated
    std::uint64_t deadEnds = 0;      // solve only: states left with every move tried and failed
  };

  // What solve() keeps between searches: its visited set, stack, move lists and result keep their
  // room, so a caller that searches again and again (the dead-end check after each move) allocates
  // only when a search needs more room than every one before it.
  class Workspace {
   public:
    Workspace();
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

   private:
    friend class Solver;
    struct Kept;
    std::unique_ptr<Kept> kept_;
  };

  // solveShortest's exact phase (A*) in slices: begin() a search, then step() it a budget of
  // expanded states at a time (a frame's share) until it has finished. The result is the search's
  // own, kept until the next begin(); it is Solved and `optimal` (a proved shortest move list),
  // Unsolvable, or OutOfBudget once `maxStates` states are stored (then no length is proved).
  // Its lists keep their room from one search to the next.
  class ShortestSearch {
   public:
    ShortestSearch();
    ~ShortestSearch();
    ShortestSearch(const ShortestSearch&) = delete;
    ShortestSearch& operator=(const ShortestSearch&) = delete;

    // A puzzle supports() refuses finishes at once, OutOfBudget.
    void begin(const Board& puzzle, std::uint64_t maxStates);
    // Expands at most `expansions` states (no limit when negative); true once the search has finished.
    bool step(std::int64_t expansions);
    bool finished() const;
    const Result& result() const;

   private:
    struct Kept;
    std::unique_ptr<Kept> kept_;
  };

  Solver() = default;
  explicit Solver(Limits limits) : limits_(limits) {}

  // Why the puzzle cannot be encoded (too many tubes or colours, a tube over four layers,
  // a negative colour), or none.
  static std::optional<std::string> supports(const Board& puzzle);

  // Both searches expect a puzzle that supports() accepts; any other gives OutOfBudget at once.
  Result solve(const Board& puzzle) const;
  // The same search in `ws`; the result is the workspace's, kept until its next search.
  const Result& solve(const Board& puzzle, Workspace& ws) const;
  Result solveShortest(const Board& puzzle) const;

 private:
  Limits limits_;
};

const char* outcomeName(Solver::Outcome outcome);

}  // namespace game
