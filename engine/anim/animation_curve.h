#pragma once
// A keyframed curve with tangents, evaluated as game engines do: cubic Hermite between neighbouring
// keys (the left key's out-tangent and the right key's in-tangent, as slopes per unit of time),
// constant beyond the first and the last key. Keys are kept sorted by time.
#include <initializer_list>
#include <vector>

#include "engine/core/block_pool.h"

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line through (t0, v0) and (t1, v1), flat outside.
  static AnimationCurve linear(float t0, float v0, float t1, float v1);

  float evaluate(float t) const;
  void addKey(Keyframe k);
  using KeyList = std::vector<Keyframe, PoolAllocator<Keyframe>>;
  const KeyList& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }

 private:
  void sort();
  KeyList keys_;
};

}  // namespace engine
