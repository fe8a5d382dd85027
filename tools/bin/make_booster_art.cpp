// Draws the booster panel's images under content/images/: the round glass button and the glow round a
// running one, a white icon for every booster of the booster table (at the row's icon path), the ad
// badge that replaces a used-up count, and the guide's speech card with its tail and close control. Units are pixels, y up
// from the image centre; the images are drawn a little larger than they are shown.
//   make_booster_art [--out DIR]
#include <algorithm>
#include <cmath>
#include <iostream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/booster_table.h"
#include "tools/art_canvas.h"

namespace {

using engine::Vec2;
using tools::ArtCanvas;
using tools::Rgbaf;
using tools::hex;
using tools::mix;

constexpr float kPi = std::numbers::pi_v<float>;

// A soft shadow of `shape` under the art, offset down by `drop` pixels.
void shadow(ArtCanvas& c, const tools::Sdf& shape, float drop, float blurPx, float alpha) {
  ArtCanvas s(c.width(), c.height(), 1);
  s.fill([&](Vec2 p) { return shape({p.x, p.y + drop}); }, Rgbaf{0.01f, 0.02f, 0.08f, alpha});
  s.blur(blurPx);
  c.draw(s);
}

// The round booster button: a lit disc of violet glass with a bright rim and a gloss on top.
ArtCanvas roundButton() {
  ArtCanvas c(240, 240, 1);
  const float r = 104;
  auto disc = [r](Vec2 p) { return tools::sdCircle(p, {0, 4}, r); };
  shadow(c, disc, 8, 6, 0.45f);
  c.fill(disc, [r](Vec2 p) { return mix(hex("#8C9BFF", 0.97f), hex("#4B3FC2", 0.97f), (r - p.y + 4) / (2 * r)); });
  c.fill([r](Vec2 p) { return tools::subtract(tools::sdCircle(p, {0, 4}, r), tools::sdCircle(p, {0, 4}, r - 6)); },
         Rgbaf{1, 1, 1, 0.55f});
  // The gloss: the upper part of an inner disc.
  c.fill([r](Vec2 p) { return tools::intersect(tools::sdCircle(p, {0, 4}, r - 16), -(p.y - 34)); }, Rgbaf{1, 1, 1, 0.16f}, 6);
  c.dither(0.01f, 3);
  return c;
}

// The glow round a running booster: a warm ring, bright at the disc's rim and fading outwards.
ArtCanvas glow() {
  ArtCanvas c(304, 304, 1);  // shown at 190: the ring meets a disc of 130
  c.fill([](Vec2 p) { return tools::subtract(tools::sdCircle(p, {0, 0}, 146), tools::sdCircle(p, {0, 0}, 100)); },
         [](Vec2 p) {
           const float d = std::hypot(p.x, p.y);
           return tools::withAlpha(mix(hex("#FFE27A"), hex("#FF9A3C"), (d - 100) / 46), 1 - tools::smoothstep(104, 146, d));
         }, 4);
  c.fill([](Vec2 p) { return tools::subtract(tools::sdCircle(p, {0, 0}, 108), tools::sdCircle(p, {0, 0}, 101)); }, hex("#FFF4C2", 0.95f));
  return c;
}

// A white glyph with a soft dark outline so it reads on the lit glass.
ArtCanvas icon(const tools::Sdf& glyph) {
  ArtCanvas c(160, 160, 1);
  shadow(c, glyph, 4, 4, 0.5f);
  c.fill(glyph, [](Vec2 p) { return mix(Rgbaf{1, 1, 1, 1}, hex("#E4E6FF"), std::clamp((60 - p.y) / 120, 0.0f, 1.0f)); });
  return c;
}

// Undo: an arrow curving back anticlockwise to the left, its head at the top left.
float undoGlyph(Vec2 p) {
  const Vec2 c{8, -6};
  const float arc = tools::sdArc(p, c, 40, -0.95f * kPi, 0.62f * kPi, 9);
  // The arc runs clockwise from the head (upper left) round to the lower left; the head points left.
  const float a0 = 0.62f * kPi;
  const Vec2 tip{c.x + 40 * std::cos(a0) - 30, c.y + 40 * std::sin(a0)};
  const float head = tools::sdPolygon(p, {{tip.x, tip.y}, {tip.x + 34, tip.y + 26}, {tip.x + 34, tip.y - 26}});
  return tools::unite(arc, head - 2);
}

// Extra tube: an open tube with a plus beside its top.
float extraTubeGlyph(Vec2 p) {
  const float outer = tools::sdRoundBox(p, {-18, -8}, {23, 52}, 23, 5);
  const float inner = tools::sdRoundBox(p, {-18, -3}, {11, 52}, 11, 2);
  const float tube = tools::subtract(outer, inner);
  const float plus = tools::unite(tools::sdSegment(p, {36, 22}, {36, 58}, 8), tools::sdSegment(p, {18, 40}, {54, 40}, 8));
  return tools::unite(tube, plus);
}

// Skip: two chevrons forward and a bar.
float skipGlyph(Vec2 p) {
  auto tri = [&](float x) { return tools::sdPolygon(p, {{x, 38}, {x + 38, 0}, {x, -38}}) - 5; };
  const float bar = tools::sdRoundBox(p, {44, 0}, {7, 40}, 4, 4);
  return tools::unite(tools::unite(tri(-50), tri(-14)), bar);
}

// Speed-up: a lightning bolt.
float speedUpGlyph(Vec2 p) {
  return tools::sdPolygon(p, {{14, 62}, {-34, -4}, {-2, -4}, {-14, -62}, {36, 8}, {4, 8}}) - 4;
}

// Hint: a light bulb, a gleam cut into its glass, on a neck and a screwed base of two bands.
float hintGlyph(Vec2 p) {
  const float glass = tools::sdCircle(p, {0, 18}, 40);
  const float neck = tools::sdPolygon(p, {{-26, -10}, {26, -10}, {17, -40}, {-17, -40}}) - 3;
  const float bulb = tools::unite(glass, neck);
  // The gleam: a short arc inside the glass, up on the left.
  const float gleam = tools::sdArc(p, {0, 18}, 26, 0.58f * kPi, 0.92f * kPi, 5);
  const float bands = tools::unite(tools::sdRoundBox(p, {0, -50}, {19, 5}, 5, 5), tools::sdRoundBox(p, {0, -63}, {14, 5}, 5, 5));
  return tools::unite(tools::subtract(bulb, gleam), bands);
}

// The glyph of each booster, by its row's name; a row without one stops the tool.
tools::Sdf glyphOf(std::string_view booster) {
  if (booster == "Undo") return undoGlyph;
  if (booster == "ExtraTube") return extraTubeGlyph;
  if (booster == "Skip") return skipGlyph;
  if (booster == "SpeedUp") return speedUpGlyph;
  if (booster == "Hint") return hintGlyph;
  return nullptr;
}

// The ad badge: a golden disc with a white ring and a play mark, large enough to cover the count badge.
ArtCanvas adBadge() {
  ArtCanvas c(128, 128, 1);
  auto disc = [](Vec2 p) { return tools::sdCircle(p, {0, 0}, 61); };
  c.fill(disc, Rgbaf{1, 1, 1, 1});
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 53); },
         [](Vec2 p) { return mix(hex("#FFD45A"), hex("#F08C1E"), (53 - p.y) / 106); });
  c.fill([](Vec2 p) { return tools::sdPolygon(p, {{-14, 25}, {27, 0}, {-14, -25}}) - 4; }, Rgbaf{1, 1, 1, 1});
  return c;
}

