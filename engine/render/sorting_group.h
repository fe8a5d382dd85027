#pragma once
// Makes the drawables on its object and below it sort as one unit at `sortingOrder`, each by its own
// order inside the group; sprite masks inside the group clip only the group's members. A tube is one
// group: its liquid, wave, outline and covers stay together and above or below other tubes as a whole.
#include <cstdint>

#include "engine/core/input.h"
#include "engine/core/object.h"

namespace engine {

class SortingGroup : public Component {
 public:
  SortingGroup();
  int sortingOrder = 0;
  std::uint64_t serial() const { return serial_; }
  void onEnable() override;
  void onDisable() override;

 private:
  std::uint64_t serial_;
};

// The layer presses see `o` on: the nearest enabled sorting group on it or above it (the group it is
// drawn in), or the base layer outside any group.
PointerLayer pointerLayerOf(const GameObject& o);

}  // namespace engine
