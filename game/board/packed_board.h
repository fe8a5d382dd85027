#pragma once
// The solver's compact board: the encoding shared by the solver and the difficulty measure.
//
// A tube is a 16-bit code, layer i (bottom = 0) in bits 4i..4i+3 holding colour + 1, 0 for no
// layer; a board is up to kMaxTubes codes plus a completed bit per tube. Pours go through the game's
// pour rules (game/board/pour_rules.h) on decoded slots, so this encoding cannot disagree with play.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "game/board/pour_rules.h"
#include "game/board/board.h"

namespace game::packed {

inline constexpr int kMaxTubes = 32;
inline constexpr int kMaxColours = 15;

using Code = std::uint16_t;
static_assert(rules::kCapacity * 4 == 16, "a tube code holds one 4-bit colour per layer");

inline constexpr auto kSame = [](std::uint8_t a, std::uint8_t b) { return a == b; };

struct TubeInfo {
  std::array<std::uint8_t, rules::kCapacity> slots{};  // colour + 1 per layer
  std::uint8_t count = 0;
  std::uint8_t run = 0;       // top run length
  bool uniform = false;       // every layer has the top colour (and count > 0)
  bool full1 = false;         // four layers of one colour
  bool valid = false;         // layers contiguous from the bottom
};

using TubeTable = std::array<TubeInfo, 65536>;

// Facts about tube codes, worked out with the pour rules: the entries of every code whose layers hold
// colours 1..`colours` (and no layer) are filled the first time a board of that many colours asks, so a
// small board pays only for its own few codes. Safe to call from several threads.
const TubeTable& tubeTable(int colours);

struct State {
  std::array<Code, kMaxTubes> code{};
  std::uint32_t completed = 0;  // bit per tube
  std::uint8_t completions = 0;
};

inline bool isCompleted(const State& s, int i) { return ((s.completed >> i) & 1U) != 0; }

struct Pour {
  std::uint8_t source;
  std::uint8_t target;
  std::uint8_t amount;
  std::int16_t score;
};

// Applies a pour the rules accepted; `amount` layers of the source's top colour move.
inline State applyPour(const State& s, const Pour& p, const TubeTable& info) {
  State r = s;
  const Code src = s.code[p.source];
  const Code dst = s.code[p.target];
  const TubeInfo& si = info[src];
  const TubeInfo& ti = info[dst];
  const int keep = si.count - p.amount;
  r.code[p.source] = static_cast<Code>(keep == 0 ? 0 : (src & ((1U << (4 * keep)) - 1U)));
  const Code colour = si.slots[si.count - 1U];
  Code add = 0;
  for (int i = 0; i < p.amount; ++i) add = static_cast<Code>(add | (colour << (4 * (ti.count + i))));
  r.code[p.target] = static_cast<Code>(dst | add);
  if (info[r.code[p.target]].full1) {
    r.completed |= 1U << p.target;
    r.completions = static_cast<std::uint8_t>(r.completions + 1);
  }
  return r;
}

// Every pour worth trying from `s`, best first. Pruned, because they cannot change what is
// reachable: sources and targets that duplicate an earlier tube's content (empty tubes included),
// and pouring a one-colour tube whole into an empty tube unless that completes it.
inline void generateMoves(const State& s, int n, const TubeTable& info, std::vector<Pour>& out) {
  out.clear();
  for (int i = 0; i < n; ++i) {
    const Code sc = s.code[static_cast<std::size_t>(i)];
    if (isCompleted(s, i) || sc == 0) continue;
    bool twin = false;
    for (int j = 0; j < i && !twin; ++j) twin = !isCompleted(s, j) && s.code[static_cast<std::size_t>(j)] == sc;
    if (twin) continue;
    const TubeInfo& si = info[sc];
    for (int t = 0; t < n; ++t) {
      if (t == i) continue;
      const Code tc = s.code[static_cast<std::size_t>(t)];
      const TubeInfo& ti = info[tc];
      const int amount = game::rules::pourSize(si.slots.data(), si.count, isCompleted(s, i),
                                               ti.slots.data(), ti.count, isCompleted(s, t), kSame);
      if (amount == 0) continue;
      if (tc == 0 && si.uniform && !si.full1) continue;
      bool twinTarget = false;
      for (int u = 0; u < t && !twinTarget; ++u) {
        twinTarget = u != i && !isCompleted(s, u) && s.code[static_cast<std::size_t>(u)] == tc;
      }
      if (twinTarget) continue;
      int score;
      const bool completes = ti.count + amount == rules::kCapacity && (tc == 0 ? si.full1 : ti.uniform);
      if (completes) {
        score = 1000;
      } else if (tc != 0) {
        score = 500;
        if (ti.uniform) score += 100;
        if (amount == si.run) score += 50;
        if (amount == si.count) score += 30;
      } else {
        score = 100 + si.run;  // into an empty tube: uncovers the layer below the run
      }
      out.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(t),
                     static_cast<std::uint8_t>(amount), static_cast<std::int16_t>(score)});
    }
  }
  // Best first, equal scores in the order made: an insertion sort in place (the lists are short, and
  // std::stable_sort takes a buffer from the heap each time).
  for (std::size_t i = 1; i < out.size(); ++i) {
    const Pour p = out[i];
    std::size_t j = i;
    for (; j > 0 && out[j - 1].score < p.score; --j) out[j] = out[j - 1];
    out[j] = p;
  }
}

