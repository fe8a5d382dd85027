#include "engine/core/block_pool.h"

#include <algorithm>
#include <array>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define CP_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CP_POOL_PASS_THROUGH 1
#endif
#endif

namespace engine {

namespace {

constexpr std::size_t kGrain = alignof(std::max_align_t);  // 16 on the platforms we build for
// Sizes up to kFine go by kGrain; larger ones by powers of two up to kPoolBlockLimit.
constexpr std::size_t kFine = 512;
constexpr std::size_t kFineClasses = kFine / kGrain;
constexpr std::size_t kClasses = kFineClasses + 4;  // 1, 2, 4 and 8 KiB
static_assert(kPoolBlockLimit == kFine << 4);
[[maybe_unused]] constexpr std::size_t kSlabBytes = 16 * 1024;  // the blocks of a slab (at least four of them)

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex mutex;
  std::array<FreeBlock*, kClasses> free{};
  std::size_t slabs = 0;
  std::size_t blocksFree = 0;
  // Slabs are chained through their first block's room, so they stay reachable to a leak checker.
  void* slabChain = nullptr;
};

Pool& pool() {
  static Pool* p = new Pool;  // never destroyed: blocks may be freed by static destructors after main
  return *p;
}

[[maybe_unused]] std::size_t classOf(std::size_t bytes) {
  if (bytes <= kFine) return bytes == 0 ? 0 : (bytes - 1) / kGrain;
  std::size_t c = kFineClasses, size = kFine * 2;
  while (size < bytes) size *= 2, ++c;
  return c;
}
[[maybe_unused]] std::size_t sizeOf(std::size_t c) { return c < kFineClasses ? (c + 1) * kGrain : kFine << (c - kFineClasses + 1); }

}  // namespace

void* poolAllocate(std::size_t bytes) {
#ifdef CP_POOL_PASS_THROUGH
  return ::operator new(bytes);
#else
  if (bytes > kPoolBlockLimit) return ::operator new(bytes);
  const std::size_t c = classOf(bytes), size = sizeOf(c);
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  if (FreeBlock* b = p.free[c]) {
    p.free[c] = b->next;
    --p.blocksFree;
    return b;
  }
  // A new slab: its first kGrain bytes link it to the others, the rest is cut into blocks of this size.
  const std::size_t count = std::max<std::size_t>(4, kSlabBytes / size);
  auto* slab = static_cast<unsigned char*>(::operator new(kGrain + count * size));
  *reinterpret_cast<void**>(slab) = p.slabChain;
  p.slabChain = slab;
  ++p.slabs;
  unsigned char* first = slab + kGrain;
  for (std::size_t i = count; i-- > 1;) {
    auto* b = reinterpret_cast<FreeBlock*>(first + i * size);
    b->next = p.free[c];
    p.free[c] = b;
    ++p.blocksFree;
  }
  return first;
#endif
}

void poolFree(void* ptr, [[maybe_unused]] std::size_t bytes) noexcept {
  if (!ptr) return;
#ifdef CP_POOL_PASS_THROUGH
  ::operator delete(ptr);
#else
  if (bytes > kPoolBlockLimit) {
    ::operator delete(ptr);
    return;
  }
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  auto* b = static_cast<FreeBlock*>(ptr);
  FreeBlock*& head = p.free[classOf(bytes)];
  b->next = head;
  head = b;
  ++p.blocksFree;
#endif
}

BlockPoolStats blockPoolStats() {
  Pool& p = pool();
  std::lock_guard lock(p.mutex);
  return {p.slabs, p.blocksFree};
}

}  // namespace engine
