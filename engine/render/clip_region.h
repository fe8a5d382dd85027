#pragma once
// A rectangle that clips everything drawn on its object and below it (a scrolling list's viewport):
// quads wholly outside are dropped, quads across its edge are cut, their texture coordinates cut with
// them. Cutting assumes axis-aligned quads, as UI images and labels are; a turned quad is kept or
// dropped whole by its bounds. Nested regions: the nearest one clips.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class ClipRegion : public Component {
 public:
  // This frame's clip rectangle in world units (x, y its lower-left corner); false clips nothing.
  virtual bool worldClipRect(Rect& out) const = 0;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace engine
