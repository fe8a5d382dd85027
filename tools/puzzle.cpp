/*
 * Recognises puzzles that differ only in tube order or colour names, and offers small counts and a
 * move printout. shapeHash gives such puzzles the same value, so it can group likely repeats
 * quickly; isRenamingOf then settles the question by searching for an actual pairing of tubes and
 * colours. Both rest on refinedColourLabels, which describes a colour by where it sits and never
 * by its index.
 */
#include "tools/puzzle.h"

#include <algorithm>
#include <sstream>

#include "engine/core/color.h"
#include "game/board/pour_rules.h"

namespace tools {
namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
  // splitmix64 finaliser over the running value; order-sensitive.
  std::uint64_t z = h ^ (v + 0x9E3779B97F4A7C15ULL + (h << 6) + (h >> 2));
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// Sorting first makes the result independent of the order in which the values were collected,
// which is what hides tube order from the hash.
std::uint64_t hashSorted(std::vector<std::uint64_t> values, std::uint64_t seed) {
  std::sort(values.begin(), values.end());
  std::uint64_t h = seed;
  for (std::uint64_t v : values) h = mix(h, v);
  return h;
}

// Colour-renaming-invariant labels refined a few rounds (each colour learns where it sits and what
// the tubes it sits in look like). Returns the final label of every colour.
std::vector<std::uint64_t> refinedColourLabels(const Puzzle& p, int colours, int rounds) {
  // Every colour starts equal, so differences arise only from where colours sit. A colour index
  // that no tube uses keeps the label 1.
  std::vector<std::uint64_t> label(static_cast<std::size_t>(colours), 1);
  // The bound is inclusive: rounds = 3 makes four passes.
  for (int round = 0; round <= rounds; ++round) {
    std::vector<std::uint64_t> tubeLabel(p.tubes.size());
    for (std::size_t t = 0; t < p.tubes.size(); ++t) {
      std::uint64_t h = mix(7, p.tubes[t].size());
      for (int c : p.tubes[t]) h = mix(h, label[static_cast<std::size_t>(c)]);
      tubeLabel[t] = h;
    }
    std::vector<std::vector<std::uint64_t>> seen(static_cast<std::size_t>(colours));
    for (std::size_t t = 0; t < p.tubes.size(); ++t) {
      for (std::size_t i = 0; i < p.tubes[t].size(); ++i) {
        seen[static_cast<std::size_t>(p.tubes[t][i])].push_back(mix(tubeLabel[t], i));
      }
    }
    for (int c = 0; c < colours; ++c) {
      label[static_cast<std::size_t>(c)] =
          hashSorted(seen[static_cast<std::size_t>(c)], label[static_cast<std::size_t>(c)]);
    }
  }
  return label;
}

struct Matcher {
  const Puzzle& a;
  const Puzzle& b;
  std::vector<int> order;        // tubes of a, most constrained first
  std::vector<bool> used;        // tubes of b already matched
  std::vector<int> aToB, bToA;   // colour renaming under construction, -1 = free
  std::vector<std::uint64_t> labelA, labelB;

  // Pairs tube order[k] of a with each unused tube of b of equal size, extends the renaming layer
  // by layer, and recurses. The tube counts must be equal, as isRenamingOf checks, so that pairing
  // every tube of a also uses up b.
  bool tryMatch(std::size_t k) {
    if (k == order.size()) return true;
    const std::vector<int>& ta = a.tubes[static_cast<std::size_t>(order[k])];
    for (std::size_t j = 0; j < b.tubes.size(); ++j) {
      const std::vector<int>& tb = b.tubes[j];
      if (used[j] || tb.size() != ta.size()) continue;
      std::vector<std::pair<int, int>> added;
      bool ok = true;
      for (std::size_t i = 0; i < ta.size() && ok; ++i) {
        const int ca = ta[i];
        const int cb = tb[i];
        const int ma = aToB[static_cast<std::size_t>(ca)];
        const int mb = bToA[static_cast<std::size_t>(cb)];
        if (ma == -1 && mb == -1) {
          // Equal labels are necessary but not sufficient for a pairing, so unequal ones reject
          // the tube early.
          if (labelA[static_cast<std::size_t>(ca)] != labelB[static_cast<std::size_t>(cb)]) {
            ok = false;
            break;
          }
          aToB[static_cast<std::size_t>(ca)] = cb;
          bToA[static_cast<std::size_t>(cb)] = ca;
          added.emplace_back(ca, cb);
        } else if (ma != cb || mb != ca) {
          ok = false;
        }
      }
      if (ok) {
        used[j] = true;
        if (tryMatch(k + 1)) return true;
        used[j] = false;
      }
      // Frees just the pairs this tube added, after a partial match as well as after a failed
      // recursion; pairs fixed by earlier tubes must survive for the next candidate. Matching {0,
      // 1} against {3, 3} may map 0 to 3 before 1 clashes, and 0 is then freed again.
      for (const auto& [ca, cb] : added) {
        aToB[static_cast<std::size_t>(ca)] = -1;
        bToA[static_cast<std::size_t>(cb)] = -1;
      }
    }
    return false;
  }
};

}  // namespace

