#pragma once
// The one seedable random source of a run. Deterministic across compilers and standard libraries
// (its own generator, no std:: distributions), so a seed replays a run exactly.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t seed() const { return seed_; }

  uint32_t nextU32();
  // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int32_t range(int32_t minInclusive, int32_t maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  // Float in [0, 1].
  float value();

 private:
  uint64_t seed_ = 0;
  uint64_t s_[2] = {0, 0};
};

}  // namespace engine
