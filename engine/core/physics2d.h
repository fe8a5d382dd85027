#pragma once
// 2D hit areas and the point test the board's taps use.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

// An axis-aligned box in the object's local space (size and offset scaled and rotated with it).
class BoxCollider2D : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{0, 0};
  bool overlapsPoint(Vec2 world) const;
  void onEnable() override;
  void onDisable() override;
};

class Physics2D {
 public:
  // The collider under a world point (a ray of zero length): of several, the most recently enabled.
  // Disabled colliders and colliders on inactive objects are never hit.
  static BoxCollider2D* overlapPoint(Vec2 world);
};

}  // namespace engine
