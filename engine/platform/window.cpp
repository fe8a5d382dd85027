/*
 * Opens the game's desktop window through GLFW, or a windowless OpenGL ES 2.0 context through EGL
 * that draws into a texture. Opening a window starts GLFW if needed, chooses multisampling by the
 * kind of renderer, makes the context current and then hooks up static callbacks, which find their
 * Window through GLFW's user pointer. While pollEvents() runs, these callbacks turn GLFW events
 * into named keys and framebuffer-pixel pointer events for the Input set by setInput(). Focus and
 * minimise events instead merge into one pause state, reported only when it changes. The offscreen
 * half sets up display, context and framebuffer in that order, and its destructor releases the
 * context and what was drawn with it.
 */
#include "engine/platform/window.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#ifndef __EMSCRIPTEN__
#include <EGL/egl.h>
#include <EGL/eglext.h>
// GLFW's own X display, Xlib's Display (declared here: glfw3native.h would want the X extension headers).
extern "C" struct _XDisplay* glfwGetX11Display(void);
#endif

namespace engine {
namespace {

int openWindows = 0;

// Only success is remembered: after a failed glfwInit() `started` stays false, so the next call
// tries again.
bool startGlfw() {
  static bool started = false;
  // An explicit threshold also stops glibc from adjusting it by itself. At 256 KiB, a decoded 512
  // x 512 RGBA image (1 MiB) gets a mapping of its own.
  if (!started) {
#if defined(__GLIBC__) && defined(M_MMAP_THRESHOLD)
    // A window's run decodes images of megabytes and lets them go once the GPU holds them: each such
    // block gets pages of its own, handed back to the system when freed, rather than the threshold
    // climbing past them and the freed blocks staying in the heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    started = glfwInit() == GLFW_TRUE;
  }
  return started;
}

// A variable set to an empty string counts as not set, so DISPLAY="" does not pass for a display.
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The name Input knows a key by, or null for a key the game does not hear of, which onKey() then
// drops. GLFW numbers the keys of each range consecutively, so the distance from the range's first
// key is the index: GLFW_KEY_C - GLFW_KEY_A is 2, which gives "C". The tables must keep GLFW's
// order. Main row and keypad share names, so the game cannot tell them apart.
const char* keyName(int key) {
  static const char* digits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return digits[key - GLFW_KEY_0];
  if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return digits[key - GLFW_KEY_KP_0];
  if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return letters[key - GLFW_KEY_A];
  if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return fkeys[key - GLFW_KEY_F1];
  switch (key) {
    case GLFW_KEY_ESCAPE: return "Escape";
    case GLFW_KEY_SPACE: return "Space";
    case GLFW_KEY_BACKSPACE: return "Backspace";
    case GLFW_KEY_ENTER:
    case GLFW_KEY_KP_ENTER: return "Enter";
    case GLFW_KEY_TAB: return "Tab";
    case GLFW_KEY_DELETE: return "Delete";
    case GLFW_KEY_LEFT: return "Left";
    case GLFW_KEY_RIGHT: return "Right";
    case GLFW_KEY_UP: return "Up";
    case GLFW_KEY_DOWN: return "Down";
    case GLFW_KEY_SLASH: return "/";
    default: return nullptr;
  }
}

// Null until open() has set the user pointer, which is why the callbacks test the result.
Window* self(GLFWwindow* w) { return static_cast<Window*>(glfwGetWindowUserPointer(w)); }

#ifndef __EMSCRIPTEN__
// Looks for a whole name in a space-separated list; a plain substring search would also accept a
// longer name that starts the same. In "AB_x AB" the first word differs from "AB", five characters
// are dropped and the second word matches. A null list, as EGL returns on an error, counts as
// empty.
bool hasExtension(const char* list, std::string_view name) {
  for (std::string_view rest = list ? list : ""; !rest.empty();) {
    const std::size_t end = rest.find(' ');
    if (rest.substr(0, end) == name) return true;
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return false;
}

// Whether the display GLFW is about to draw on is served by a software renderer (Mesa's llvmpipe or
// softpipe), as its EGL device says. It asks the same EGL display GLFW then uses (one per X display),
// so the driver is loaded once. False when EGL cannot tell.
bool softwareRenderer() {
  // Null when GLFW does not run on X11; the answer is then false and open() asks for
  // multisampling.
  _XDisplay* x = glfwGetX11Display();
  // Asked without a display, EGL lists its client extensions; an EGL that knows no such query
  // returns null, which hasExtension() takes as an empty list.
  if (!x || !hasExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), "EGL_EXT_device_query")) return false;
  EGLDisplay d = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(x));
  // Initialising an EGL display that is already initialised is harmless, so GLFW can do it again
  // later. The display is not terminated here, which keeps the driver loaded for GLFW.
  if (d == EGL_NO_DISPLAY || !eglInitialize(d, nullptr, nullptr)) return false;
  auto queryDisplay = reinterpret_cast<PFNEGLQUERYDISPLAYATTRIBEXTPROC>(eglGetProcAddress("eglQueryDisplayAttribEXT"));
  auto queryDevice = reinterpret_cast<PFNEGLQUERYDEVICESTRINGEXTPROC>(eglGetProcAddress("eglQueryDeviceStringEXT"));
  EGLAttrib device = 0;
  // The entry points are looked up at run time, and each step can fail by itself; any failure
  // means the renderer is unknown and is treated as hardware.
  if (!queryDisplay || !queryDevice || !queryDisplay(d, EGL_DEVICE_EXT, &device) || !device) return false;
  return hasExtension(queryDevice(reinterpret_cast<EGLDeviceEXT>(device), EGL_EXTENSIONS), "EGL_MESA_device_software");
}

