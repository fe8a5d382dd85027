#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "engine/ui/widgets.h"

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

// Layout needs only the glyphs' places and metrics; their pixels are drawn into the atlas, and the
// label texture made from it, when those are first read, and they stand where layout put them.
TEST(Font, GlyphsAreDrawnOnlyWhenTheAtlasIsReadAndWhereLayoutPlacedThem) {
  std::string error;
  std::shared_ptr<engine::Font> font =
      engine::Font::load(std::string(COLORPOUR_TEST_CONTENT) + "/fonts/Quicksand-Bold.ttf", error);
  ASSERT_TRUE(font) << error;
  std::string latin1;  // every character the font carries, as UTF-8
  for (int cp = 32; cp < 256; ++cp) {
    if (cp < 0x80) {
      latin1 += static_cast<char>(cp);
    } else {
      latin1 += static_cast<char>(0xC0 | (cp >> 6));
      latin1 += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  std::vector<engine::GlyphQuad> before, after;
  font->layout(latin1, 48, {3, 5}, before);
  engine::Text::setDefaultFont(font);
  engine::World world;
  const engine::Texture* texture = world.createObject("Label")->addComponent<engine::Text>()->drawTexture();
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), font->atlasWidth());
  EXPECT_FALSE(texture->decoded());
  EXPECT_FALSE(font->atlasDrawn());

  // The middle of the 'H' (the 41st character) in the texture: white and opaque.
  const engine::GlyphQuad h = before[static_cast<std::size_t>('H' - 33)];
  const engine::Color c = texture->getPixel(static_cast<int>((h.u0 + h.u1) / 2 * static_cast<float>(texture->width())),
                                            static_cast<int>((h.v0 + h.v1) / 2 * static_cast<float>(texture->height())));
  EXPECT_TRUE(font->atlasDrawn());
  EXPECT_GT(c.a, 0.9f);
  EXPECT_EQ(c.r, 1.0f);
  font->layout(latin1, 48, {3, 5}, after);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(engine::GlyphQuad)), 0) << "glyph " << i;
  }
  for (const auto& line : engine::Log::lines()) EXPECT_EQ(line.text.find("font atlas"), std::string::npos) << line.text;
  engine::Text::setDefaultFont(nullptr);
}

// A frame may draw the atlas a few glyphs at a time: the parts make the same atlas as drawing it at once.
TEST(Font, TheAtlasDrawnInPartsIsTheAtlasDrawnAtOnce) {
  std::string error;
  const std::string file = std::string(COLORPOUR_TEST_CONTENT) + "/fonts/Quicksand-Bold.ttf";
  auto atOnce = engine::Font::load(file, error);
  auto inParts = engine::Font::load(file, error);
  ASSERT_TRUE(atOnce && inParts) << error;
  int parts = 1;
  for (; !inParts->drawAtlasPart() && parts < 100; ++parts) EXPECT_FALSE(inParts->atlasDrawn());
  EXPECT_EQ(parts, (224 + engine::Font::kGlyphsPerPart - 1) / engine::Font::kGlyphsPerPart);
  EXPECT_TRUE(inParts->atlasDrawn());
  EXPECT_TRUE(inParts->atlas() == atOnce->atlas());
  // Parts begun and the rest left to the first read: the same again.
  auto mixed = engine::Font::load(file, error);
  mixed->drawAtlasPart();
  mixed->drawAtlasPart();
  EXPECT_TRUE(mixed->atlas() == atOnce->atlas());
}
