#include <gtest/gtest.h>

#include "engine/anim/animation_curve.h"

using engine::AnimationCurve;

TEST(AnimationCurve, HitsKeysExactlyClampsOutsideAndFollowsTangentsBetween) {
  const AnimationCurve c{{-90, 1, 0, 0}, {0, 0, 0, 0}, {90, 1, 0, 0}};
  struct Row {
    float t, v;
  };
  for (Row r : {Row{-200, 1}, Row{-90, 1}, Row{0, 0}, Row{90, 1}, Row{500, 1}, Row{45, 0.5f}, Row{-45, 0.5f}})
    EXPECT_NEAR(c.evaluate(r.t), r.v, 1e-6) << r.t;
  // Flat tangents make a smooth step: a quarter of the way it is below a straight line.
  EXPECT_LT(c.evaluate(22.5f), 0.25f);
  const AnimationCurve line = AnimationCurve::linear(0, 0, 2, 4);
  EXPECT_NEAR(line.evaluate(0.5f), 1.0f, 1e-6);
  EXPECT_NEAR(line.evaluate(1.5f), 3.0f, 1e-6);
  EXPECT_FLOAT_EQ(AnimationCurve{}.evaluate(3), 0);
}
