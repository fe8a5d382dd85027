/*
 * Hides `covers` when the card opens; update then checks each frame and shows it again once the
 * card is no longer open.
 */
#include "game/modes/ui_dead_end.h"

namespace game {

void UIDeadEnd::Init() {
  MainUI::Init();
  if (onOpen) onOpen();
  if (covers) covers->setActive(false);
}

void UIDeadEnd::update() {
  if (covers && !covers->activeSelf() && !isOpen()) covers->setActive(true);
}

}  // namespace game