int colourCount(const Puzzle& puzzle) {
  int n = 0;
  for (const auto& t : puzzle.tubes) {
    for (int c : t) n = std::max(n, c + 1);
  }
  // Indexes are dense by construction, but a hand-made puzzle may skip some: count the used ones.
  std::vector<bool> used(static_cast<std::size_t>(n), false);
  for (const auto& t : puzzle.tubes) {
    for (int c : t) used[static_cast<std::size_t>(c)] = true;
  }
  return static_cast<int>(std::count(used.begin(), used.end(), true));
}

int layerCount(const Puzzle& puzzle) {
  int n = 0;
  for (const auto& t : puzzle.tubes) n += static_cast<int>(t.size());
  return n;
}

namespace {
// Arrays indexed by colour need this size, which exceeds colourCount when indexes are skipped:
// colours 0 and 2 give 3 here and 2 there.
int colourBound(const Puzzle& p) {
  int n = 0;
  for (const auto& t : p.tubes) {
    for (int c : t) n = std::max(n, c + 1);
  }
  return n;
}
}  // namespace

std::uint64_t shapeHash(const Puzzle& puzzle) {
  const int colours = colourBound(puzzle);
  const std::vector<std::uint64_t> label = refinedColourLabels(puzzle, colours, 3);
  std::vector<std::uint64_t> tubes;
  for (const auto& t : puzzle.tubes) {
    std::uint64_t h = mix(11, t.size());
    for (int c : t) h = mix(h, label[static_cast<std::size_t>(c)]);
    tubes.push_back(h);
  }
  // The winning count is mixed in because equal boards with different goals are different puzzles.
  return mix(hashSorted(std::move(tubes), 3), static_cast<std::uint64_t>(puzzle.tubesToComplete));
}

bool isRenamingOf(const Puzzle& a, const Puzzle& b) {
  if (a.tubesToComplete != b.tubesToComplete || a.tubes.size() != b.tubes.size()) return false;
  if (colourCount(a) != colourCount(b) || layerCount(a) != layerCount(b)) return false;
  const int ca = colourBound(a);
  const int cb = colourBound(b);
  Matcher m{a, b, {}, std::vector<bool>(b.tubes.size(), false),
            std::vector<int>(static_cast<std::size_t>(ca), -1),
            std::vector<int>(static_cast<std::size_t>(cb), -1), refinedColourLabels(a, ca, 3),
            refinedColourLabels(b, cb, 3)};
  for (std::size_t i = 0; i < a.tubes.size(); ++i) m.order.push_back(static_cast<int>(i));
  // Longest tubes first: they fix the most colours at once.
  std::stable_sort(m.order.begin(), m.order.end(), [&a](int x, int y) {
    return a.tubes[static_cast<std::size_t>(x)].size() > a.tubes[static_cast<std::size_t>(y)].size();
  });
  return m.tryMatch(0);
}

// Moves are numbered from 1, while tube numbers are printed as stored.
std::string formatMoves(const std::vector<Move>& moves) {
  std::ostringstream out;
  for (std::size_t i = 0; i < moves.size(); ++i) {
    out << (i + 1) << ". tube " << moves[i].source << " -> tube " << moves[i].target << '\n';
  }
  return out.str();
}

}  // namespace tools
