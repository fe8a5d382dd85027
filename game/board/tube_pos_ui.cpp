#include "game/board/tube_pos_ui.h"

#include <algorithm>
#include <vector>

namespace game {

void TubePosUI::startUp() {}

void TubePosUI::update() { layoutSlots(); }

void TubePosUI::layoutSlots() {
  // Rows of up to maxColumns, centred; a short last row is centred on its own.
  std::vector<engine::GameObject*> slots;
  for (auto* c : gameObject().children())
    if (c->activeSelf() && !c->destroyPending()) slots.push_back(c);
  const int n = static_cast<int>(slots.size());
  if (n == 0) return;
  const int columns = std::min(n, n <= 5 ? n : std::max(4, (n + 1) / 2 > maxColumns ? maxColumns : (n + 1) / 2));
  const int rows = (n + columns - 1) / columns;
  for (int i = 0; i < n; ++i) {
    const int row = i / columns, col = i % columns;
    const int inRow = std::min(columns, n - row * columns);
    const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * cellWidth;
    const float y = (static_cast<float>(rows - 1) / 2 - static_cast<float>(row)) * cellHeight;
    slots[static_cast<std::size_t>(i)]->transform().localPosition = {x, y, 0};
  }
}

}  // namespace game
