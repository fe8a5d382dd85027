// The images the game ships: every one the item catalogue names loads, and the tube images work as
// the liquid's masks (clear outside, just above the mask's cutoff everywhere the liquid may show).
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/assets.h"
#include "engine/render/sprite_mask.h"

using namespace engine;

namespace {

Assets& content() {
  static Assets a(COLORPOUR_TEST_CONTENT);
  return a;
}

std::vector<std::string> catalogueImages(const char* type) {
  std::ifstream in(std::string(COLORPOUR_TEST_CONTENT) + "/items.json");
  const auto doc = nlohmann::json::parse(in);
  std::vector<std::string> out;
  for (const auto& item : doc.at("items"))
    if (item.at("itemType") == type) out.push_back(item.at("sprite").get<std::string>());
  return out;
}

// Alpha at a point given in units from the sprite's pivot.
float alphaAt(const Sprite& s, Vec2 units) {
  const float x = s.rect.x + (s.pivot.x * s.size().x + units.x) * s.pixelsPerUnit;
  const float y = s.rect.y + s.rect.height - (s.pivot.y * s.size().y + units.y) * s.pixelsPerUnit;
  return s.texture->getPixel(static_cast<int>(x), static_cast<int>(y)).a;
}

}  // namespace

TEST(ShippedArt, EveryCatalogueImageLoads) {
  for (const char* type : {"Tube", "Background", "PourEffect"})
    for (const auto& path : catalogueImages(type)) EXPECT_TRUE(content().sprite(path)) << path;
  for (const char* path : {"images/tube_special_gold.png", "images/tube_special_rainbow.png", "images/tube_fill.png",
                           "images/wave.png", "images/cover_mystery.png", "images/particle_dot.png",
                           "images/sparkle.png", "images/stream.png"})
    EXPECT_TRUE(content().sprite(path)) << path;
}

// The shop is worth opening: enough of each kind, every skin its own outline and its own liquid, and
// some backgrounds packed several to a texture.
TEST(ShippedArt, TheCatalogueOffersDistinctSkinsBackgroundsAndPours) {
  std::ifstream in(std::string(COLORPOUR_TEST_CONTENT) + "/items.json");
  const auto doc = nlohmann::json::parse(in);
  std::set<std::string> outlines, liquids, sheets;
  int tubes = 0, backgrounds = 0, pours = 0, free = 0, gold = 0, watch = 0;
  for (const auto& item : doc.at("items")) {
    const std::string type = item.at("itemType");
    const int price = item.at("price");
    (price == 0 ? free : price > 0 ? gold : watch) += 1;
    if (item.contains("icon")) {
      EXPECT_TRUE(content().sprite(item.at("icon").get<std::string>())) << item.at("icon");
    }
    if (type == "Tube") {
      ++tubes;
      outlines.insert(item.at("sprite").get<std::string>());
      liquids.insert(item.at("shader").get<std::string>());
      const auto liquid = content().shader(item.at("shader").get<std::string>());
      ASSERT_TRUE(liquid) << item.at("shader");
      for (const char* u : {"_FillAmount", "_SARM", "_C1", "_C2", "_C3", "_C4", "_MainTex"})
        EXPECT_TRUE(liquid->declares(u)) << item.at("shader") << " " << u;
      if (item.value("useWave", false)) {
        const auto wave = content().shader(item.at("waveShader").get<std::string>());
        ASSERT_TRUE(wave) << item.at("waveShader");
        EXPECT_TRUE(wave->declares("_Time")) << item.at("waveShader");
      }
    }
    backgrounds += type == "Background";
    pours += type == "PourEffect";
    const std::string sprite = item.at("sprite");
    if (type == "Background" && sprite.find('#') != std::string::npos) sheets.insert(sprite.substr(0, sprite.find('#')));
  }
  EXPECT_GE(tubes, 8);
  EXPECT_GE(backgrounds, 8);
  EXPECT_GE(pours, 6);
  EXPECT_EQ(outlines.size(), static_cast<std::size_t>(tubes)) << "every skin its own outline";
  EXPECT_EQ(liquids.size(), static_cast<std::size_t>(tubes)) << "every skin its own liquid";
  EXPECT_GE(sheets.size(), 1u) << "some backgrounds share a texture";
  EXPECT_GT(free, 0);
  EXPECT_GT(gold, 0);
  EXPECT_GT(watch, 0);
}

