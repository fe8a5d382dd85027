#pragma once
// Geometry shared by the UI widgets that draw inside their RectTransform's rectangle.
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/drawable.h"

namespace engine {

// The widget's rectangle in world space: lower-left corner and the two edge vectors, and its canvas
// rectangle; false when it has no RectTransform under a canvas.
bool worldRect(const Component& c, Vec2& origin, Vec2& axisX, Vec2& axisY, Rect& canvasRect);
// A quad from `o` along `ax` and `ay`, texture coordinates (u0, v0) top left to (u1, v1), tinted.
void quad(QuadSink& out, Vec2 o, Vec2 ax, Vec2 ay, float u0, float v0, float u1, float v1, Color c);

}  // namespace engine
