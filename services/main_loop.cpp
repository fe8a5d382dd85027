/*
 * Two vectors trade places under a mutex, so callbacks queued on any thread run on the draining
 * one.
 */
#include "services/main_loop.h"

namespace services {

void MainLoopQueue::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(fn));
}

void MainLoopQueue::drain() {
  {
    std::lock_guard lock(mutex_);
    if (queued_.empty()) return;
    // Running them outside the lock lets a callback post again without deadlock.
    running_.swap(queued_);
  }
  for (auto& fn : running_)
    if (fn) fn();
  running_.clear();
}

void MainLoopQueue::clear() {
  std::lock_guard lock(mutex_);
  queued_.clear();
}

bool MainLoopQueue::empty() const {
  std::lock_guard lock(mutex_);
  return queued_.empty();
}

}  // namespace services
