#pragma once
// One spelling of the coroutine library for every compiler we build with: the standard header where the
// library has it, the experimental one (as in Debian's Emscripten) otherwise.
#if __has_include(<coroutine>) && !defined(COLORPOUR_FORCE_EXPERIMENTAL_COROUTINE)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::co
#endif
