/*
 * Linear scans over the controller's data: find returns the first state with the name, and a state
 * without keyed tracks has length 0.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>

namespace engine {

float AnimatorState::length() const {
  float len = 0;
  for (const auto& t : tracks)
    if (!t.curve.empty()) len = std::max(len, t.curve.keys().back().time);
  return len;
}

const AnimatorState* AnimatorController::find(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace engine
