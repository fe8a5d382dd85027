// The desktop's window, GL and sound libraries (GLFW, EGL, OpenGL ES 2.0, OpenAL) are not linked into
// the program. Each is opened the first time one of its functions is called, so the command-line
// tools and headless runs, which never open a window or a sound device, never load them (nor X11,
// ALSA and the rest they pull in). The functions keep their own names and declarations: code calls
// glClear or alcOpenDevice as usual and the call goes through a forwarding function of the same name
// (desktop_libraries_calls.inc, made by scripts/make-desktop-libraries from the system's headers, one
// for every function they declare).
//
// A library that cannot be opened: its first caller's check fails the library's own way (glfwInit
// gives GLFW_FALSE, eglGetDisplay EGL_NO_DISPLAY, eglGetProcAddress and alcOpenDevice null), and the
// error log says once which library is missing and why. Any other of its functions is only reached
// after such a check succeeded; should one be missing anyway, the program stops naming the library
// and the function, as the system's loader would have at start.
//
// The browser build links its built-in libraries as before; this file is empty there.
#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#define GLFW_INCLUDE_NONE
#include <AL/al.h>
#include <AL/alc.h>
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <GLFW/glfw3.h>

#include "engine/core/log.h"

namespace {

struct Library {
  const char* soname;
  std::once_flag once{};
  void* handle = nullptr;
};

// The sonames of Debian's packages (the ABI versions the headers describe).
Library glfw{"libglfw.so.3"};
Library egl{"libEGL.so.1"};
Library gles{"libGLESv2.so.2"};
Library openal{"libopenal.so.1"};

void* open(Library& lib) {
  std::call_once(lib.once, [&lib] {
    lib.handle = dlopen(lib.soname, RTLD_NOW | RTLD_LOCAL);
    if (lib.handle == nullptr) {
      const char* why = dlerror();
      engine::Log::error(std::string("cannot load ") + lib.soname + ": " + (why ? why : "unknown reason"));
    }
  });
  return lib.handle;
}

void* symbolOf(Library& lib, const char* name) {
  void* handle = open(lib);
  return handle ? dlsym(handle, name) : nullptr;
}

// The library's own function, or null when the library or the function is missing.
template <auto F>
decltype(F) entry(Library& lib, const char* name) {
  static const decltype(F) fn = reinterpret_cast<decltype(F)>(symbolOf(lib, name));
  return fn;
}

// The library's own function; the program stops when it is missing.
template <auto F>
decltype(F) call(Library& lib, const char* name) {
  static const decltype(F) fn = [&lib, name] {
    void* p = symbolOf(lib, name);
    if (p == nullptr) {
      std::fprintf(stderr, "colorpour: %s: cannot call %s: %s\n", lib.soname, name,
                   lib.handle ? "the library has no such function" : "the library cannot be loaded");
      std::abort();
    }
    return reinterpret_cast<decltype(F)>(p);
  }();
  return fn;
}

}  // namespace

extern "C" {
#include "engine/platform/desktop_libraries_calls.inc"

// GLFW's native access (glfw3native.h), declared as the window declares it: that header would want
// each platform's own headers.
struct _XDisplay* glfwGetX11Display(void);
struct _XDisplay* glfwGetX11Display(void) { return call<&glfwGetX11Display>(glfw, "glfwGetX11Display")(); }
}

#endif
