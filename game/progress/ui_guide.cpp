#include "game/progress/ui_guide.h"

#include <algorithm>

namespace game {

void UIGuide::SetContent(const std::string& _content) {
  if (content) content->text = _content;
}

void UIGuide::pointAt(const engine::GameObject& target) {
  const auto* at = target.getComponent<engine::RectTransform>();
  // The card fills this always-shown object, whose rectangle is laid out even while the card is hidden.
  const auto* cardRect = gameObject().getComponent<engine::RectTransform>();
  if (!at || !cardRect || !tail) return;
  const engine::Rect a = at->canvasRect(), c = cardRect->canvasRect();
  const float reach = std::max(0.0f, c.width / 2 - kTailMargin);
  const float x = std::clamp((a.x + a.width / 2) - (c.x + c.width / 2), -reach, reach);
  tail->setAnchoredPosition({x, tail->anchoredPosition().y});
}

}  // namespace game