// At least a grip of the strip along the window's top (its title bar) lies in a screen's work area.
bool titleBarOnAScreen(int x, int y, int width) {
  int count = 0;
  GLFWmonitor** monitors = glfwGetMonitors(&count);
  // The least width and height, in screen coordinates, that must be visible for the user to take
  // hold of the window.
  constexpr int kGrip = 48;
  for (int i = 0; i < count; ++i) {
    int mx = 0, my = 0, mw = 0, mh = 0;
    glfwGetMonitorWorkarea(monitors[i], &mx, &my, &mw, &mh);
    // The horizontal overlap of window and work area; it is negative when they do not meet. With a
    // work area starting at 0, a window 540 wide at x = -500 leaves 40 visible, too few for the
    // grip; at x = -492 it leaves 48, which is enough.
    const int left = std::max(x, mx), right = std::min(x + width, mx + mw);
    if (right - left >= kGrip && y >= my && y + kGrip <= my + mh) return true;
  }
  return false;
}
#endif

}  // namespace

bool hasDisplay() {
  // The environment is checked first, so GLFW is not even started on a machine that names no
  // display.
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) return false;
  return startGlfw();
}

// ---- Window -----------------------------------------------------------------------------------------

std::unique_ptr<Window> Window::open(const WindowSettings& s, std::string* error) {
  if (!startGlfw()) {
    if (error) *error = "GLFW could not start (no display?)";
    return nullptr;
  }
  auto tryOpen = [&](int samples) {
    // Hints stay set from one window to the next, so each attempt starts from GLFW's defaults;
    // otherwise a retry or a second window would inherit the earlier ones.
    glfwDefaultWindowHints();
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
#ifndef __EMSCRIPTEN__
    // GLFW would otherwise use the platform's native context API. softwareRenderer() judges the
    // EGL driver, so its answer only fits a context made through EGL too.
    glfwWindowHint(GLFW_CONTEXT_CREATION_API, GLFW_EGL_CONTEXT_API);
#endif
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    // Nothing here needs a depth buffer; the stencil is asked for by itself.
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, samples);
#ifdef GLFW_SCALE_TO_MONITOR
    // GLFW multiplies the requested size by the monitor's content scale, so 540 x 960 opens as
    // 1080 x 1920 on a screen scaled by 2 where screen coordinates are pixels.
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
#endif
#ifndef __EMSCRIPTEN__
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);  // shown once it stands where it belongs
    if (!s.windowClass.empty()) {
      glfwWindowHintString(GLFW_X11_CLASS_NAME, s.windowClass.c_str());
      glfwWindowHintString(GLFW_X11_INSTANCE_NAME, s.title.c_str());
    }
#endif
    return glfwCreateWindow(s.width, s.height, s.title.c_str(), nullptr, nullptr);
  };
  // Multisampling smooths the edges of quads drawn at an angle. A software renderer pays for it with
  // a tenth of a second more to open the window and a third more time on every frame, so there the
  // picture is drawn as the offscreen screenshots draw it, with one sample a pixel.
