#include <gtest/gtest.h>

#include "engine/ui/font.h"

TEST(Font, BakesTheShippedFontAndLaysOutTextInOrder) {
  std::string error;
  auto font = engine::Font::load(std::string(COLORPOUR_TEST_CONTENT) + "/fonts/Quicksand-Bold.ttf", error);
  ASSERT_TRUE(font) << error;
  std::vector<engine::GlyphQuad> quads;
  const float w = font->layout("Level 12", 48, {10, 20}, quads);
  EXPECT_EQ(quads.size(), 7u);  // the space draws nothing
  EXPECT_NEAR(w, font->measure("Level 12", 48), 1e-3);
  for (std::size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].x0, quads[i - 1].x0);
  EXPECT_GE(quads[0].x0, 10 - 4);
  EXPECT_GT(font->measure("WWW", 48), font->measure("iii", 48));
  EXPECT_NEAR(font->measure("Hi", 96), 2 * font->measure("Hi", 48), 1e-2);
  // Latin-1 letters have glyphs; anything else falls back to '?'.
  EXPECT_NEAR(font->measure("\xE2\x98\x83", 48), font->measure("?", 48), 1e-3);
  EXPECT_GT(font->measure("\xC3\xA9", 48), 0);
}

TEST(Font, AMissingOrBrokenFileIsNamed) {
  std::string error;
  EXPECT_FALSE(engine::Font::load("/nonexistent/font.ttf", error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  EXPECT_FALSE(engine::Font::load(std::string(COLORPOUR_TEST_CONTENT) + "/palette.json", error));
  EXPECT_NE(error.find("not a TrueType font"), std::string::npos);
}
