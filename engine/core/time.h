#pragma once
// Frame time and the local clock. Both are driven by World::step, so a test or a headless run decides
// exactly how much time passes.
#include <cstdint>

namespace engine {

struct Time {
  // Longest frame the game sees; a longer real gap (a stall, a breakpoint) is clamped to this.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  float deltaTime = 0;          // scaled frame time, seconds
  float unscaledDeltaTime = 0;  // clamped, unscaled
  float timeScale = 1;
  double time = 0;                  // game time since start (scaled sum of deltaTime)
  double unscaledTime = 0;          // unscaled sum of clamped frame times
  double realtimeSinceStartup = 0;  // real time fed to the world while it runs (not paused), not clamped
  int64_t frameCount = 0;
};

// Local wall-clock time as 100-ns ticks since 0001-01-01 (see DateTime). It starts from the machine's
// local time (or a value a test sets) and advances with the real time given to each frame.
class Clock {
 public:
  Clock();
  int64_t localNowTicks() const { return baseTicks_ + elapsedTicks_; }
  void setLocalNowTicks(int64_t ticks) {
    baseTicks_ = ticks;
    elapsedTicks_ = 0;
  }
  void advance(double realSeconds) { elapsedTicks_ += static_cast<int64_t>(realSeconds * 1e7); }
  // The machine's current local time, as ticks.
  static int64_t systemLocalNowTicks();

 private:
  int64_t baseTicks_ = 0;
  int64_t elapsedTicks_ = 0;
};

}  // namespace engine
