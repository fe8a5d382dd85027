#pragma once
// The world camera: orthographic, looking at a portrait reference screen of 1080 x 1920 pixels.
// One world unit is 100 reference pixels, so the reference screen spans 10.8 x 19.2 units around the
// camera's position. On a window of another shape the reference rectangle is scaled to fit the screen's
// safe area (World::safeArea) and centred in it; the world shows on beyond it to the screen's edges
// (more above and below on a tall screen, more at the sides on a wide one).
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;
inline constexpr float kPixelsPerUnit = 100.0f;

class Camera : public Component {
 public:
  float orthographicSize = kReferenceHeight / kPixelsPerUnit / 2;  // half the visible height, units
  Color backgroundColor{0.08f, 0.09f, 0.14f, 1.0f};

  // The camera that draws the world: the most recently enabled one still live.
  static Camera* main();

  // The reference rectangle fitted and centred inside `area` (screen pixels, origin top left).
  static Rect fit(Rect area);
  // The same inside a whole screen of `screen` pixels.
  static Rect viewport(Vec2 screen) { return fit({0, 0, screen.x, screen.y}); }
  // The same inside this world's safe area.
  Rect viewport() const;
  // Screen pixels (origin top left, y down) <-> world position (y up, z = 0).
  Vec3 screenToWorld(Vec2 screenPx) const;
  Vec2 worldToScreen(Vec3 world) const;
  // The same for the reference screen (1080 x 1920, as if the window had exactly that size).
  Vec3 referenceToWorld(Vec2 referencePx) const;
  Vec2 worldToReference(Vec3 world) const;
  float visibleHeight() const { return orthographicSize * 2; }
  float visibleWidth() const { return visibleHeight() * kReferenceWidth / kReferenceHeight; }

  void onEnable() override;
  void onDisable() override;

 private:
  static Camera* search();
};

}  // namespace engine
