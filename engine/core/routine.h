#pragma once
// Routines: behaviour that spans frames, written as C++20 coroutines and run by the World's scheduler on
// the main thread.
//
//   engine::Routine blink(Sprite& s) {
//     co_await engine::seconds(0.5f);   // game time: the time scale applies
//     s.visible = false;
//     co_await engine::endOfFrame();    // after this frame's drawing
//   }
//   startRoutine(blink(sprite));        // from a component; the first step runs at once
//
// A routine belongs to the component that started it and stops (its frame destroyed, locals unwound)
// when that component is destroyed or when stopped explicitly.
//
// Routine frames come from a free list kept per size (in steps of 64 bytes, up to 2 KB): a routine
// started after others have ended reuses their memory, so starting one in play touches no heap once
// as many were alive at once before. Larger frames go to the heap as usual.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/coroutine_compat.h"

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, GameSeconds, RealSeconds, Until };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> predicate;  // WaitKind::Until only
};

namespace detail {
void* takeRoutineFrame(std::size_t bytes);
void giveBackRoutineFrame(void* frame, std::size_t bytes) noexcept;
}  // namespace detail

class Routine {
 public:
  struct promise_type {
    static void* operator new(std::size_t bytes) { return detail::takeRoutineFrame(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { detail::giveBackRoutineFrame(frame, bytes); }
    WaitRequest wait;
    Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  Handle release() { return std::exchange(h_, {}); }
  explicit operator bool() const { return bool(h_); }

 private:
  void reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_{};
};

// An awaitable that parks the routine with a wait request for the scheduler.
struct WaitAwaitable {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};

// Resume in the next frame, after that frame's every-frame steps.
inline WaitAwaitable nextFrame() { return {{WaitKind::NextFrame, 0, {}}}; }
// Resume after this frame's drawing.
inline WaitAwaitable endOfFrame() { return {{WaitKind::EndOfFrame, 0, {}}}; }
// Resume once `s` seconds of game time (scaled by the time scale) have passed; never in the same frame.
inline WaitAwaitable seconds(double s) { return {{WaitKind::GameSeconds, s, {}}}; }
// The same in real (unscaled) time.
inline WaitAwaitable realSeconds(double s) { return {{WaitKind::RealSeconds, s, {}}}; }
// Resume in the first later frame in which `pred` returns true (checked once per frame).
inline WaitAwaitable until(std::function<bool()> pred) { return {{WaitKind::Until, 0, std::move(pred)}}; }

// Identifies a running routine so it can be stopped; 0 is none.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(RoutineId, RoutineId) = default;
};

}  // namespace engine
