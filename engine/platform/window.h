#pragma once
// The desktop window and the offscreen surface, both with an OpenGL ES 2.0 context.
//
// Window: a resizable GLFW window whose context is created through EGL, with vsync. Its events go into
// an Input: pointer presses, releases and moves in framebuffer pixels (origin top left, so on a HiDPI
// screen they match what is drawn), and keys by name: "0".."9" (main row and keypad), "A".."Z",
// "Escape", "Space", "Backspace", "Enter", "Tab", "Delete", "Left", "Right", "Up", "Down", "F1".."F12",
// "/" and, with Shift, "?".
// Losing focus or being minimised counts as a pause, regaining focus and being restored as a resume.
//
// OffscreenSurface: a context with no display (EGL on Mesa's surfaceless platform, or a pbuffer when
// that is missing) drawing into a framebuffer object of a fixed size with an 8-bit stencil; used for
// screenshots and tests on machines without a screen.
//
// EGL is used only here. Destroy whatever drew with a context (the GL backend) before the context.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/input.h"
#include "engine/core/math.h"

struct GLFWwindow;

namespace engine {

// A display to open windows on exists: DISPLAY or WAYLAND_DISPLAY is set and GLFW starts.
bool hasDisplay();

struct WindowSettings {
  std::string title = "colorpour";
  int width = 540;   // screen coordinates; the framebuffer may be larger on HiDPI screens
  int height = 960;
  bool vsync = true;
  // Where the window's top left corner goes (screen coordinates); used only when it leaves the title
  // bar on one of the screens, so a window saved on a screen that is gone opens where the system puts it.
  bool hasPosition = false;
  int x = 0, y = 0;
  // False: the window opens hidden, until show() (so nothing flashes up for a run that then fails).
  bool shown = true;
  // The window's class on X11 (WM_CLASS), by which the desktop finds its menu entry and icon; empty:
  // GLFW's default, the title.
  std::string windowClass{};
};

class Window {
 public:
  // Opens the window and makes its context current; null (and why in `error`) when that fails.
  static std::unique_ptr<Window> open(const WindowSettings& settings, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Where events go (none: dropped).
  void setInput(Input* input) { input_ = input; }
  // Told true when the window loses focus or is minimised, false when it is usable again.
  void setPauseListener(std::function<void(bool paused)> fn) { onPause_ = std::move(fn); }

  void show();
  void pollEvents();
  void swapBuffers();
  void makeCurrent();
  bool shouldClose() const;
  void requestClose();
  // Puts `text` on the system's clipboard (false where the platform has none to give).
  bool setClipboard(const std::string& text);

  Vec2 framebufferSize() const;
  Vec2 windowSize() const;
  // The top left corner in screen coordinates (0, 0 where the system does not tell, as in a browser).
  Vec2 position() const;

 private:
  Window() = default;
  static void onKey(GLFWwindow*, int key, int scancode, int action, int mods);
  static void onMouseButton(GLFWwindow*, int button, int action, int mods);
  static void onCursor(GLFWwindow*, double x, double y);
  static void onScroll(GLFWwindow*, double dx, double dy);
  static void onFocus(GLFWwindow*, int focused);
  static void onIconify(GLFWwindow*, int iconified);
  void updatePause();
  Vec2 toFramebuffer(double x, double y) const;

  GLFWwindow* window_ = nullptr;
  Input* input_ = nullptr;
  std::function<void(bool)> onPause_;
  bool focused_ = true;
  bool iconified_ = false;
  bool paused_ = false;
  Vec2 cursor_{};
};

class OffscreenSurface {
 public:
  // Makes a context current and binds a width x height framebuffer; null (and why) when no EGL device
  // can be had.
  static std::unique_ptr<OffscreenSurface> create(int width, int height, std::string* error = nullptr);
  ~OffscreenSurface();
  OffscreenSurface(const OffscreenSurface&) = delete;
  OffscreenSurface& operator=(const OffscreenSurface&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Makes its context current and its framebuffer the drawing target.
  void bind();

 private:
  OffscreenSurface() = default;
  struct Egl;
  std::unique_ptr<Egl> egl_;
  int width_ = 0, height_ = 0;
  [[maybe_unused]] unsigned fbo_ = 0, color_ = 0, stencil_ = 0;  // unused in the browser build
};

}  // namespace engine
