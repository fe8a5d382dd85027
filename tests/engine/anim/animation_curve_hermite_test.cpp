#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurveHermite, TangentsShapeTheSegmentExactly) {
  struct Row {
    const char* what;
    AnimationCurve curve;
    float t, expected;
  };
  const Row rows[] = {
      // Tangents equal to the chord: a straight line.
      {"chord tangents", AnimationCurve{{0, 0, 0, 1}, {1, 1, 1, 0}}, 0.3f, 0.3f},
      // Flat ends: the smooth step's midpoint.
      {"flat midpoint", AnimationCurve{{0, 0, 0, 0}, {2, 4, 0, 0}}, 1.0f, 2.0f},
      // Steep start over a two-second segment: h10(0.25) * 2 * 4 + h01(0.25) * 4.
      {"steep start", AnimationCurve{{0, 0, 0, 4}, {2, 4, 0, 0}}, 0.5f, 1.75f},
      // The right key's in-tangent is used, not its out-tangent.
      {"in tangent", AnimationCurve{{0, 0, 0, 0}, {1, 0, 2, -50}}, 0.5f, -0.25f},
      // Negative times behave like any others.
      {"negative span", AnimationCurve{{-90, 3, 0, 0}, {-30, 1, 0, 0}}, -60.0f, 2.0f},
      {"single key", AnimationCurve{{5, 7, 1, 1}}, -100.0f, 7.0f},
  };
  for (const Row& r : rows) EXPECT_NEAR(r.curve.evaluate(r.t), r.expected, 1e-5) << r.what;
}

TEST(AnimationCurveHermite, KeysAreSortedAndEqualTimesMakeAStep) {
  const AnimationCurve c(std::vector<Keyframe>{{2, 5, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}});
  ASSERT_EQ(c.keys().size(), 4u);
  EXPECT_FLOAT_EQ(c.keys().front().time, 0);
  EXPECT_NEAR(c.evaluate(0.999f), 0.0f, 1e-5);
  EXPECT_NEAR(c.evaluate(1.0f), 5.0f, 1e-5);
  EXPECT_NEAR(c.evaluate(1.5f), 5.0f, 1e-5);
  AnimationCurve grown;
  grown.addKey({1, 10, 0, 0});
  grown.addKey({0, 0, 0, 0});
  EXPECT_NEAR(grown.evaluate(0.5f), 5.0f, 1e-5);
}