#ifndef __EMSCRIPTEN__
  const int samples = softwareRenderer() ? 0 : 4;
#else
  const int samples = 4;
#endif
  // A driver may have no multisampled configuration, so a failed attempt with 4 samples is
  // repeated with none. With `samples` at 0 the first attempt is skipped, since it would be the
  // same as the second.
  GLFWwindow* gw = samples ? tryOpen(samples) : nullptr;
  if (!gw) gw = tryOpen(0);
  if (!gw) {
    const char* desc = nullptr;
#ifndef __EMSCRIPTEN__
    // The description belongs to GLFW and lasts only until the next error, so it is copied into
    // `error` at once.
    glfwGetError(&desc);
#endif
    if (error) *error = std::string("no OpenGL ES 2.0 window: ") + (desc ? desc : "unknown reason");
    return nullptr;
  }
#ifndef __EMSCRIPTEN__
  // The window is moved while still hidden, so it does not jump on screen. A position that fails
  // the test is ignored and the window system places the window.
  if (s.hasPosition && titleBarOnAScreen(s.x, s.y, s.width)) glfwSetWindowPos(gw, s.x, s.y);
  if (s.shown) glfwShowWindow(gw);
#endif
  // The constructor is private, which rules out std::make_unique. From here on the Window owns the
  // GLFW window and destroys it.
  std::unique_ptr<Window> w(new Window());
  w->window_ = gw;
  ++openWindows;
  // The callbacks get the Window from this pointer, so it is set before they are installed. It
  // stays valid because the Window lives on the heap and can be neither copied nor moved.
  glfwSetWindowUserPointer(gw, w.get());
  // Must come before glfwSwapInterval(), which acts on the current context.
  glfwMakeContextCurrent(gw);
  glfwSwapInterval(s.vsync ? 1 : 0);
  glfwSetKeyCallback(gw, &Window::onKey);
#ifndef __EMSCRIPTEN__
  // In the browser the page's own mouse, wheel and touch events give the pointer (engine/platform/web_page).
  glfwSetMouseButtonCallback(gw, &Window::onMouseButton);
  glfwSetCursorPosCallback(gw, &Window::onCursor);
  glfwSetScrollCallback(gw, &Window::onScroll);
#endif
  glfwSetWindowFocusCallback(gw, &Window::onFocus);
  glfwSetWindowIconifyCallback(gw, &Window::onIconify);
  return w;
}

// Destroying the GLFW window also destroys its context, so whatever holds GL objects in it has to
// be gone before.
Window::~Window() {
  if (!window_) return;
  glfwDestroyWindow(window_);
  if (--openWindows == 0) {
    // GLFW stays initialised: hasDisplay() and later windows reuse it.
  }
}

void Window::show() {
#ifndef __EMSCRIPTEN__
  glfwShowWindow(window_);
#endif
}
void Window::pollEvents() { glfwPollEvents(); }
void Window::swapBuffers() { glfwSwapBuffers(window_); }
void Window::makeCurrent() { glfwMakeContextCurrent(window_); }
bool Window::shouldClose() const { return glfwWindowShouldClose(window_) == GLFW_TRUE; }
// Only sets the flag that shouldClose() reads; the window stays open until the Window is
// destroyed.
void Window::requestClose() { glfwSetWindowShouldClose(window_, GLFW_TRUE); }

bool Window::setClipboard(const std::string& text) {
#ifndef __EMSCRIPTEN__
  glfwSetClipboardString(window_, text.c_str());
  return true;
#else
  (void)text;
  return false;  // the page copies through navigator.clipboard (app/run_modes.cpp)
#endif
}

