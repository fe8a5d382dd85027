/*
 * Keeps the enabled cameras in the order they were enabled, picks the main one from the back of
 * that list, and converts points between screen, reference and world space. Screen conversions
 * pass through reference coordinates, using the rectangle that fit makes of the world's safe area.
 * A point survives the round trip only while that area, the camera's position and its size stay
 * unchanged.
 */
#include "engine/core/camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/world.h"

namespace engine {
namespace {
std::vector<Ref<Camera>>& cameras() {
  static std::vector<Ref<Camera>> c;
  return c;
}
}  // namespace

Camera* Camera::main() {
  // While its world draws no camera comes or goes: the answer found first in the pass holds for it.
  static Ref<Camera> passCamera;
  static std::uint64_t pass = 0;
  // A pass number of 0 never matches, so then each call searches again; a destroyed camera reads
  // as null and does too.
  if (Camera* cam = passCamera.get(); cam && pass != 0 && cam->world().drawPass() == pass) return cam;
  Camera* found = search();
  passCamera = found;
  pass = found ? found->world().drawPass() : 0;
  return found;
}

Camera* Camera::search() {
  auto& c = cameras();
  // Dead entries must go first: the loop below dereferences each Ref unchecked.
  std::erase_if(c, [](const Ref<Camera>& r) { return !r; });
  for (auto it = c.rbegin(); it != c.rend(); ++it)
    if ((*it)->isActiveAndEnabled()) return it->get();
  return nullptr;
}

void Camera::onEnable() { cameras().push_back(Ref<Camera>(this)); }
void Camera::onDisable() {
  std::erase_if(cameras(), [this](const Ref<Camera>& r) { return !r || r.get() == this; });
}

Rect Camera::fit(Rect area) {
  if (area.width <= 0 || area.height <= 0) return {0, 0, kReferenceWidth, kReferenceHeight};
  // The smaller ratio keeps the whole reference visible: an area of 1080 x 2400 gives min(1, 1.25)
  // = 1, leaving 240 pixels above and below.
  const float scale = std::min(area.width / kReferenceWidth, area.height / kReferenceHeight);
  const float w = kReferenceWidth * scale, h = kReferenceHeight * scale;
  return {area.x + (area.width - w) / 2, area.y + (area.height - h) / 2, w, h};
}

Rect Camera::viewport() const { return fit(world().safeArea()); }

Vec3 Camera::referenceToWorld(Vec2 p) const {
  const Vec3 c = transform().position();
  // Offsets from the centre as fractions, with y flipped: {1080, 0} gives u = v = 0.5, the top
  // right corner.
  const float u = p.x / kReferenceWidth - 0.5f, v = 0.5f - p.y / kReferenceHeight;
  return {c.x + u * visibleWidth(), c.y + v * visibleHeight(), 0};
}

Vec2 Camera::worldToReference(Vec3 w) const {
  const Vec3 c = transform().position();
  return {((w.x - c.x) / visibleWidth() + 0.5f) * kReferenceWidth,
          (0.5f - (w.y - c.y) / visibleHeight()) * kReferenceHeight};
}

Vec3 Camera::screenToWorld(Vec2 s) const {
  const Rect vp = viewport();
  return referenceToWorld({(s.x - vp.x) / vp.width * kReferenceWidth, (s.y - vp.y) / vp.height * kReferenceHeight});
}

Vec2 Camera::worldToScreen(Vec3 w) const {
  const Rect vp = viewport();
  const Vec2 r = worldToReference(w);
  return {vp.x + r.x / kReferenceWidth * vp.width, vp.y + r.y / kReferenceHeight * vp.height};
}

}  // namespace engine
