/*
 * Keeps keys in time order and samples the Hermite curve between them; both list constructors and
 * addKey sort, because evaluate finds its segment by binary search and clamps to the end keys.
 */
#include "engine/anim/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { sort(); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(keys.begin(), keys.end()) { sort(); }

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Tangents equal to the slope between the points make the Hermite segment a straight line; equal
  // times get slope 0 instead of a division by zero.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve{{t0, v0, 0, slope}, {t1, v1, slope, 0}};
}

void AnimationCurve::addKey(Keyframe k) {
  keys_.push_back(k);
  sort();
}

void AnimationCurve::sort() {
  // Stable, so keys at one time stay in insertion order and, inside the curve, the last of them
  // starts the next segment.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // First key whose time is above t; the segment is [i-1, i].
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt, s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace engine
