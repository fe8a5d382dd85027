/*
 * Replaces the global operator new and delete with versions over malloc and free, counting each
 * request before memory is taken, so a caller measures a stretch of work by subtracting two
 * readings.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
std::atomic<int> watching{0};
}  // namespace

long benchAllocations() { return allocations.load(std::memory_order_relaxed); }
void benchWatchAllocations(int watch) { watching.store(watch, std::memory_order_relaxed); }
__attribute__((noinline)) void benchAllocationWatched(std::size_t bytes, int watch) {
  // Only a place for a breakpoint; the asm keeps the call from being folded away.
  asm volatile("" : : "r"(bytes), "r"(watch) : "memory");
}

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (const int w = watching.load(std::memory_order_relaxed)) benchAllocationWatched(n, w);
  // malloc(0) may return null, which would be mistaken here for running out of memory, so zero
  // bytes become one.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Goes through the single-object form, so an array counts once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
