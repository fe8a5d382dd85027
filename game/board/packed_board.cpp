/*
 * Fills a shared table of facts about tube codes on demand. tubeTable decodes new codes through
 * infoOf under a lock, then publishes them: the release store of filledUpTo pairs with the acquire
 * load, so a caller that finds its colour count covered reads finished entries without locking.
 */
#include "game/board/packed_board.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace game::packed {
namespace {

TubeInfo infoOf(std::uint32_t code) {
  TubeInfo info;
  int count = 0;
  bool gap = false;
  info.valid = true;
  for (int i = 0; i < rules::kCapacity; ++i) {
    // Code 0x0021 reads 1, 2, 0, 0 from the bottom: two layers. Code 0x0201 has a layer above an
    // empty slot and is invalid.
    const auto v = static_cast<std::uint8_t>((code >> (4 * i)) & 0xF);
    if (v == 0) {
      gap = true;
    } else if (gap) {
      info.valid = false;
    } else {
      info.slots[static_cast<std::size_t>(i)] = v;
      ++count;
    }
  }
  info.count = static_cast<std::uint8_t>(count);
  info.run = static_cast<std::uint8_t>(game::rules::topRunLength(info.slots.data(), count, kSame));
  info.uniform = count > 0 && info.run == count;
  info.full1 = game::rules::isFullOfOneColour(info.slots.data(), count, kSame);
  return info;
}

TubeTable table;                  // zero (untouched memory) until filled
std::atomic<int> filledUpTo{-1};  // every code whose layers are all <= this is filled
std::mutex filling;

}  // namespace

const TubeTable& tubeTable(int colours) {
  colours = std::clamp(colours, 0, kMaxColours);
  if (filledUpTo.load(std::memory_order_acquire) >= colours) return table;
  const std::lock_guard<std::mutex> lock(filling);
  // Read again under the lock, as another thread may have filled more while this one waited.
  const int done = filledUpTo.load(std::memory_order_relaxed);
  // Only codes not filled before are written: other threads may be reading those.
  for (int a = 0; a <= colours; ++a)
    for (int b = 0; b <= colours; ++b)
      for (int c = 0; c <= colours; ++c)
        for (int d = 0; d <= colours; ++d) {
          // Going from 2 colours to 3 writes the 256 - 81 = 175 codes that contain a 3.
          if (std::max({a, b, c, d}) <= done) continue;
          const auto code = static_cast<std::uint32_t>(a | b << 4 | c << 8 | d << 12);
          table[code] = infoOf(code);
        }
  filledUpTo.store(std::max(done, colours), std::memory_order_release);
  return table;
}

}  // namespace game::packed
