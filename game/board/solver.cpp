/*
 * Searches packed board states for a winning list of pours. The puzzle is checked by supports()
 * first and then encoded, and both searches share the steps that follow: generate a state's pours,
 * apply one, turn the child into a key and look that key up among the states already stored.
 * solve() goes depth first and stops at the first win it meets. BestFirst takes states from a heap
 * ordered by moves made plus a bound on those left, and serves both solveShortest() and the sliced
 * ShortestSearch. The buffers live in Kept structs so later searches can reuse them.
 */
#include "game/board/solver.h"

#include <algorithm>
#include <array>
#include <queue>

#include "game/board/pour_rules.h"
#include "game/board/packed_board.h"

namespace game {
namespace {

using namespace packed;
// supports() tests against the public limits while the encoding is built on the packed ones, so a
// difference would let through a board that cannot be encoded.
static_assert(kMaxTubes == Solver::kMaxTubes && kMaxColours == Solver::kMaxColours);

// Lower bound on the moves still needed when the goal is to complete every colour (each colour's
// layers a multiple of four and the required count all of them): every pour removes at most one
// boundary between runs inside a tube, or merges at most one surplus bottom run of its colour
// (a colour with r layers left needs ceil(r / 4) tubes in the end).
class LowerBound {
 public:
  // Decides once per puzzle whether the stronger bound applies. Colours count from 1 here, so
  // index 0 stays unused. Colours with 4 and 8 layers can complete 3 tubes: a required count of 3
  // makes fullGoal_ true, while 2 leaves it false, because a win may then leave some layers mixed
  // and counting their boundaries would overestimate.
  LowerBound(const Encoded& e, const TubeTable& info) : info_(info), n_(e.n), required_(e.required) {
    std::vector<int> layers(static_cast<std::size_t>(e.colours) + 1, 0);
    int completable = 0;
    for (int t = 0; t < e.n; ++t) {
      const TubeInfo& ti = info[e.root.code[static_cast<std::size_t>(t)]];
      for (int i = 0; i < ti.count; ++i) ++layers[ti.slots[static_cast<std::size_t>(i)]];
    }
    fullGoal_ = true;
    for (int c = 1; c <= e.colours; ++c) {
      if (layers[static_cast<std::size_t>(c)] % 4 != 0) fullGoal_ = false;
      completable += layers[static_cast<std::size_t>(c)] / 4;
    }
    fullGoal_ = fullGoal_ && required_ >= completable;
    colours_ = e.colours;
  }

  int operator()(const State& s) const {
    // A win takes at least one completion even when none is required, and a pour can complete only
    // the tube it fills, so each missing completion costs a move.
    const int byCompletions = std::max(0, std::max(required_, 1) - s.completions);
    if (!fullGoal_) return byCompletions;
    std::array<int, 16> bottoms{};
    std::array<int, 16> layers{};
    int boundaries = 0;
    for (int t = 0; t < n_; ++t) {
      // A completed tube needs no more moves, so its layers stay out of both counts.
      if (isCompleted(s, t)) continue;
      const TubeInfo& ti = info_[s.code[static_cast<std::size_t>(t)]];
      if (ti.count == 0) continue;
      ++bottoms[ti.slots[0]];
      for (int i = 0; i < ti.count; ++i) {
        ++layers[ti.slots[static_cast<std::size_t>(i)]];
        if (i > 0 && ti.slots[static_cast<std::size_t>(i)] != ti.slots[static_cast<std::size_t>(i - 1)]) ++boundaries;
      }
    }
    int surplus = 0;
    for (int c = 1; c <= colours_; ++c) {
      // With 4 layers of a colour left and that colour at the bottom of 3 tubes, (4 + 3) / 4 = 1
      // tube is enough, so the surplus is 2. The max keeps a colour that lies at no bottom from
      // counting as -1.
      surplus += std::max(0, bottoms[static_cast<std::size_t>(c)] - (layers[static_cast<std::size_t>(c)] + 3) / 4);
    }
    // The larger of the two, not their sum: one pour can remove a boundary and complete a tube at
    // the same time.
    return std::max(byCompletions, boundaries + surplus);
  }

