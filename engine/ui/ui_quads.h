#pragma once
// Geometry shared by the UI widgets that draw inside their RectTransform's rectangle.
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/drawable.h"

namespace engine {

class Button;
class Canvas;
class RectTransform;

// What a widget draws from, looked up when its links are taken (on enable, and whenever a rectangle,
// canvas, button or alpha group came or went since): its rectangle, the canvas above it, and the button
// whose state tints it (on its object, or on its parent for a button's label). Plain pointers, safe
// because every one of those kinds bumps the link epoch when it goes, and the renderer takes the links
// again before drawing with them.
struct UiLinks {
  RectTransform* rect = nullptr;
  Canvas* canvas = nullptr;
  Button* button = nullptr;
  bool ownButton = false;
  void refresh(const Component& widget);
  // Looks again when the rectangle or canvas is missing (added after the widget was enabled).
  UiLinks& complete(const Component& widget) {
    if (!rect || !canvas) refresh(widget);
    return *this;
  }
};

// A rectangle as drawn: its canvas rectangle scaled about the pivot of every scaled element above it.
Rect drawnRect(const RectTransform& rt);
// The widget's rectangle in world space from its links: lower-left corner, the two edge vectors and
// its canvas rectangle; false when it has no RectTransform under a canvas.
bool worldRect(const UiLinks& links, Vec2& origin, Vec2& axisX, Vec2& axisY, Rect& canvasRect);
// A colour tinted by the state of the linked button (dimmed while not interactable, darker while held).
Color stateTint(const UiLinks& links, Color c);

// A quad from `o` along `ax` and `ay`, texture coordinates (u0, v0) top left to (u1, v1), tinted.
void quad(QuadSink& out, Vec2 o, Vec2 ax, Vec2 ay, float u0, float v0, float u1, float v1, Color c);

}  // namespace engine
