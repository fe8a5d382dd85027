#pragma once
// The dead-end card's panel: a MainUI that lets its owner bring the card's controls up to date each
// time it opens (whether the extra tube can still be had, say).
#include <functional>

#include "game/shell/main_ui.h"

namespace game {

class UIDeadEnd : public MainUI {
 public:
  std::function<void()> onOpen;  // configured; run at the end of every opening
  // Configured, optional: what the card stands over (the booster row), hidden while the card shows so
  // that nothing of it shows through the card or answers a press under it.
  engine::GameObject* covers = nullptr;

  void Init() override;
  void update() override;
};

}  // namespace game
