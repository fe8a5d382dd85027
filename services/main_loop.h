#pragma once
// Hands results from provider threads to the game's main loop. Providers post; the application drains
// the queue once per frame on the main thread, so every callback a provider makes runs there.
#include <functional>
#include <mutex>
#include <vector>

namespace services {

class MainLoopQueue {
 public:
  // Safe from any thread.
  void post(std::function<void()> fn);
  // Main thread: runs what was posted before this call, oldest first. A callback posted while the
  // queue runs waits for the next drain.
  void drain();
  // Drops everything queued (the application goes).
  void clear();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queued_;
  std::vector<std::function<void()>> running_;
};

}  // namespace services
