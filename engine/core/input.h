#pragma once
// Pointer and key input for one frame. Platforms (window, driver, tests) queue raw events at any time;
// World::step applies them at the start of the next frame, so a key "goes down during" exactly one frame.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  // Scroll: a mouse wheel or touchpad turned over `screen` by `scroll` (wheel notches; y > 0 away from
  // the user, which shows what lies above).
  enum class Type { Down, Up, Move, Scroll };
  Type type = Type::Down;
  Vec2 screen{};  // screen pixels, origin top left, y down
  int pointerId = 0;
  Vec2 scroll{};
  // When it happened, in seconds: the platform's clock (the window's, the page's), which moves on
  // between frames; < 0: stamped with the unscaled game time of the frame it is applied in (the driver,
  // tests). What measures a speed reads these, so it is the same at any frame rate.
  double time = -1;
};

class Input {
 public:
  void queuePointer(PointerEvent e) { queuedPointer_.push_back(e); }
  void queueKeyDown(std::string_view key) { queuedKeys_.emplace_back(key); }
  void queueKeyUp(std::string_view key) { queuedKeyUps_.emplace_back(key); }

  // True when `key` went down during this frame.
  bool getKeyDown(std::string_view key) const;
  // True while `key` is held.
  bool getKey(std::string_view key) const;
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return pointerHeld_; }

  // Frame plumbing (World): make queued events current, and read this frame's pointer events.
  void beginFrame();
  const std::vector<PointerEvent>& framePointerEvents() const { return framePointer_; }
  // Makes `e` the current pointer state, just before it is dispatched.
  void applyPointer(const PointerEvent& e);
  // The pointer is no longer held (a press cancelled).
  void releasePointer() { pointerHeld_ = false; }

 private:
  std::vector<PointerEvent> queuedPointer_, framePointer_;
  std::vector<std::string> queuedKeys_, queuedKeyUps_, keysDown_, keysHeld_;
  Vec2 pointer_{};
  bool pointerHeld_ = false;
};

// Where a pointer target is drawn, as the renderer orders it: `order` is the sorting order of the
// sorting group it is drawn in and `group` that group's serial (0 outside any group, the base layer).
// What is drawn above takes presses first, so an open panel takes every press it covers, whatever
// the controls drawn under it.
struct PointerLayer {
  int order = 0;
  std::uint64_t group = 0;
  friend bool operator==(const PointerLayer&, const PointerLayer&) = default;
};
// Below every layer that is drawn: the catcher of presses that nothing else took.
inline constexpr PointerLayer kBeneathEveryLayer{INT_MIN, 0};

// A component that takes pointer events. The World offers each press to the enabled targets from the
// top layer down (a higher layer order, then among equal orders the later made group), and within a
// layer in descending `pointerOrder()` (a panel's controls above its backdrop); the first hit wins.
// Moves while the pointer is held and the release go to the target that took the press. A wheel turn
// is offered the same way to the targets hit at the pointer, until one takes it (returns true).
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual PointerLayer pointerLayer() const { return {}; }
  virtual int pointerOrder() const { return 0; }
  virtual bool hitTestScreen(Vec2 screen) const = 0;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerMove(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  // The press it took ends without a release (the application went to the background).
  virtual void onPointerCancel() {}
  virtual bool onScroll(const PointerEvent&) { return false; }
};

}  // namespace engine
