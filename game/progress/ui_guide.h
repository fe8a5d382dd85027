#pragma once
// The guide: a small speech card that shows a booster's one-time hint, put away by a tap anywhere (or
// its own button). A hint "Name: what it does" shows as a title over a line.
#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

class UIGuide : public MainUI {
 public:
  // How close to the card's sides the tail may come (its rounded corners).
  static constexpr float kTailMargin = 90;

  engine::Text* content = nullptr;         // configured: the card's label (what the booster does)
  engine::Text* title = nullptr;           // configured: the booster's name above it
  std::string shown;                       // the hint last set, whole
  engine::RectTransform* tail = nullptr;  // configured: the card's tail, moved along its lower edge

  void SetContent(const std::string& _content);
  // Moves the tail under the centre of `target` (a UI element), as far as the card's rounded corners
  // allow.
  void pointAt(const engine::GameObject& target);
};

}  // namespace game