// The guide's close control: a light disc with a dark rim and a cross.
ArtCanvas closeButton() {
  ArtCanvas c(96, 96, 1);
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 44); }, hex("#232852"));
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 38); }, [](Vec2 p) { return mix(hex("#FFFFFF"), hex("#D9DDF5"), (38 - p.y) / 76); });
  c.fill([](Vec2 p) { return tools::unite(tools::sdSegment(p, {-14, -14}, {14, 14}, 6), tools::sdSegment(p, {-14, 14}, {14, -14}, 6)); },
         hex("#3A4178"));
  return c;
}

// The guide's speech card: a dark glass card with a light rim; its tail is a separate image so that it
// can stand under whichever button the hint is about.
constexpr float kCardHalfW = 330, kCardHalfH = 100;
const Rgbaf kCardTop = hex("#3A4178", 0.97f), kCardBottom = hex("#232852", 0.97f), kCardRim = hex("#BFC8FF", 0.55f);

ArtCanvas speechCard() {
  ArtCanvas c(700, 240, 1);
  auto card = [](Vec2 p) { return tools::sdRoundBox(p, {0, 4}, {kCardHalfW, kCardHalfH}, 44, 44); };
  shadow(c, card, 8, 8, 0.4f);
  c.fill(card, [](Vec2 p) { return mix(kCardTop, kCardBottom, (104 - p.y) / (2 * kCardHalfH)); });
  c.fill([&](Vec2 p) { return tools::subtract(card(p), card(p) + 4); }, kCardRim);
  c.dither(0.01f, 5);
  return c;
}

// The tail: its top 12 pixels lie over the card's lower edge (hiding the rim there) in the card's
// bottom colour; its two slanted sides carry the rim.
ArtCanvas speechTail() {
  ArtCanvas c(80, 56, 1);
  auto tail = [](Vec2 p) { return tools::sdPolygon(p, {{-32, 24}, {32, 24}, {0, -22}}) - 2; };
  shadow(c, tail, 6, 5, 0.35f);
  c.fill(tail, kCardBottom);
  c.fill([&](Vec2 p) { return tools::intersect(tools::subtract(tail(p), tail(p) + 4), p.y - 14); }, kCardRim);
  c.fill([](Vec2 p) { return tools::sdRoundBox(p, {0, 20}, {40, 8}, 0, 0); }, kCardBottom);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = std::string(COLORPOUR_SOURCE_CONTENT) + "/images";
  if (argc == 3 && std::string(argv[1]) == "--out") {
    out = argv[2];
  } else if (argc != 1) {
    std::cerr << "usage: make_booster_art [--out DIR]\n";
    return 2;
  }
  bool ok = true;
  ok &= roundButton().savePng(out + "/booster_button.png");
  ok &= glow().savePng(out + "/booster_glow.png");
  for (const game::Booster& b : game::boosters()) {
    const tools::Sdf glyph = glyphOf(b.name);
    if (!glyph) {
      std::cerr << "make_booster_art: no icon is drawn for the booster " << b.name << "\n";
      return 1;
    }
    const std::string_view path = b.icon;  // "images/<file>"
    ok &= icon(glyph).savePng(out + "/" + std::string(path.substr(path.find('/') + 1)));
  }
  ok &= adBadge().savePng(out + "/badge_ad.png");
  ok &= speechCard().savePng(out + "/guide_card.png");
  ok &= speechTail().savePng(out + "/guide_tail.png");
  ok &= closeButton().savePng(out + "/icon_close.png");
  if (!ok) {
    std::cerr << "make_booster_art: cannot write into " << out << "\n";
    return 1;
  }
  std::cout << "wrote the booster images into " << out << "\n";
  return 0;
}