TEST(ShippedArt, BackgroundsCoverTheReferenceScreen) {
  for (const auto& path : catalogueImages("Background")) {
    const Sprite s = content().sprite(path);
    ASSERT_TRUE(s) << path;
    EXPECT_NEAR(s.size().x, 10.8f, 0.01f) << path;
    EXPECT_NEAR(s.size().y, 19.2f, 0.01f) << path;
    EXPECT_FLOAT_EQ(s.texture->getPixel(static_cast<int>(s.rect.x + s.rect.width / 2), static_cast<int>(s.rect.y + s.rect.height / 2)).a, 1.0f)
        << path;
  }
}

TEST(ShippedArt, TubeImagesAreMasksForTheLiquidQuad) {
  std::vector<std::string> tubes = catalogueImages("Tube");
  tubes.push_back("images/tube_special_gold.png");
  tubes.push_back("images/tube_special_rainbow.png");
  const float cutoff = SpriteMask{}.alphaCutoff;
  const Sprite fill = content().sprite("images/tube_fill.png");
  ASSERT_TRUE(fill);
  EXPECT_NEAR(fill.size().y, 3.4f, 0.01f);
  for (const auto& path : tubes) {
    const Sprite s = content().sprite(path);
    ASSERT_TRUE(s) << path;
    EXPECT_NEAR(s.size().x, 1.3f, 0.01f) << path;
    EXPECT_NEAR(s.size().y, 3.9f, 0.01f) << path;
    // Clear in the corners, away from the glass.
    for (Vec2 corner : {Vec2{-0.64f, -1.94f}, Vec2{0.64f, -1.94f}, Vec2{-0.64f, 1.5f}, Vec2{0.64f, 1.5f}})
      EXPECT_LE(alphaAt(s, corner), cutoff) << path << " at " << corner.x << "," << corner.y;
    // Above the cutoff over the room the liquid fills (inside the walls, from the bottom curve to the
    // brim), yet faint enough to see the liquid through.
    for (float y = -1.2f; y <= 1.6f; y += 0.2f)
      for (float x = -0.3f; x <= 0.3f; x += 0.15f) {
        const float a = alphaAt(s, {x, y});
        EXPECT_GT(a, cutoff) << path << " at " << x << "," << y;
        EXPECT_LT(a, 0.75f) << path << " at " << x << "," << y;
      }
  }
}

namespace {

// The liquid's quad (tube_fill.png) is a rectangle; the glass's bottom is round, so the quad's lower
// corners stand outside it. The daily run's golden and rainbow looks glow outside their glass (the
// classic tube's shape), so their liquid has masks of its own, which let no liquid out of that glass.
TEST(ShippedArt, TheDailyLooksMasksKeepTheLiquidInTheirGlass) {
  const float cutoff = SpriteMask{}.alphaCutoff;
  const Sprite glass = content().sprite("images/tube_classic.png");
  ASSERT_TRUE(glass);
  for (const char* path : {"images/tube_special_gold_mask.png", "images/tube_special_rainbow_mask.png"}) {
    const Sprite s = content().sprite(path);
    ASSERT_TRUE(s) << path;
    EXPECT_NEAR(s.size().y, 3.9f, 0.01f) << path;
    int outside = 0;
    for (float y = -1.7f; y <= -1.3f; y += 0.02f)
      for (float x = -0.49f; x <= 0.49f; x += 0.02f) {
        if (alphaAt(glass, {x, y}) > cutoff) continue;
        ++outside;
        EXPECT_LE(alphaAt(s, {x, y}), cutoff) << path << " at " << x << "," << y;
      }
    EXPECT_GT(outside, 20);  // the quad's corners were looked at
  }
}

}  // namespace
