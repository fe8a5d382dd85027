#pragma once
// The guide: a small speech card that shows a booster's one-time hint, closed by its own button.
#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"

namespace game {

class UIGuide : public MainUI {
 public:
  // How close to the card's sides the tail may come (its rounded corners).
  static constexpr float kTailMargin = 90;

  engine::Text* content = nullptr;         // configured: the card's label
  engine::RectTransform* tail = nullptr;  // configured: the card's tail, moved along its lower edge

  void SetContent(const std::string& _content);
  // Moves the tail under the centre of `target` (a UI element), as far as the card's rounded corners
  // allow.
  void pointAt(const engine::GameObject& target);
};

}  // namespace game
