/*
 * Enabled colliders sit in one shared list in enabling order, which overlapPoint searches from the
 * back.
 */
#include "engine/core/physics2d.h"

#include <cmath>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {
std::vector<BoxCollider2D*>& live() {
  static std::vector<BoxCollider2D*> v;
  return v;
}
}  // namespace

void BoxCollider2D::onEnable() { live().push_back(this); }
void BoxCollider2D::onDisable() { std::erase(live(), this); }

bool BoxCollider2D::overlapsPoint(Vec2 w) const {
  // Testing in local space lets a rotated box use plain half-size checks: size 1 at offset 0
  // covers -0.5 to 0.5, edges included.
  const Vec3 local = transform().inverseTransformPoint({w.x, w.y, 0});
  return std::fabs(local.x - offset.x) <= size.x / 2 && std::fabs(local.y - offset.y) <= size.y / 2;
}

BoxCollider2D* Physics2D::overlapPoint(Vec2 w) {
  auto& v = live();
  for (auto it = v.rbegin(); it != v.rend(); ++it)
    if ((*it)->isActiveAndEnabled() && (*it)->overlapsPoint(w)) return *it;
  return nullptr;
}

}  // namespace engine
