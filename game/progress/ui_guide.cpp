#include "game/progress/ui_guide.h"

#include <algorithm>

namespace game {

void UIGuide::SetContent(const std::string& _content) {
  shown = _content;
  // "Undo: take back your last pour": "Undo" over "Take back your last pour".
  const std::size_t colon = _content.find(": ");
  std::string head = colon == std::string::npos ? std::string() : _content.substr(0, colon);
  std::string body = colon == std::string::npos ? _content : _content.substr(colon + 2);
  if (!body.empty() && body[0] >= 'a' && body[0] <= 'z') body[0] = static_cast<char>(body[0] - 'a' + 'A');
  if (title) {
    title->text = head;
    title->gameObject().setActive(!head.empty());
  }
  if (content) content->text = body;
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
