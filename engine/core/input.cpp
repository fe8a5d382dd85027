/*
 * Raw events wait in queues until beginFrame turns them into this frame's key lists and pointer
 * events; applyPointer then updates the pointer state one event at a time.
 */
#include "engine/core/input.h"

#include <algorithm>

namespace engine {

static bool contains(const std::vector<std::string>& v, std::string_view k) {
  return std::find(v.begin(), v.end(), k) != v.end();
}

bool Input::getKeyDown(std::string_view key) const { return contains(keysDown_, key); }
bool Input::getKey(std::string_view key) const { return contains(keysHeld_, key); }

void Input::applyPointer(const PointerEvent& e) {
  pointer_ = e.screen;
  if (e.type == PointerEvent::Type::Down) pointerHeld_ = true;
  if (e.type == PointerEvent::Type::Up) pointerHeld_ = false;
}

void Input::beginFrame() {
  keysDown_.clear();
  for (auto& k : queuedKeys_) {
    if (!contains(keysDown_, k)) keysDown_.push_back(k);
    if (!contains(keysHeld_, k)) keysHeld_.push_back(k);
  }
  queuedKeys_.clear();
  // Releases follow presses, so a key tapped between two frames still counts as down this frame
  // but not as held.
  for (auto& k : queuedKeyUps_) std::erase(keysHeld_, k);
  queuedKeyUps_.clear();
  framePointer_.clear();
  framePointer_.swap(queuedPointer_);
}

}  // namespace engine
