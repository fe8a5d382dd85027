#pragma once
// The dead-end card's panel: a MainUI that lets its owner bring the card's controls up to date each
// time it opens (whether the extra tube can still be had, say).
#include <functional>

#include "game/shell/main_ui.h"

namespace game {

class UIDeadEnd : public MainUI {
 public:
  std::function<void()> onOpen;  // configured; run at the end of every opening

  void Init() override;
};

}  // namespace game
