#include "engine/platform/web_page.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <utility>

namespace engine::web {
namespace {

constexpr const char* kCanvas = "#canvas";

std::function<Input*()> pageInput;
PageHooks pageHooks;
bool gestureSeen = false;
long activeTouch = -1;  // the identifier of the touch that acts as the pointer, or -1

// CSS pixels relative to the canvas -> drawing-buffer pixels.
Vec2 toBuffer(double cssX, double cssY) {
  // With a canvas 400 CSS pixels wide and a buffer of 800, the factor is 2 and x = 100 becomes
  // 200. A canvas with no CSS size keeps a factor of 1, which avoids a division by zero.
  double cssW = 0, cssH = 0;
  int w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  const double sx = cssW > 0 ? w / cssW : 1, sy = cssH > 0 ? h / cssH : 1;
  return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
}

void send(PointerEvent::Type type, Vec2 at, Vec2 scroll = {}) {
  Input* input = pageInput ? pageInput() : nullptr;
  if (!input) return;
  PointerEvent e;
  e.type = type;
  e.screen = at;
  e.scroll = scroll;
  e.time = emscripten_get_now() / 1000;  // the speed of a flick is measured by these
  input->queuePointer(e);
}

// A wheel turn over the canvas, where the mouse is; its default (scrolling the page) is prevented.
EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) {
  double notches = 0;
  switch (e->deltaMode) {
    case DOM_DELTA_PIXEL: notches = e->deltaY / 100; break;
    case DOM_DELTA_LINE: notches = e->deltaY / 3; break;
    default: notches = e->deltaY; break;  // pages
  }
  // The wheel's y grows towards the user; a notch away from the user (y > 0 here) shows what is above.
  if (notches != 0) send(PointerEvent::Type::Scroll, toBuffer(e->mouse.targetX, e->mouse.targetY), {0, static_cast<float>(-notches)});
  return EM_TRUE;
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  const Vec2 at = toBuffer(e->targetX, e->targetY);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e->button == 0) send(PointerEvent::Type::Down, at);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button == 0) send(PointerEvent::Type::Up, at);
      break;
    default:
      send(PointerEvent::Type::Move, at);
      break;
  }
  return EM_FALSE;  // the page may still focus the canvas
}

// The first touch down is the pointer until it lifts; further fingers are ignored. Returning true
// prevents the default, so no compatibility mouse events repeat the tap.
EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  // The list also holds fingers that did not cause this event; isChanged picks out those that did.
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const Vec2 at = toBuffer(t.targetX, t.targetY);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
      // A second finger is skipped here, and its later moves and lift fail the identifier test
      // below.
      if (activeTouch >= 0) continue;
      activeTouch = t.identifier;
      send(PointerEvent::Type::Down, at);
    } else if (t.identifier == activeTouch) {
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        send(PointerEvent::Type::Move, at);
      } else {  // end or cancel
        send(PointerEvent::Type::Up, at);
        // Frees the pointer role for the next touch start. A finger already resting on the canvas
        // does not take over.
        activeTouch = -1;
      }
    }
  }
  return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (pageHooks.onHidden) pageHooks.onHidden(e->hidden != 0);
  return EM_FALSE;
}

// Preventing the loss's default is what lets the browser restore the context later.
EM_BOOL onContextLost(int, const void*, void*) {
  if (pageHooks.onContextLost) pageHooks.onContextLost();
  return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void*) {
  if (pageHooks.onContextRestored) pageHooks.onContextRestored();
  return EM_TRUE;
}

// The first gesture anywhere on the page, heard in the gesture's own event so that what starts there
// (an audio context) counts as started by the player.
EM_JS(void, listenForFirstGesture, (), {
  var kinds = ['pointerup', 'touchend', 'mousedown', 'keydown'];
  var once = function() {
    // Removal needs the same function and the same capture flag as the registration. It comes
    // before the call, so one tap's touchend and pointerup do not both report.
    kinds.forEach(function(t) { document.removeEventListener(t, once, true); });
    Module.ccall('colorpour_first_gesture', null, [], []);
  };
  kinds.forEach(function(t) { document.addEventListener(t, once, true); });
});