Vec2 Window::framebufferSize() const {
  int w = 0, h = 0;
  glfwGetFramebufferSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::position() const {
  int x = 0, y = 0;
#ifndef __EMSCRIPTEN__
  glfwGetWindowPos(window_, &x, &y);
#endif
  return {static_cast<float>(x), static_cast<float>(y)};
}

Vec2 Window::windowSize() const {
  int w = 0, h = 0;
  glfwGetWindowSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// GLFW gives the cursor in screen coordinates, while the game draws in framebuffer pixels. With a
// 540 x 960 window and a 1080 x 1920 framebuffer, (100, 200) becomes (200, 400). A window side of
// 0 uses the factor 1 instead of dividing by zero.
Vec2 Window::toFramebuffer(double x, double y) const {
  const Vec2 fb = framebufferSize(), win = windowSize();
  const float sx = win.x > 0 ? fb.x / win.x : 1, sy = win.y > 0 ? fb.y / win.y : 1;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

void Window::onKey(GLFWwindow* gw, int key, int, int action, int mods) {
  Window* w = self(gw);
  const char* name = keyName(key);
  if (key == GLFW_KEY_SLASH && (mods & GLFW_MOD_SHIFT)) name = "?";  // the question mark of a US keyboard
  if (!w || !w->input_ || !name) return;
  // Only the first press and the release are passed on; the GLFW_REPEAT events of a held key match
  // neither test.
  if (action == GLFW_PRESS) w->input_->queueKeyDown(name);
  if (action == GLFW_RELEASE) w->input_->queueKeyUp(name);
}

namespace {
// When a pointer event happened, in seconds: what a flick's speed is measured by.
double eventTime() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
}  // namespace

void Window::onMouseButton(GLFWwindow* gw, int button, int action, int) {
  Window* w = self(gw);
  if (!w || !w->input_ || button != GLFW_MOUSE_BUTTON_LEFT) return;
  double x = 0, y = 0;
  // The position is asked for here because the event carries none, and a press may come before any
  // move was reported.
  glfwGetCursorPos(gw, &x, &y);
  w->cursor_ = w->toFramebuffer(x, y);
  PointerEvent e;
  e.type = action == GLFW_PRESS ? PointerEvent::Type::Down : PointerEvent::Type::Up;
  e.screen = w->cursor_;
  e.time = eventTime();
  w->input_->queuePointer(e);
}

void Window::onCursor(GLFWwindow* gw, double x, double y) {
  Window* w = self(gw);
  if (!w) return;
  // Kept up to date even without an Input, so that a scroll after setInput() has the right
  // position.
  w->cursor_ = w->toFramebuffer(x, y);
  if (!w->input_) return;
  PointerEvent e;
  e.type = PointerEvent::Type::Move;
  e.screen = w->cursor_;
  e.time = eventTime();
  w->input_->queuePointer(e);
}

void Window::onScroll(GLFWwindow* gw, double dx, double dy) {
  Window* w = self(gw);
  if (!w || !w->input_) return;
  PointerEvent e;
  e.type = PointerEvent::Type::Scroll;
  // A scroll event has no position of its own; the last one seen by onCursor() or onMouseButton()
  // stands in. The offsets are passed on in GLFW's units, not in pixels.
  e.screen = w->cursor_;
  e.scroll = {static_cast<float>(dx), static_cast<float>(dy)};
  w->input_->queuePointer(e);
}

void Window::onFocus(GLFWwindow* gw, int focused) {
  if (Window* w = self(gw)) {
    w->focused_ = focused == GLFW_TRUE;
    w->updatePause();
  }
}

void Window::onIconify(GLFWwindow* gw, int iconified) {
  if (Window* w = self(gw)) {
    w->iconified_ = iconified == GLFW_TRUE;
    w->updatePause();
  }
}

// Paused means without focus or minimised. Minimising may send both events: the first changes the
// state and is reported, the second changes nothing. On restoring, both conditions must be gone
// before the resume is reported.
void Window::updatePause() {
  const bool paused = !focused_ || iconified_;
  if (paused == paused_) return;
  // Stored before the call, so a listener that sets off another event meets the new state. It is
  // also kept while no listener is set; one added later hears only of the next change.
  paused_ = paused;
  if (onPause_) onPause_(paused);
}

// ---- OffscreenSurface -------------------------------------------------------------------------------

#ifdef __EMSCRIPTEN__

struct OffscreenSurface::Egl {};
std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int, int, std::string* error) {
  if (error) *error = "no offscreen drawing in the browser";
  return nullptr;
}
// Defined here, where Egl is a complete type, as the unique_ptr to it requires.
OffscreenSurface::~OffscreenSurface() = default;
void OffscreenSurface::bind() {}

#else

// Plain handles with no cleanup of their own; ~OffscreenSurface() releases the context and the
// surface.
struct OffscreenSurface::Egl {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;  // a 1 x 1 pbuffer when surfaceless contexts are missing
};

namespace {
// Returns a display that is already initialised, or EGL_NO_DISPLAY. The surfaceless platform comes
// first since it needs no X or Wayland server. A non-null entry point does not prove that the
// platform works, so a failure there falls through to the default display.
EGLDisplay offscreenDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}
}  // namespace

std::unique_ptr<OffscreenSurface> OffscreenSurface::create(int width, int height, std::string* error) {
  // Returning null from any point is enough to clean up: once `s` exists, its destructor frees
  // what has been made so far, and the GL names still at 0 are skipped.
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return nullptr;
  };
  if (width <= 0 || height <= 0) return fail("the offscreen size must be positive");
  auto egl = std::make_unique<Egl>();
  egl->display = offscreenDisplay();
  if (egl->display == EGL_NO_DISPLAY) return fail("no EGL display");
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no OpenGL ES");

  const EGLint withPbuffer[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  // EGL_SURFACE_TYPE is spelled out as 0 because its default asks for window support, which a
  // display without windows may not offer.
  const EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig() also succeeds when nothing matches, so the count has to be checked as well.
  bool pbufferConfig = eglChooseConfig(egl->display, withPbuffer, &config, 1, &count) && count > 0;
  if (!pbufferConfig && !(eglChooseConfig(egl->display, anySurface, &config, 1, &count) && count > 0))
    return fail("no EGL configuration for OpenGL ES 2.0");
  const EGLint ctxAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  egl->context = eglCreateContext(egl->display, config, EGL_NO_CONTEXT, ctxAttribs);
  if (egl->context == EGL_NO_CONTEXT) return fail("no OpenGL ES 2.0 context");

  std::unique_ptr<OffscreenSurface> s(new OffscreenSurface());
  // Handed over before the first step that can fail with a live context, so that the destructor
  // destroys it.
  s->egl_ = std::move(egl);
  Egl& e = *s->egl_;
  // Binding a context without a surface needs driver support. Where that is missing, a 1 x 1
  // pbuffer is bound instead; its size does not matter, because drawing goes into the framebuffer
  // object.
  if (!eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, e.context)) {
    if (!pbufferConfig) return fail("the context cannot be made current");
    const EGLint pb[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    e.surface = eglCreatePbufferSurface(e.display, config, pb);
    if (e.surface == EGL_NO_SURFACE || !eglMakeCurrent(e.display, e.surface, e.surface, e.context))
      return fail("the context cannot be made current");
  }

  s->width_ = width;
  s->height_ = height;
  GLint maxSize = 0;
  // GL can be asked for its limits only now that a context is current.
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return fail("offscreen size above the device's limit");
  glGenFramebuffers(1, &s->fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, s->fbo_);
  glGenTextures(1, &s->color_);
  glBindTexture(GL_TEXTURE_2D, s->color_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Null pixels reserve the storage only; the contents are undefined until something clears or
  // draws.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->color_, 0);
  glGenRenderbuffers(1, &s->stencil_);
  glBindRenderbuffer(GL_RENDERBUFFER, s->stencil_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s->stencil_);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    // Some drivers only take stencil packed with depth.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    // The same renderbuffer, now with packed storage, serves both attachment points, so the
    // destructor still has just one to delete.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s->stencil_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s->stencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      return fail("the offscreen framebuffer is incomplete");
  }
  // The context is current and the framebuffer bound at this point, but the viewport is set only
  // by bind().
  return s;
}

OffscreenSurface::~OffscreenSurface() {
  if (!egl_) return;
  Egl& e = *egl_;
  if (e.context != EGL_NO_CONTEXT) {
    // GL deletes names in the current context, which may be another one by now, so this one is
    // made current first.
    eglMakeCurrent(e.display, e.surface, e.surface, e.context);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (stencil_) glDeleteRenderbuffers(1, &stencil_);
    // A context that is still current would only be marked for destruction. Afterwards the thread
    // has no current context, so other drawing must make its own current again.
    eglMakeCurrent(e.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(e.display, e.context);
  }
  if (e.surface != EGL_NO_SURFACE) eglDestroySurface(e.display, e.surface);
  // The display is shared by every surface of the process and stays initialised for the next one
  // (terminating it would unload the driver, whose memory then reads as leaked).
}

// Sets the viewport too, since it belongs to the context and may have been changed since the last
// call.
void OffscreenSurface::bind() {
  eglMakeCurrent(egl_->display, egl_->surface, egl_->surface, egl_->context);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

#endif

}  // namespace engine
