/*
 * Turns a board into a short text code and back by packing it into one large number.
 * encodeLevelCode lists the board as fields, each a value below its radix, and folds them into a
 * BigNumber with mulAdd; decodeLevelCode takes them off again with divMod. Several radices depend
 * on fields read earlier, so the two functions must change together, field for field. Both use
 * boardFault, the encoder before it starts and the decoder on its result. boardOf and levelOf
 * convert between boards and level records.
 */
#include "game/modes/level_code.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>

namespace game {

namespace {

constexpr std::uint32_t kVersionRadix = 8;
constexpr std::uint32_t kCheckRadix = 1u << 16;
constexpr std::uint32_t kCountRadix = 17;  // completions 0..16
constexpr std::uint32_t kMaskRadix = 1u << kLevelCodeColours;
constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::uint32_t kBase = 36;

// An unsigned number of any size: little-endian 32-bit limbs, no high zero limbs.
class BigNumber {
 public:
  bool isZero() const { return limbs_.empty(); }
  // Works from the lowest limb up. `factor` must not be 0, or zero limbs would stay behind and
  // isZero would be wrong.
  void mulAdd(std::uint32_t factor, std::uint32_t add) {
    std::uint64_t carry = add;
    for (std::uint32_t& l : limbs_) {
      // The largest product of two 32-bit values plus a 32-bit carry still fits in 64 bits.
      const std::uint64_t v = std::uint64_t{l} * factor + carry;
      l = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  // Divides by `divisor` (> 0) and returns the remainder.
  std::uint32_t divMod(std::uint32_t divisor) {
    std::uint64_t rem = 0;
    for (std::size_t i = limbs_.size(); i-- > 0;) {
      // `rem` is below `divisor`, so the quotient fits in one limb.
      const std::uint64_t v = (rem << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(v / divisor);
      rem = v % divisor;
    }
    while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    return static_cast<std::uint32_t>(rem);
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

struct Field {
  std::uint32_t value;
  std::uint32_t radix;
};

std::uint64_t choose(int n, int k) {
  if (k < 0 || n < k) return 0;
  std::uint64_t r = 1;
  // Multiplying before dividing keeps each step exact, since r is then a binomial itself: for
  // choose(5, 2) it goes 1, 4, 10.
  for (int i = 1; i <= k; ++i) r = r * static_cast<std::uint64_t>(n - k + i) / static_cast<std::uint64_t>(i);
  return r;
}

// Ways to give `tubes` tubes one to four layers each, `layers` in all.
std::uint64_t lengthWays(int tubes, int layers) {
  static const auto table = [] {
    std::array<std::array<std::uint64_t, 4 * kMaxBoardTubes + 1>, kMaxBoardTubes + 1> t{};
    t[0][0] = 1;
    // The last tube takes l layers and the other n - 1 share the rest. For 2 tubes and 5 layers
    // that gives 4 ways: 1+4, 2+3, 3+2 and 4+1.
    for (int n = 1; n <= kMaxBoardTubes; ++n)
      for (int s = 0; s <= 4 * kMaxBoardTubes; ++s)
        for (int l = 1; l <= 4 && l <= s; ++l) t[n][s] += t[n - 1][s - l];
    return t;
  }();
  if (tubes < 0 || tubes > kMaxBoardTubes || layers < 0 || layers > 4 * kMaxBoardTubes) return 0;
  return table[static_cast<std::size_t>(tubes)][static_cast<std::size_t>(layers)];
}

std::uint32_t checkOf(const std::vector<Field>& payload) {
  std::uint32_t h = 2166136261u;  // FNV-1a over the fields' values
  for (const Field& f : payload)
    for (int b = 0; b < 4; ++b) {
      h ^= (f.value >> (8 * b)) & 0xFF;
      h *= 16777619u;
    }
  // Folds the upper half into the lower, so that all 32 bits count in the 16-bit check.
  return (h ^ (h >> 16)) & 0xFFFF;
}

constexpr const char* kMistyped = "the code does not check out: a character is wrong, missing or extra";

}  // namespace

std::string colourName(const ColorDatabase* palette, std::int32_t id) {
  if (palette)
    if (const ColorData* c = palette->getColorById(id); c && !c->name.empty()) return c->name;
  return "colour " + std::to_string(id);
}

std::optional<std::string> boardFault(const BoardSpec& board, const ColorDatabase* palette) {
  if (board.tubes.empty()) return "the board needs at least one filled tube";
  if (board.emptyTubes < 0) return "the board cannot have fewer than no empty tubes";
  if (board.tubeCount() > kMaxBoardTubes)
    return "a board holds at most " + std::to_string(kMaxBoardTubes) + " tubes (has " + std::to_string(board.tubeCount()) + ")";
  std::array<int, kLevelCodeColours> counts{};
  for (std::size_t i = 0; i < board.tubes.size(); ++i) {
    const auto& t = board.tubes[i];
    if (t.empty()) return "filled tube " + std::to_string(i + 1) + " has no layers";
    if (t.size() > 4) return "tube " + std::to_string(i + 1) + " holds more than 4 layers";
    for (std::int32_t id : t) {
      // The range test also guards the index into `counts` below; without a palette it is the only
      // test.
      if (id < 0 || id >= kLevelCodeColours || (palette && !palette->getColorById(id)))
        return "colour " + std::to_string(id) + " is not in the palette";
      ++counts[static_cast<std::size_t>(id)];
    }
  }
  int colours = 0;
  for (int id = 0; id < kLevelCodeColours; ++id) {
    const int n = counts[static_cast<std::size_t>(id)];
    if (n == 0) continue;
    ++colours;
    if (n != kLayersPerColour)
      return "Each colour needs " + std::to_string(kLayersPerColour) + " layers: " + colourName(palette, id) + " has " +
             std::to_string(n);
  }
  // With 0 completions every filled tube has to be completed, so 5 filled tubes with only 4
  // colours are refused.
  const int toComplete = board.tubeToComplete > 0 ? board.tubeToComplete : static_cast<int>(board.tubes.size());
  if (toComplete > colours)
    return "the board asks for " + std::to_string(toComplete) + " completed tubes but has " + std::to_string(colours) +
           (colours == 1 ? " colour" : " colours");
  return std::nullopt;
}

std::string encodeLevelCode(const BoardSpec& board) {
  if (boardFault(board)) return {};
  const int filled = static_cast<int>(board.tubes.size());
  std::vector<Field> payload;
  payload.push_back({static_cast<std::uint32_t>(filled - 1), kMaxBoardTubes});
  // The radix shrinks as the filled tubes grow: with 12 of them at most 4 can be empty, so it is
  // 5.
  payload.push_back({static_cast<std::uint32_t>(board.emptyTubes), static_cast<std::uint32_t>(kMaxBoardTubes + 1 - filled)});
  // Zero and below mean the same, so a negative count is written as 0 and reads back as 0.
  payload.push_back({static_cast<std::uint32_t>(std::max(0, board.tubeToComplete)), kCountRadix});
  std::vector<std::int32_t> sequence;  // every layer in reading order
  std::uint32_t mask = 0;
  for (const auto& t : board.tubes)
    for (std::int32_t id : t) {
      sequence.push_back(id);
      mask |= 1u << id;
    }
  payload.push_back({mask, kMaskRadix});
  const int layers = static_cast<int>(sequence.size());
  // The tube lengths, ranked among all the ways to spread that many layers over the filled tubes.
  std::uint64_t rank = 0;
  int left = layers;
  for (int i = 0; i < filled; ++i) {
    const int len = static_cast<int>(board.tubes[static_cast<std::size_t>(i)].size());
    // Counts the arrangements that come earlier because tube i is shorter in them. Two tubes with
    // 4 layers rank 1+3, 2+2 and 3+1 as 0, 1 and 2.
    for (int l = 1; l < len; ++l) rank += lengthWays(filled - 1 - i, left - l);
    left -= len;
  }
  // Both values fit in 32 bits: for 16 tubes the ways add up to 4^16, or 2^32, and that total is
  // spread over many layer counts.
  payload.push_back({static_cast<std::uint32_t>(rank), static_cast<std::uint32_t>(lengthWays(filled, layers))});
  // Colour by colour (by id), the four places it takes among those still free.
  std::vector<int> free(static_cast<std::size_t>(layers));
  for (int i = 0; i < layers; ++i) free[static_cast<std::size_t>(i)] = i;
  for (int id = 0; id < kLevelCodeColours; ++id) {
    if (!(mask & (1u << id))) continue;
    std::uint64_t r = 0;
    int k = 0;
    std::vector<int> rest;
    for (std::size_t j = 0; j < free.size(); ++j) {
      // The k-th place, at index j of the free list, adds choose(j, k), which gives each set of
      // four its own rank: indices 0, 2, 3 and 5 give 0 + 1 + 1 + 5 = 7.
      if (sequence[static_cast<std::size_t>(free[j])] == id)
        r += choose(static_cast<int>(j), ++k);
      else
        rest.push_back(free[j]);
    }
    // The last colour finds just four free places, so its radix is 1 and it adds nothing to the
    // number.
    payload.push_back({static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(choose(static_cast<int>(free.size()), 4))});
    free = std::move(rest);
  }
  std::vector<Field> fields{{kLevelCodeVersion, kVersionRadix}, {checkOf(payload), kCheckRadix}};
  fields.insert(fields.end(), payload.begin(), payload.end());
  BigNumber n;
  // Folds from the last field to the first, so the version ends up lowest and is the first
  // remainder the decoder gets.
  for (std::size_t i = fields.size(); i-- > 0;) n.mulAdd(fields[i].radix, fields[i].value);
  std::string text;
  while (!n.isZero()) text.push_back(kDigits[n.divMod(kBase)]);
  if (text.empty()) text = "0";
  std::reverse(text.begin(), text.end());
  return text;
}

LevelCodeReading decodeLevelCode(std::string_view code) {
  LevelCodeReading out;
  while (!code.empty() && std::isspace(static_cast<unsigned char>(code.front()))) code.remove_prefix(1);
  while (!code.empty() && std::isspace(static_cast<unsigned char>(code.back()))) code.remove_suffix(1);
  if (code.empty()) {
    out.error = "the code is empty";
    return out;
  }
  if (code.size() > static_cast<std::size_t>(kLevelCodeMaxLength)) {
    out.error = "the code is too long: " + std::to_string(code.size()) + " characters, a code has at most " +
                std::to_string(kLevelCodeMaxLength);
    return out;
  }
  BigNumber n;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(code[i]);
    // kBase is not a valid digit, so it marks a character that matched none of the ranges.
    std::uint32_t d = kBase;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z') d = c - 'A' + 10;
    if (d == kBase) {
      const std::string shown = c >= 0x20 && c < 0x7F ? std::string("'") + static_cast<char>(c) + "'"
                                                      : "byte " + std::to_string(static_cast<unsigned>(c));
      // The position counts from 1, after leading spaces have been dropped.
      out.error = "a code has letters and digits only: " + shown + " at character " + std::to_string(i + 1);
      return out;
    }
    n.mulAdd(kBase, d);
  }
  const std::uint32_t version = n.divMod(kVersionRadix);
  // Tested before the other fields are read, since their layout belongs to the version.
  if (version != kLevelCodeVersion) {
    out.error = std::string(kMistyped) + " (or it comes from a newer version of colorpour)";
    return out;
  }
  const std::uint32_t check = n.divMod(kCheckRadix);
  std::vector<Field> payload;
  // Records each field as the encoder listed it, so that checkOf sees the same payload; the calls
  // must keep the encoder's order.
  auto take = [&](std::uint32_t radix) {
    const std::uint32_t v = n.divMod(radix);
    payload.push_back({v, radix});
    return v;
  };
  BoardSpec board;
  const int filled = static_cast<int>(take(kMaxBoardTubes)) + 1;
  board.emptyTubes = static_cast<std::int32_t>(take(static_cast<std::uint32_t>(kMaxBoardTubes + 1 - filled)));
  board.tubeToComplete = static_cast<std::int32_t>(take(kCountRadix));
  const std::uint32_t mask = take(kMaskRadix);
  const int colours = std::popcount(mask);
  const int layers = colours * kLayersPerColour;
  const std::uint64_t ways = lengthWays(filled, layers);
  // A mistyped code can name counts that fit no board, such as one filled tube with two colours (8
  // layers). Stopping here also keeps a radix of 0 away from divMod.
  if (colours == 0 || ways == 0 || ways > 0xFFFFFFFFu) {
    out.error = kMistyped;
    return out;
  }
  std::uint64_t rank = take(static_cast<std::uint32_t>(ways));
  board.tubes.resize(static_cast<std::size_t>(filled));
  int left = layers;
  for (int i = 0; i < filled; ++i) {
    int len = 1;
    // Undoes the ranking: for two tubes and 4 layers, rank 2 passes length 1 (1 way) and length 2
    // (1 way) and stops at 3. When no length below 4 stops it, the length is 4.
    for (; len < 4; ++len) {
      const std::uint64_t c = lengthWays(filled - 1 - i, left - len);
      if (rank < c) break;
      rank -= c;
    }
    board.tubes[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(len));
    left -= len;
  }
  std::vector<std::int32_t> sequence(static_cast<std::size_t>(layers), -1);
  std::vector<int> free(static_cast<std::size_t>(layers));
  for (int i = 0; i < layers; ++i) free[static_cast<std::size_t>(i)] = i;
  for (int id = 0; id < kLevelCodeColours; ++id) {
    if (!(mask & (1u << id))) continue;
    std::uint64_t r = take(static_cast<std::uint32_t>(choose(static_cast<int>(free.size()), 4)));
    std::array<bool, 4 * kMaxBoardTubes> taken{};
    for (int k = 4; k >= 1; --k) {  // the combination's places, largest first
      // Starts at the smallest index possible for k, where choose(c, k) is 0, and climbs to the
      // largest c whose count still fits in r. Rank 7 gives back 5, 3, 2 and 0.
      int c = k - 1;
      while (choose(c + 1, k) <= r) ++c;
      r -= choose(c, k);
      taken[static_cast<std::size_t>(c)] = true;
    }
    std::vector<int> rest;
    for (std::size_t j = 0; j < free.size(); ++j) {
      if (taken[j])
        sequence[static_cast<std::size_t>(free[j])] = id;
      else
        rest.push_back(free[j]);
    }
    free = std::move(rest);
  }
  // Anything left after the last field means the number is too large for these fields, as an extra
  // character can make it.
  if (!n.isZero() || checkOf(payload) != check) {
    out.error = kMistyped;
    return out;
  }
  std::size_t at = 0;
  for (auto& t : board.tubes)
    for (std::int32_t& id : t) id = sequence[at++];
  // A matching check does not make the board valid: the completions field goes up to 16, but a
  // board has at most 14 colours.
  if (auto fault = boardFault(board)) {
    out.error = *fault;
    return out;
  }
  out.board = std::move(board);
  return out;
}

BoardSpec boardOf(const LevelData& level) {
  BoardSpec b;
  for (const TubeData& t : level.tubeDatas) {
    std::vector<std::int32_t> ids;
    for (const ColorData* c : t.colorDatas) {
      if (ids.size() == 4) break;
      // A null colour becomes -1, which boardFault refuses, and it still counts as one of the four
      // layers.
      ids.push_back(c ? c->id : -1);
    }
    b.tubes.push_back(std::move(ids));
  }
  b.emptyTubes = level.empetyTubeCount;
  b.tubeToComplete = level.tubeToComplete;
  return b;
}

LevelData levelOf(const BoardSpec& board, const ColorDatabase& palette) {
  LevelData level;
  for (const auto& t : board.tubes) {
    TubeData data;
    // The record keeps the pointers the palette returns. An id the palette lacks adds no layer, so
    // the tube would come out shorter.
    for (std::int32_t id : t)
      if (const ColorData* c = palette.getColorById(id)) data.colorDatas.push_back(c);
    level.tubeDatas.push_back(std::move(data));
  }
  level.empetyTubeCount = board.emptyTubes;
  level.tubeToComplete = board.tubeToComplete;
  return level;
}

}  // namespace game
