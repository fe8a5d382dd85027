#pragma once
// The root of a UI tree. It scales a reference resolution (1080 x 1920, the camera's reference screen)
// to the window and lays its tree out every frame something changed (its LayoutSystem, registered with
// the World while the canvas is enabled).
//
// Canvas space: canvas units, origin at the canvas's centre, y up. Scaled with the screen size, the
// canvas keeps to the screen's safe area (World::safeArea: clear of a notch and system bars; the whole
// screen without one) and is centred in it; with the default settings (expand) one canvas unit is one
// reference pixel of the world camera (engine/core/camera.h) on any window shape, so a canvas point
// converts to the same world position on every screen, and the canvas covers the whole safe area. What
// is to run under the rest of the screen too (a background) says so with FillScreen.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/layout_system.h"

namespace engine {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How a screen of another shape than the reference is matched: on the width, the height or a blend
// (`matchWidthOrHeight` 0 = width, 1 = height, logarithmic in between); by the axis that needs the
// smaller scale, so the whole reference fits (expand); or by the one that needs the larger (shrink).
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class Canvas : public Component {
 public:
  Canvas();
  ~Canvas() override;

  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
  float matchWidthOrHeight = 0;
  float constantScaleFactor = 1;  // screen pixels per canvas unit in constant-pixel-size mode
  // With screen-size scaling in expand mode: the canvas is a portrait column as wide as the reference
  // (1080) and as tall as the safe area, so on a taller screen the bars go to its top and bottom, and
  // on a wider one (a turned phone, a desktop window) the portrait layout fills the height, centred.
  bool portraitColumn = false;

  // Screen pixels per canvas unit for a safe area of `screen` pixels, under these settings.
  float scaleFactorFor(Vec2 screen) const;
  float scaleFactor() const;
  // The screen rectangle the canvas lays itself out in (pixels, origin top left): the safe area when
  // scaled with the screen size, else the whole screen.
  Rect screenArea() const;
  // The canvas's size in canvas units (the screen divided by the scale factor).
  Vec2 size() const;

  // Canvas point <-> screen pixels (origin top left, y down).
  Vec2 canvasToScreen(Vec2 canvasPoint) const;
  Vec2 screenToCanvas(Vec2 screenPx) const;
  // Canvas point -> world position (z = 0), through the main camera; without a camera, as a camera at
  // the origin would show it.
  Vec3 canvasToWorld(Vec2 canvasPoint) const;

  // Canvas -> world as an affine map, for drawing: taken at the first call in a frame (and again when
  // the screen size changes), since the camera does not move while a frame is drawn.
  struct WorldMap {
    Vec2 origin, unitX, unitY;
    Vec2 apply(Vec2 p) const { return origin + unitX * p.x + unitY * p.y; }
  };
  const WorldMap& drawMap() const;

  // The canvas object's RectTransform (added on creation when the object has none).
  RectTransform* rectTransform() const;
  LayoutSystem& layoutSystem() { return layout_; }
  void markLayoutDirty() { layout_.markDirty(); }
  // Lays the tree out now, dirty or not (for code that must read rectangles before the next frame).
  void forceUpdate() { layout_.rebuild(); }

  void awake() override;
  void onDestroy() override { bumpLinkEpoch(); }
  void onEnable() override;
  void onDisable() override;

 private:
  LayoutSystem layout_;
  bool registered_ = false;
  mutable WorldMap drawMap_{};
  mutable std::int64_t drawMapFrame_ = -1;
  mutable Vec2 drawMapScreen_{};
  mutable Rect drawMapArea_{};
};

}  // namespace engine
