/*
 * Precomputes the layers, top run and validity of every 16-bit tube code, so that callers can look
 * them up. The table is built on the first call to tubeTable and shared by later calls.
 */
#include "tools/packed_board.h"

namespace tools::packed {

const std::vector<TubeInfo>& tubeTable() {
  static const std::vector<TubeInfo> table = [] {
    std::vector<TubeInfo> t(65536);
    for (std::uint32_t code = 0; code < 65536; ++code) {
      TubeInfo info;
      int count = 0;
      bool gap = false;
      info.valid = true;
      for (int i = 0; i < 4; ++i) {
        const auto v = static_cast<std::uint8_t>((code >> (4 * i)) & 0xF);
        if (v == 0) {
          gap = true;
        } else if (gap) {
          // A layer above an empty slot: 0x0201 reads 1, 0, 2 from the low end and is invalid,
          // while 0x0021 is valid with two layers.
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
      t[code] = info;
    }
    return t;
  }();
  return table;
}

}  // namespace tools::packed
