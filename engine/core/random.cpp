/*
 * Spreads one seed over two state words and derives every integer and float from the same stream
 * of 32-bit draws. An added or reordered call therefore shifts the results that follow.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  s_[0] = splitmix64(x);
  s_[1] = splitmix64(x);
  // An all-zero state would produce zeros for ever.
  if (s_[0] == 0 && s_[1] == 0) s_[1] = 1;
}

// xoroshiro128**
uint32_t Random::nextU32() {
  const uint64_t s0 = s_[0];
  uint64_t s1 = s_[1];
  const uint64_t result = rotl(s0 * 5, 7) * 9;
  s1 ^= s0;
  s_[0] = rotl(s0, 24) ^ s1 ^ (s1 << 16);
  s_[1] = rotl(s1, 37);
  return static_cast<uint32_t>(result >> 32);
}

int32_t Random::range(int32_t minInclusive, int32_t maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the span can exceed int32_t. For a span of 10 the limit is
  // 4294967290, so the top six draws are rejected and drawn again.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  do {
    r = nextU32();
  } while (r >= limit);
  return static_cast<int32_t>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(r % span));
}

// Dividing by the largest draw makes 1 reachable.
float Random::value() { return static_cast<float>(static_cast<double>(nextU32()) / 4294967295.0); }

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace engine
