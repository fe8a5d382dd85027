#include "engine/ui/widgets.h"

#include <algorithm>

namespace engine {

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Copy: a listener may change the list (or reload the scene).
  auto listeners = onClick;
  for (auto& fn : listeners)
    if (fn) fn();
  return true;
}

void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  isOn_ = on;
  auto copy = listeners_;
  for (auto& [token, fn] : copy)
    if (fn) fn(on);
}

int Toggle::addListener(std::function<void(bool)> fn) {
  listeners_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

void Toggle::removeListener(int token) {
  std::erase_if(listeners_, [token](const auto& p) { return p.first == token; });
}

bool Toggle::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  setIsOn(!isOn_);
  return true;
}

}  // namespace engine
