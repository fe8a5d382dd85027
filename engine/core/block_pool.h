#pragma once
// Small blocks for what a scene is made of (objects, components, their lists and liveness flags).
// A freed block is kept, by size, for the next one asked for, so a scene built again to the size it had
// takes nothing new from the heap. Blocks come from the heap in slabs and go back to it only when the
// program ends; what is kept is bounded by the most ever in use at once. Thread-safe.
//
// Under AddressSanitizer every block is a plain heap allocation, so a use after free is still caught.
#include <cstddef>
#include <new>

namespace engine {

// The largest block kept by size; larger ones are plain heap allocations.
inline constexpr std::size_t kPoolBlockLimit = 8192;

void* poolAllocate(std::size_t bytes);
void poolFree(void* p, std::size_t bytes) noexcept;

struct BlockPoolStats {
  std::size_t slabs = 0;       // taken from the heap so far
  std::size_t blocksFree = 0;  // kept for reuse now
};
BlockPoolStats blockPoolStats();

// A standard allocator over the pool (for containers and allocate_shared).
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t), "pool blocks are aligned for ordinary types only");
    return static_cast<T*>(poolAllocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { poolFree(p, n * sizeof(T)); }
  template <class U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace engine
