/*
 * Checks how colours are compared, read from hex text and written back. Comparison is exact on
 * each component but treats NaN as equal to itself, which plain == would not. Parsing accepts six
 * or eight hex digits after a '#', and writing gives the eight-digit form in upper case. The last
 * test joins the two directions, so a colour that came from text survives being written and read
 * again without losing a bit.
 */
#include "engine/core/color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace {

using engine::Color;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct SameCase {
  const char* name;
  Color x;
  Color y;
  bool same;
};

// Neither == nor a byte comparison would pass the whole table: == fails the NaN rows, and bytes
// would tell zero from negative zero.
TEST(SameColor, ComparesEveryComponentExactlyAndNaNEqualsNaN) {
  const SameCase cases[] = {
      {"identical", {0.1f, 0.2f, 0.3f, 1.0f}, {0.1f, 0.2f, 0.3f, 1.0f}, true},
      {"red differs", {0.1f, 0.2f, 0.3f, 1.0f}, {0.1000001f, 0.2f, 0.3f, 1.0f}, false},
      {"green differs", {0.1f, 0.2f, 0.3f, 1.0f}, {0.1f, 0.2000001f, 0.3f, 1.0f}, false},
      {"blue differs", {0.1f, 0.2f, 0.3f, 1.0f}, {0.1f, 0.2f, 0.3000001f, 1.0f}, false},
      {"only alpha differs", {0.1f, 0.2f, 0.3f, 1.0f}, {0.1f, 0.2f, 0.3f, 0.999f}, false},
      {"NaN equals NaN", {kNaN, 0.2f, 0.3f, 1.0f}, {kNaN, 0.2f, 0.3f, 1.0f}, true},
      {"NaN against a number", {kNaN, 0.2f, 0.3f, 1.0f}, {0.0f, 0.2f, 0.3f, 1.0f}, false},
      {"all NaN", {kNaN, kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN, kNaN}, true},
      {"zero and negative zero", {0.0f, 0.0f, 0.0f, 1.0f}, {-0.0f, 0.0f, 0.0f, 1.0f}, true},
  };
  for (const SameCase& c : cases) {
    EXPECT_EQ(engine::sameColor(c.x, c.y), c.same) << c.name;
    // Swapping the arguments catches a NaN rule that looks at one side only.
    EXPECT_EQ(engine::sameColor(c.y, c.x), c.same) << c.name << " (swapped)";
  }
}

TEST(FromHex, ReadsBothFormsInEitherCase) {
  const std::optional<Color> red = engine::fromHex("#FF0000");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->r, 1.0f);
  EXPECT_EQ(red->g, 0.0f);
  EXPECT_EQ(red->b, 0.0f);
  EXPECT_EQ(red->a, 1.0f);

  // Mixed case within one pair is allowed: 0a is 10, 80 is 128 and fF is 255, each divided by 255.
  const std::optional<Color> half = engine::fromHex("#0a80fF80");
  ASSERT_TRUE(half);
  EXPECT_EQ(half->r, 10.0f / 255.0f);
  EXPECT_EQ(half->g, 128.0f / 255.0f);
  EXPECT_EQ(half->b, 1.0f);
  EXPECT_EQ(half->a, 128.0f / 255.0f);

  // The short form means opaque: the same colour as the long form with FF.
  EXPECT_TRUE(engine::sameColor(*engine::fromHex("#a6e22e"), *engine::fromHex("#A6E22EFF")));
}

TEST(FromHex, RejectsAnythingButTheTwoForms) {
  // Signs and blanks are listed because number parsers such as strtol accept them; the other rows
  // miss the '#', have a wrong digit count or hold a non-hex character.
  for (const char* text : {"", "#", "FF0000", "#FF000", "#FF00000", "#FF0000FF0", "#GG0000",
                           " #FF0000", "#FF0000 ", "#+F0000", "#-10000", "#FF 000", "0xFF0000",
                           "#FF0000FF00"}) {
    EXPECT_FALSE(engine::fromHex(text)) << '"' << text << '"';
  }
}

TEST(ToHex, RoundsClampsAndWritesUpperCaseWithAlpha) {
  EXPECT_EQ(engine::toHex({1.0f, 0.0f, 0.0f, 1.0f}), "#FF0000FF");
  // 0.5 * 255 = 127.5 rounds up to 128 (80), 63.75 to 64 (40), and 191.25 down to 191 (BF).
  EXPECT_EQ(engine::toHex({0.5f, 0.25f, 0.75f, 0.0f}), "#8040BF00");
  // Out-of-range values clamp to 00 or FF, and NaN is written as 00.
  EXPECT_EQ(engine::toHex({2.0f, -1.0f, kNaN, 1.5f}), "#FF0000FF");
  EXPECT_EQ(engine::toHex({10.0f / 255.0f, 171.0f / 255.0f, 205.0f / 255.0f, 239.0f / 255.0f}),
            "#0AABCDEF");
}

TEST(ToHex, ReproducesEveryParsedByteBitForBit) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int byte = 0; byte < 256; ++byte) {
    std::string hex = "#";
    // The same byte fills all four channels: 167 gives digits 10 and 7, so "#A7A7A7A7".
    for (int i = 0; i < 4; ++i) {
      hex += kDigits[byte / 16];
      hex += kDigits[byte % 16];
    }
    const Color parsed = *engine::fromHex(hex);
    EXPECT_EQ(engine::toHex(parsed), hex);
    const Color again = *engine::fromHex(engine::toHex(parsed));
    EXPECT_EQ(std::memcmp(&parsed, &again, sizeof(Color)), 0) << hex;
  }
}

}  // namespace
