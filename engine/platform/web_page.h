#pragma once
// The browser page around the game (Emscripten builds only; elsewhere nothing here is compiled).
//
// - The canvas's drawing buffer always matches its CSS size times the device pixel ratio: fitCanvas()
//   checks it once a frame and resizes the buffer when the page, the zoom or the orientation changed.
// - Pointer input comes from the canvas's own mouse, wheel and touch events, in drawing-buffer pixels
//   (origin top left), each stamped with the page's clock: a touch is handled once, at the touch's
//   position, and its default is prevented so the browser sends no compatibility mouse events after it;
//   a wheel turn goes where the mouse is, in notches (100 CSS px, 3 lines or a page each).
//   GLFW's pointer callbacks are not used here.
// - The WebGL context's loss is prevented from being final; the hooks hear of the loss and the
//   restore, and the game rebuilds its GL objects from the loaded assets on restore.
// - Hiding the page (another tab, the phone's home screen) and showing it again are reported.
// - The first touch, click or key press is reported once (audio may only start after one).
// - safeInsets() reads the screen's safe area (CSS env(safe-area-inset-*) of the element with id "safe",
//   a hidden box padded by them) in drawing-buffer pixels, again whenever the buffer's size changed.
// - requestStorageSync() copies the in-memory file system to IndexedDB; requests never overlap: one made
//   while a copy runs is queued and runs after it (several queued requests make one more copy).
#include <functional>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/core/world.h"

namespace engine::web {

struct PageHooks {
  std::function<void(bool hidden)> onHidden;
  std::function<void()> onContextLost;
  std::function<void()> onContextRestored;
  std::function<void()> onFirstGesture;
};

// Listens to the page and the canvas (the element with id "canvas"); pointer input goes to the Input
// that `input` gives at the moment of each event (the game may rebuild its world, and its Input).
void install(std::function<Input*()> input, PageHooks hooks);

// Resizes the drawing buffer to the canvas's CSS size times the device pixel ratio when they differ;
// returns the drawing buffer's size in pixels.
Vec2 fitCanvas();
// The drawing buffer size fitCanvas() gives the canvas (its CSS size times the pixel ratio); zero
// before the page lays the canvas out. A context made at this size is not resized by the first fit.
Vec2 fittedCanvasSize();

// The insets of the screen's safe area from each edge of the canvas, in drawing-buffer pixels (all 0
// on a screen without a notch or system bars over the page).
World::Insets safeInsets();

void requestStorageSync();

}  // namespace engine::web
