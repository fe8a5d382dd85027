#include "engine/core/routine.h"

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define COLORPOUR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define COLORPOUR_ASAN 1
#endif
#endif
#ifdef COLORPOUR_ASAN
#include <sanitizer/asan_interface.h>
#define COLORPOUR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define COLORPOUR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define COLORPOUR_POISON(p, n) ((void)(p), (void)(n))
#define COLORPOUR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {
namespace {

constexpr std::size_t kStep = 64;
constexpr std::size_t kSizes = 32;  // frames of up to kStep * kSizes bytes are kept

struct FreeFrame {
  FreeFrame* next;
};

// Plain pointers, so nothing is torn down at exit while a late routine might still give a frame back;
// the kept frames stay reachable from here (a leak checker sees them). Routines run on the main
// thread, the lock only keeps another thread's routine safe.
constinit FreeFrame* freeFrames[kSizes] = {};
std::mutex freeFramesLock;

// A kept frame is poisoned for ASan but for its link, so that a routine used after its end is caught
// and the leak checker still follows the list.
constexpr std::size_t kLink = sizeof(FreeFrame) < 16 ? 16 : sizeof(FreeFrame);

std::size_t sizeClass(std::size_t bytes) { return (bytes + kStep - 1) / kStep; }

}  // namespace

void* takeRoutineFrame(std::size_t bytes) {
  const std::size_t k = sizeClass(bytes);
  if (k == 0 || k > kSizes) return ::operator new(bytes);
  {
    std::lock_guard lock(freeFramesLock);
    FreeFrame*& head = freeFrames[k - 1];
    if (FreeFrame* f = head) {
      COLORPOUR_UNPOISON(f, k * kStep);
      head = f->next;
      return f;
    }
  }
  return ::operator new(k * kStep);
}

void giveBackRoutineFrame(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  const std::size_t k = sizeClass(bytes);
  if (k == 0 || k > kSizes) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  std::lock_guard lock(freeFramesLock);
  f->next = freeFrames[k - 1];
  freeFrames[k - 1] = f;
  COLORPOUR_POISON(reinterpret_cast<char*>(f) + kLink, k * kStep - kLink);
}

}  // namespace engine::detail