 private:
  const TubeTable& info_;
  int n_;
  int required_;
  int colours_ = 0;
  bool fullGoal_ = false;
};

// Best-first search over states; weight 1 is A*, a larger weight trades optimality for speed. It can
// run in slices (run() with a budget of expansions) and keeps its room from one search to the next.
struct BestFirst {
  struct Node {
    State state;
    // An index into `nodes`; the root is its own parent, which ends the walk back from a win.
    std::uint32_t parent;
    Move move;
    int g;
  };
  struct Open {
    int f;
    int g;
    std::uint32_t node;
    // The standard heap keeps its greatest entry on top, so a lower f must compare as greater. On
    // equal f the deeper entry wins: f 7 with g 5 leaves before f 7 with g 3.
    bool operator<(const Open& o) const { return f != o.f ? f > o.f : g < o.g; }
  };

  Encoded e;
  const TubeTable* info = nullptr;
  std::optional<LowerBound> bound;
  std::optional<KeyMaker> keys;
  StateTable table{1};
  std::vector<Node> nodes;
  std::vector<Open> open;  // a heap (std::push_heap / std::pop_heap)
  std::vector<std::uint64_t> key;
  std::vector<Pour> moves;
  std::uint64_t maxStates = 0;
  int weight = 1;
  // True before the first begin(), so run() returns at once instead of using the null `info`.
  bool done = true;
  Solver::Result result;

  // Starts a search, dropping whatever an earlier one left. The bound and the key maker depend on
  // this puzzle, so they are built anew, while clear() on the lists keeps their room. The root
  // must be node 0 because the table stores that index for its key.
  void begin(const Encoded& encoded, std::uint64_t limit, int w) {
    e = encoded;
    info = &tubeTable(e.colours);
    bound.emplace(e, *info);
    keys.emplace(e.n);
    table.reset(keys->words());
    nodes.clear();
    open.clear();
    key.assign(static_cast<std::size_t>(keys->words()), 0);
    maxStates = limit;
    weight = w;
    done = false;
    result.outcome = Solver::Outcome::OutOfBudget;
    result.moves.clear();
    result.optimal = false;
    result.states = result.expanded = result.deadEnds = 0;
    nodes.push_back({e.root, 0, {}, 0});
    keys->make(e.root, key.data());
    table.insert(key.data(), 0);
    push({weight * (*bound)(e.root), 0, 0});
  }

  void push(Open o) {
    open.push_back(o);
    std::push_heap(open.begin(), open.end());
  }

  void finish(Solver::Outcome outcome) {
    result.outcome = outcome;
    result.states = table.size();
    done = true;
  }

