#include "game/board/colour_symbols.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/content/content_loader.h"

namespace {

namespace symbols = game::symbols;

std::string allErrors(const std::vector<game::ContentError>& errors) {
  std::string out;
  for (const game::ContentError& e : errors) out += e.toString() + "\n";
  return out;
}

TEST(ColourSymbols, EveryShippedColourHasASymbolOfItsOwnInAnInkThatReads) {
  std::vector<game::ContentError> errors;
  const auto content = game::loadPaletteOnly(COLORPOUR_TEST_CONTENT, errors);
  ASSERT_NE(content, nullptr) << allErrors(errors);
  std::set<int> seen;
  for (const game::ColorData* c : content->colorDatabase().colorDatas) {
    ASSERT_GE(c->symbol, 0) << c->name;
    EXPECT_TRUE(seen.insert(c->symbol).second) << c->name << " shares " << symbols::nameOf(c->symbol);
    const float ratio = symbols::contrast(c->color, symbols::inkColour(symbols::inkFor(c->color)));
    EXPECT_GE(ratio, 3.0f) << c->name << ": its symbol's ink stands out " << ratio << ":1";
  }
  EXPECT_EQ(seen.size(), content->colorDatabase().colorDatas.size());
}

TEST(ColourSymbols, TheShaderDrawsTheShapesInTheOrderTheGameNumbersThem) {
  // The liquid_symbols shader picks a shape by its number; its header lists them ("1 circle  2 square").
  std::ifstream in(std::string(COLORPOUR_TEST_CONTENT) + "/shaders/liquid_symbols.frag");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string src = text.str();
  const std::size_t from = src.find("Shapes by number");
  ASSERT_NE(from, std::string::npos);
  const std::string list = src.substr(from, src.find("precision", from) - from);
  std::vector<std::string> names;
  const std::regex entry(R"((\d+) ([a-z]+))");
  int expected = 1;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), entry); it != std::sregex_iterator(); ++it, ++expected) {
    EXPECT_EQ(std::stoi((*it)[1]), expected);
    names.push_back((*it)[2]);
  }
  ASSERT_EQ(names.size(), symbols::kNames.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], symbols::kNames[i]) << "shape " << i + 1;
}

// The shipped liquid quad (196 x 680 pixels), standing upright or tilted by `degrees` (clockwise, as a pour
// to the right tips it).
symbols::QuadAxes quadAt(float degrees) {
  const float a = degrees * 3.14159265f / 180, aspect = 196.0f / 680.0f;
  return {{aspect * std::cos(a), -aspect * std::sin(a)}, {std::sin(a), std::cos(a)}};
}

TEST(ColourSymbols, AnUprightLayerHasItsSymbolInItsMiddleShrinkingAsItEmpties) {
  struct Case {
    float fill;
    int slot;
    float y;       // expected centre height (quad heights from the middle); NAN: none
    float radius;  // expected radius; 0: none
  };
  const Case cases[] = {
      {1.0f, 3, 0.375f, symbols::kMaxRadius},   // the top layer of a full tube
      {1.0f, 1, -0.125f, symbols::kMaxRadius},  // a middle one
      {0.5f, 1, -0.125f, symbols::kMaxRadius},  // the top one of two
      {0.8f, 3, 0.275f, 0.8f * 0.025f},         // a fifth of a layer poured in: a small symbol on it
      {0.76f, 3, NAN, 0},                       // a sliver: none
      {0.5f, 2, NAN, 0},                        // above the level: none
      {0.0f, 0, NAN, 0},                        // an empty tube
  };
  for (const Case& c : cases) {
    const symbols::Placement p = symbols::place(quadAt(0), c.fill, 1, c.slot);
    EXPECT_NEAR(p.radius, c.radius, 1e-4f) << "fill " << c.fill << ", slot " << c.slot;
    if (c.radius == 0) continue;
    EXPECT_NEAR(p.x, 0, 1e-4f) << "fill " << c.fill << ", slot " << c.slot;
    EXPECT_NEAR(p.y, c.y, 1e-3f) << "fill " << c.fill << ", slot " << c.slot;
  }
  // The bottom layer's middle sits a little higher: the glass rounds off its lower corners.
  const symbols::Placement bottom = symbols::place(quadAt(0), 1, 1, 0);
  EXPECT_GT(bottom.y, -0.375f);
  EXPECT_LT(bottom.y, -0.36f);
}

TEST(ColourSymbols, NoSymbolReachesOutsideItsLayerAtAnyTiltOrLevel) {
  const float aspect = 196.0f / 680.0f;
  int placed = 0;
  for (float degrees = -90; degrees <= 90; degrees += 7.5f) {
    const float a = std::abs(degrees) * 3.14159265f / 180;
    const float sarm = std::min(3.3f, 1 / std::max(0.3f, std::cos(a)));
    const symbols::QuadAxes q = quadAt(degrees);
    const engine::Vec2 acrossUnit = q.across * (1 / aspect);
    for (float fill = 0.02f; fill <= 1.0f; fill += 0.04f) {
      for (int slot = 0; slot < 4; ++slot) {
        const symbols::Placement p = symbols::place(q, fill, sarm, slot);
        if (p.radius == 0) continue;
        ++placed;
        ASSERT_LE(p.radius, symbols::kMaxRadius);
        const float lo = 0.25f * static_cast<float>(slot), hi = std::min(lo + 0.25f, fill);
        for (int k = 0; k < 48; ++k) {
          const float t = 6.2831853f * static_cast<float>(k) / 48;
          const engine::Vec2 v{p.x + p.radius * std::cos(t), p.y + p.radius * std::sin(t)};
          const float l = 0.5f + sarm * v.y;  // the level coordinate, as the shaders take it
          const std::string where = "tilt " + std::to_string(degrees) + ", fill " + std::to_string(fill) + ", slot " + std::to_string(slot);
          ASSERT_GE(l, lo - 1e-4f) << where;
          ASSERT_LE(l, hi + 1e-4f) << where;
          ASSERT_LE(std::abs(v.x * acrossUnit.x + v.y * acrossUnit.y), aspect / 2 + 1e-4f) << where;  // within the walls
          ASSERT_LE(std::abs(v.x * q.up.x + v.y * q.up.y), 0.5f + 1e-4f) << where;  // above the bottom, under the brim
        }
      }
    }
  }
  EXPECT_GT(placed, 500);
}

}  // namespace