// State lives on Module so that it outlasts each call. With a copy running, three more requests
// set the same flag and lead to one further copy.
EM_JS(void, syncStorage, (), {
  var q = Module.storageSync || (Module.storageSync = {running: false, again: false, done: 0});
  var run = function() {
    q.running = true;
    // False selects the direction from memory to persistent storage; true would load over the
    // files in memory.
    FS.syncfs(false, function(err) {
      if (err) console.warn('saving to the browser storage: ' + err);
      q.running = false;
      q.done++;
      // The flag is cleared before the next copy starts, so a request made during that copy can
      // set it again. A failed copy is only logged and still lets the queued one run.
      if (q.again) {
        q.again = false;
        run();
      }
    });
  };
  if (q.running) q.again = true; else run();
});

}  // namespace

void install(std::function<Input*()> input, PageHooks hooks) {
  pageInput = std::move(input);
  pageHooks = std::move(hooks);
  emscripten_set_mousedown_callback(kCanvas, nullptr, true, onMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, true, onMouse);
  emscripten_set_mousemove_callback(kCanvas, nullptr, true, onMouse);
  emscripten_set_wheel_callback(kCanvas, nullptr, true, onWheel);
  emscripten_set_touchstart_callback(kCanvas, nullptr, true, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, true, onTouch);
  emscripten_set_touchmove_callback(kCanvas, nullptr, true, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, true, onTouch);
  emscripten_set_visibilitychange_callback(nullptr, true, onVisibility);
  emscripten_set_webglcontextlost_callback(kCanvas, nullptr, true, onContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, nullptr, true, onContextRestored);
  listenForFirstGesture();
}

Vec2 fittedCanvasSize() {
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio();
  return {static_cast<float>(static_cast<int>(cssW * ratio + 0.5)), static_cast<float>(static_cast<int>(cssH * ratio + 0.5))};
}

Vec2 fitCanvas() {
  const Vec2 want = fittedCanvasSize();
  const int wantW = static_cast<int>(want.x), wantH = static_cast<int>(want.y);
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  if (wantW > 0 && wantH > 0 && (w != wantW || h != wantH)) {
    emscripten_set_canvas_element_size(kCanvas, wantW, wantH);
    w = wantW;
    h = wantH;
  }
  return {static_cast<float>(w), static_cast<float>(h)};
}

// The padding of the hidden box #safe (env(safe-area-inset-*)), in CSS pixels: top, right, bottom, left.
EM_JS(void, readSafeInsets, (float* out), {
  var box = document.getElementById('safe');
  var style = box ? getComputedStyle(box) : null;
  var sides = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'];
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = style ? (parseFloat(style[sides[i]]) || 0) : 0;
});

World::Insets safeInsets() {
  static Vec2 readAt{-1, -1};
  static World::Insets insets;
  int w = 0, h = 0;
  emscripten_get_canvas_element_size(kCanvas, &w, &h);
  const Vec2 size{static_cast<float>(w), static_cast<float>(h)};
  if (size == readAt) return insets;
  readAt = size;
  float css[4] = {0, 0, 0, 0};
  readSafeInsets(css);
  // CSS pixels -> drawing-buffer pixels.
  const Vec2 cssPx = toBuffer(1, 1);
  insets = {css[0] * cssPx.y, css[1] * cssPx.x, css[2] * cssPx.y, css[3] * cssPx.x};
  return insets;
}

void requestStorageSync() { syncStorage(); }

}  // namespace engine::web

// The JavaScript listener calls this by its plain name, which needs C linkage and an export that
// the linker keeps.
extern "C" EMSCRIPTEN_KEEPALIVE void colorpour_first_gesture() {
  using engine::web::gestureSeen;
  using engine::web::pageHooks;
  if (gestureSeen) return;
  gestureSeen = true;
  if (pageHooks.onFirstGesture) pageHooks.onFirstGesture();
}

#endif