  // Expands at most `budget` states (no limit when negative); true once the search has ended.
  bool run(std::int64_t budget) {
    while (!done) {
      if (open.empty()) {
        finish(Solver::Outcome::Unsolvable);
        break;
      }
      // Tested before anything is popped, so a pause leaves the heap whole and the next call goes
      // on from there. A budget of 2 allows two passes and returns false at the third.
      if (budget >= 0 && budget-- == 0) return false;
      std::pop_heap(open.begin(), open.end());
      const Open top = open.back();
      open.pop_back();
      if (nodes[top.node].g != top.g) continue;  // a shorter way here was found after this entry
      // A copy, because adding children below can move the storage of `nodes`.
      const State state = nodes[top.node].state;
      // The win is tested when a state leaves the heap, not when it is generated: only then, with
      // weight 1, can no entry still open lead to a shorter list.
      if (won(state, e.required)) {
        for (std::uint32_t i = top.node; nodes[i].parent != i; i = nodes[i].parent) result.moves.push_back(nodes[i].move);
        std::reverse(result.moves.begin(), result.moves.end());
        result.optimal = weight == 1;
        finish(Solver::Outcome::Solved);
        break;
      }
      ++result.expanded;
      generateMoves(state, e.n, *info, moves);
      for (const Pour& p : moves) {
        const State child = applyPour(state, p, *info);
        keys->make(child, key.data());
        const int g = top.g + 1;
        // The index offered is the one the child will get if it is new, so the push_back below
        // must come before any other growth of `nodes`. For a known key, `slot` leads to the node
        // stored earlier.
        auto [slot, isNew] = table.insert(key.data(), static_cast<std::uint32_t>(nodes.size()));
        if (!isNew) {
          Node& known = nodes[*slot];
          if (known.g <= g) continue;
          known = {child, top.node, {p.source, p.target}, g};
          push({g + weight * (*bound)(child), g, *slot});
          continue;
        }
        nodes.push_back({child, top.node, {p.source, p.target}, g});
        push({g + weight * (*bound)(child), g, static_cast<std::uint32_t>(nodes.size() - 1)});
        // The break leaves only the loop over moves; `done`, set by finish(), ends the outer one.
        // Children already queued are not examined, even if one of them wins.
        if (table.size() >= maxStates) {
          finish(Solver::Outcome::OutOfBudget);
          break;
        }
      }
    }
    return true;
  }
};

Solver::Result bestFirst(const Encoded& e, std::uint64_t maxStates, int weight) {
  BestFirst search;
  search.begin(e, maxStates, weight);
  search.run(-1);
  return search.result;
}

// A state on the depth-first search's stack, with its moves in the pour list.
struct SearchFrame {
  State state;
  // Indexes rather than pointers, since `pours` may move when it grows.
  std::size_t begin, end, next;  // its moves in `pours`
  Move via;                      // the move that led here
};

}  // namespace

struct Solver::Workspace::Kept {
  StateTable table{1};
  std::vector<std::uint64_t> key;
  std::vector<SearchFrame> stack;
  std::vector<Pour> pours, scratch;
  Result result;
};

Solver::Workspace::Workspace() : kept_(std::make_unique<Kept>()) {
  // Room for the searches of a board (the lists grow past it when a search needs more).
  kept_->stack.reserve(256);
  kept_->pours.reserve(2048);
  kept_->scratch.reserve(256);
}
// Defined here, where Kept is complete, as the unique_ptr needs that to delete it.
Solver::Workspace::~Workspace() = default;

const char* outcomeName(Solver::Outcome outcome) {
  switch (outcome) {
    case Solver::Outcome::Solved: return "solved";
    case Solver::Outcome::Unsolvable: return "unsolvable";
    case Solver::Outcome::OutOfBudget: return "out of budget";
  }
  return "?";
}

// Only the number of distinct colours is limited, not their values: a board using just colours 3
// and 40 counts as two. The first `distinct` places of `seen` hold those met so far.
std::optional<std::string> Solver::supports(const Board& puzzle) {
  if (static_cast<int>(puzzle.tubes.size()) > kMaxTubes) {
    return "more than " + std::to_string(kMaxTubes) + " tubes";
  }
  std::array<int, kMaxColours> seen{};
  int distinct = 0;
  for (const auto& t : puzzle.tubes) {
    if (static_cast<int>(t.size()) > game::rules::kCapacity) return "a tube holds more than four layers";
    for (int c : t) {
      if (c < 0) return "a negative colour index";
      if (std::find(seen.begin(), seen.begin() + distinct, c) != seen.begin() + distinct) continue;
      if (distinct == kMaxColours) return "more than " + std::to_string(kMaxColours) + " distinct colours";
      seen[static_cast<std::size_t>(distinct++)] = c;
    }
  }
  return std::nullopt;
}

Solver::Result Solver::solve(const Board& puzzle) const {
  Workspace ws;
  return solve(puzzle, ws);
}

// The result is reset field by field so that its move list keeps its room. A refused puzzle
// returns with that reset result, and a board already won returns Solved with no moves.
const Solver::Result& Solver::solve(const Board& puzzle, Workspace& ws) const {
  Workspace::Kept& w = *ws.kept_;
  Result& result = w.result;
  result.outcome = Outcome::OutOfBudget;
  result.moves.clear();
  result.optimal = false;
  result.states = result.expanded = result.deadEnds = 0;
  if (supports(puzzle)) return result;
  const Encoded e = encode(puzzle);
  const auto& info = tubeTable(e.colours);
  if (won(e.root, e.required)) {
    result.outcome = Outcome::Solved;
    return result;
  }
  const KeyMaker keys(e.n);
  StateTable& table = w.table;
  table.reset(keys.words());
  std::vector<std::uint64_t>& key = w.key;
  key.assign(static_cast<std::size_t>(keys.words()), 0);
  std::vector<SearchFrame>& stack = w.stack;
  std::vector<Pour>& pours = w.pours;
  std::vector<Pour>& scratch = w.scratch;
  stack.clear();
  pours.clear();

  // Every frame owns a slice at the end of `pours`. If the root has 3 moves it holds 0 to 3, and a
  // child with 2 holds 3 to 5; dropping the child cuts the list back to 3.
  auto push = [&](const State& s, Move via) {
    generateMoves(s, e.n, info, scratch);
    const std::size_t begin = pours.size();
    pours.insert(pours.end(), scratch.begin(), scratch.end());
    stack.push_back({s, begin, pours.size(), begin, via});
    ++result.expanded;
  };

  keys.make(e.root, key.data());
  table.insert(key.data(), 0);
  push(e.root, {});
  while (!stack.empty()) {
    SearchFrame& f = stack.back();
    if (f.next == f.end) {
      pours.resize(f.begin);
      stack.pop_back();
      ++result.deadEnds;
      continue;
    }
    // `next` advances before the child is pushed, so coming back to this frame goes on with the
    // following move.
    const Pour p = pours[f.next++];
    const State child = applyPour(f.state, p, info);
    if (won(child, e.required)) {
      // Starts at 1 because the root's frame has no move leading to it; the winning pour was never
      // pushed, so it is added after the loop.
      for (std::size_t i = 1; i < stack.size(); ++i) result.moves.push_back(stack[i].via);
      result.moves.push_back({p.source, p.target});
      result.outcome = Outcome::Solved;
      result.states = table.size();
      return result;
    }
    keys.make(child, key.data());
    // The table serves as a plain set here, so the stored value does not matter. A state met
    // before is skipped, which also keeps the search from going round in circles.
    if (!table.insert(key.data(), 0).second) continue;
    if (table.size() >= limits_.maxStates) {
      result.outcome = Outcome::OutOfBudget;
      result.states = table.size();
      return result;
    }
    // Must stay the last step of the pass: the push can move the stack's storage and leave `f`
    // dangling.
    push(child, {p.source, p.target});
  }
  result.outcome = Outcome::Unsolvable;
  result.states = table.size();
  return result;
}

// Up to three searches, each with the full state limit: exact, then weight 3, then depth first,
// whose list can be much longer. Unsolvable from any of them is final. `states` adds up all the
// searches run, while `expanded` covers only the last.
Solver::Result Solver::solveShortest(const Board& puzzle) const {
  Result result;
  if (supports(puzzle)) return result;
  const Encoded e = encode(puzzle);
  result = bestFirst(e, limits_.maxStates, 1);
  if (result.outcome != Outcome::OutOfBudget) return result;
  const std::uint64_t spent = result.states;
  result = bestFirst(e, limits_.maxStates, 3);
  result.states += spent;
  if (result.outcome != Outcome::OutOfBudget) return result;
  Result any = solve(puzzle);
  any.states += result.states;
  return any;
}

struct Solver::ShortestSearch::Kept {
  BestFirst search;
};

Solver::ShortestSearch::ShortestSearch() : kept_(std::make_unique<Kept>()) {}
Solver::ShortestSearch::~ShortestSearch() = default;

// For a refused puzzle the result is replaced too, so an earlier search's moves are not taken for
// this one's, and step() returns true at once.
void Solver::ShortestSearch::begin(const Board& puzzle, std::uint64_t maxStates) {
  BestFirst& s = kept_->search;
  if (supports(puzzle)) {
    s.done = true;
    s.result = Result{};
    return;
  }
  s.begin(encode(puzzle), maxStates, 1);
}

bool Solver::ShortestSearch::step(std::int64_t expansions) { return kept_->search.run(expansions); }
bool Solver::ShortestSearch::finished() const { return kept_->search.done; }
const Solver::Result& Solver::ShortestSearch::result() const { return kept_->search.result; }

}  // namespace game