// Canonical key of a state: the codes of the tubes still in play, largest first, completed tubes
// counted as 0. The number of completed tubes follows from the layers left (each took four), so
// two states share a key exactly when one is a reordering of the other.
class KeyMaker {
 public:
  explicit KeyMaker(int n) : n_(n), words_((n + 3) / 4) {}
  int words() const { return words_; }

  void make(const State& s, std::uint64_t* out) const {
    std::array<Code, kMaxTubes> k{};
    for (int i = 0; i < n_; ++i) k[static_cast<std::size_t>(i)] = isCompleted(s, i) ? Code{0} : s.code[static_cast<std::size_t>(i)];
    // Insertion sort, descending: n is small.
    for (int i = 1; i < n_; ++i) {
      const Code v = k[static_cast<std::size_t>(i)];
      int j = i - 1;
      while (j >= 0 && k[static_cast<std::size_t>(j)] < v) {
        k[static_cast<std::size_t>(j + 1)] = k[static_cast<std::size_t>(j)];
        --j;
      }
      k[static_cast<std::size_t>(j + 1)] = v;
    }
    for (int w = 0; w < words_; ++w) {
      std::uint64_t word = 0;
      for (int b = 0; b < 4; ++b) {
        const int idx = 4 * w + b;
        if (idx < n_) word |= static_cast<std::uint64_t>(k[static_cast<std::size_t>(idx)]) << (16 * b);
      }
      out[w] = word;
    }
  }

 private:
  int n_;
  int words_;
};

inline std::uint64_t hashKey(const std::uint64_t* key, int words) {
  std::uint64_t h = 0x243F6A8885A308D3ULL;
  for (int i = 0; i < words; ++i) {
    h ^= key[i];
    h *= 0x9E3779B97F4A7C15ULL;
    h ^= h >> 29;
  }
  h *= 0xBF58476D1CE4E5B9ULL;
  return h ^ (h >> 32);
}

// Open-addressing set of fixed-width keys with one 32-bit value each.
class StateTable {
 public:
  explicit StateTable(int words) : words_(words) { rehash(1U << 12); }

  std::size_t size() const { return size_; }
  // Empty again, for keys of `words` words, keeping the room it has.
  void reset(int words) {
    if (words != words_) {
      words_ = words;
      keys_.assign(capacity_ * static_cast<std::size_t>(words_), 0);
    }
    std::fill(tags_.begin(), tags_.end(), 0U);
    size_ = 0;
  }

  // Returns the slot's value pointer and whether the key was new (its value is then `value`).
  std::pair<std::uint32_t*, bool> insert(const std::uint64_t* key, std::uint32_t value) {
    if ((size_ + 1) * 2 > capacity_) rehash(capacity_ * 2);
    const std::uint64_t h = hashKey(key, words_);
    const std::uint32_t tag = static_cast<std::uint32_t>(h >> 32) | 1U;
    std::size_t slot = static_cast<std::size_t>(h) & (capacity_ - 1);
    while (true) {
      if (tags_[slot] == 0) {
        tags_[slot] = tag;
        std::memcpy(&keys_[slot * static_cast<std::size_t>(words_)], key, sizeof(std::uint64_t) * static_cast<std::size_t>(words_));
        values_[slot] = value;
        ++size_;
        return {&values_[slot], true};
      }
      if (tags_[slot] == tag &&
          std::memcmp(&keys_[slot * static_cast<std::size_t>(words_)], key, sizeof(std::uint64_t) * static_cast<std::size_t>(words_)) == 0) {
        return {&values_[slot], false};
      }
      slot = (slot + 1) & (capacity_ - 1);
    }
  }

 private:
  void rehash(std::size_t capacity) {
    std::vector<std::uint32_t> oldTags = std::move(tags_);
    std::vector<std::uint64_t> oldKeys = std::move(keys_);
    std::vector<std::uint32_t> oldValues = std::move(values_);
    const std::size_t oldCapacity = capacity_;
    capacity_ = capacity;
    tags_.assign(capacity_, 0);
    keys_.assign(capacity_ * static_cast<std::size_t>(words_), 0);
    values_.assign(capacity_, 0);
    size_ = 0;
    for (std::size_t i = 0; i < oldCapacity; ++i) {
      if (oldTags[i] != 0) insert(&oldKeys[i * static_cast<std::size_t>(words_)], oldValues[i]);
    }
  }

  int words_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::vector<std::uint32_t> tags_;
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
};

struct Encoded {
  State root;
  int n = 0;
  int required = 0;
  int colours = 0;
};

inline Encoded encode(const Board& p) {
  Encoded e;
  e.n = static_cast<int>(p.tubes.size());
  e.required = p.tubesToComplete;
  // Board colour -> dense index; the colours of a board are small indexes, larger ones are rare.
  std::array<int, 64> small;
  small.fill(-1);
  std::vector<int> large;
  auto dense = [&](int c) -> int& {
    if (c < static_cast<int>(small.size())) return small[static_cast<std::size_t>(c)];
    const auto k = static_cast<std::size_t>(c) - small.size();
    if (k >= large.size()) large.resize(k + 1, -1);
    return large[k];
  };
  for (std::size_t t = 0; t < p.tubes.size(); ++t) {
    Code code = 0;
    for (std::size_t i = 0; i < p.tubes[t].size(); ++i) {
      int& d = dense(p.tubes[t][i]);
      if (d < 0) d = e.colours++;
      code = static_cast<Code>(code | ((d + 1) << (4 * i)));
    }
    e.root.code[t] = code;
  }
  return e;
}

inline bool won(const State& s, int required) { return game::rules::isWon(s.completions, required); }

}  // namespace game::packed
