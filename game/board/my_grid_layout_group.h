#pragma once
// The board's grid: an ordinary row-by-row grid whose last, incomplete line is aligned on its own, so a
// short last row is centred (or left or right aligned) like the full rows above it instead of starting
// at the block's left edge. With the vertical start axis the last column is the one aligned on its own.
//
// Mirrored start corners keep counting across the full block: on a right-hand corner the children of a
// short last row lie (columns - children in the row) cells further right than a row aligned on its own
// would.
#include "engine/ui/grid_layout_group.h"

namespace game {

class MyGridLayoutGroup : public engine::GridLayoutGroup {
 public:
  void setLayoutVertical() override;
};

}  // namespace game
