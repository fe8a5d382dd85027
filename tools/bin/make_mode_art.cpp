// Draws the images of the mode controls under content/images/: the four mode icons (main levels, fever,
// daily, mystery), the padlock and the cover of a locked entry, the entry tile of the mode popup, the
// chips of the daily clock and scores, the new-best star and the advertisement mark of the replay.
//   make_mode_art [CONTENT_DIR]
#include <cmath>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/art_canvas.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using tools::ArtCanvas;
using tools::Blend;
using tools::hex;
using tools::mix;
using tools::Rgbaf;
using tools::smoothstep;
using tools::withAlpha;

const Rgbaf kWhite{1, 1, 1, 1};
constexpr float kPi = 3.14159265f;

// All images here are drawn one unit to a pixel: coordinates are pixels from the centre, y up.
ArtCanvas canvas(int w, int h) { return ArtCanvas(w, h, 1); }

// A round badge with a vertical gradient, a soft shadow and a light rim.
ArtCanvas disc(const char* top, const char* bottom) {
  // The layers go down back to front, since later fills cover earlier ones: shadow, face, rim,
  // highlight. The shadow circle reaches y = -78, so it still fits the canvas edge at -80.
  ArtCanvas c = canvas(160, 160);
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0, -4}, 74); }, withAlpha(hex("#050818"), 0.35f), 6);
  // smoothstep gives 0 at y = -72 and 1 at y = 72, so the lower edge gets `bottom`, the upper edge
  // `top`, and the centre an even mix.
  c.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 72); },
         [=](Vec2 p) { return mix(hex(bottom), hex(top), smoothstep(-72, 72, p.y)); });
  // Taking the absolute distance turns the circle into a band: radius 69 with 2.5 either side
  // covers 66.5 to 71.5, just inside the face's edge at 72.
  c.fill([](Vec2 p) { return std::abs(tools::sdCircle(p, {0, 0}, 69)) - 2.5f; }, withAlpha(kWhite, 0.45f), 1.5f);
  c.fill([](Vec2 p) { return tools::sdCircle(p, {-22, 30}, 34); }, withAlpha(kWhite, 0.10f), 24);
  return c;
}

// Each block builds its own canvas and saves it into `dir`, which must already exist. `&=` still
// runs the save after an earlier failure, so one bad write leaves `ok` false without stopping the
// rest.
void modeIcons(const fs::path& dir, bool& ok) {
  {  // The main levels: a tube of three sorted layers.
    ArtCanvas c = disc("#6FA8FF", "#3A4FC4");
    const Vec2 half{20, 42};
    const float bottom = -44, layer = 22;
    const char* colours[] = {"#F25C7A", "#FFC94A", "#43D39E"};
    for (int i = 0; i < 3; ++i) {
      const float y0 = bottom + layer * static_cast<float>(i);
      // Each layer is a horizontal slab cut to the glass outline, so the lowest one follows the
      // rounded bottom. The slabs are -44 to -22, -22 to 0 and 0 to 22; the glass goes up to 40,
      // so its top 18 pixels stay empty.
      c.fill([=](Vec2 p) {
        const float glass = tools::sdRoundBox(p, {0, -2}, half, 18, 4);
        return tools::intersect(glass, std::abs(p.y - (y0 + layer / 2)) - layer / 2);
      }, hex(colours[i]));
    }
    // The outline comes after the layers and straddles the glass edge by 3 pixels each way, hiding
    // where the colours end. The lip then covers the glass's top edge at y = 40.
    c.fill([=](Vec2 p) { return std::abs(tools::sdRoundBox(p, {0, -2}, half, 18, 4)) - 3; }, kWhite);
    c.fill([](Vec2 p) { return tools::sdRoundBox(p, {0, 44}, {27, 5}, 3, 3); }, kWhite);
    c.fill([](Vec2 p) { return tools::sdSegment(p, {-9, 28}, {-9, -26}, 2.5f); }, withAlpha(kWhite, 0.55f));
    ok &= c.savePng((dir / "mode_default.png").string());
  }
  {  // Fever: a flame with a bright heart.
    ArtCanvas c = disc("#FFB04A", "#E2384D");
    auto flame = [](Vec2 p, float s) {
      // The point is divided by `s` to scale the shape, and the result is multiplied by `s` again
      // to bring the distance back to pixels. Without that, edge widths would change with the
      // scale.
      const Vec2 q{p.x / s, (p.y + 14) / s};
      const float body = tools::sdCircle(q, {0, -12}, 30);
      const float tip = tools::sdPolygon(q, {{-27, -2}, {27, -2}, {6, 56}});
      return tools::smoothUnion(body, tip, 10) * s;
    };
    c.fill([&](Vec2 p) { return flame(p, 1.0f); },
           [](Vec2 p) { return mix(hex("#FFF3C4"), hex("#FFFFFF"), smoothstep(-40, 30, p.y)); });
    // The extra 14 shifts the small flame down to sit low in the big one: it spans about y = -51
    // to 3, inside the outer flame's -56 to 42.
    c.fill([&](Vec2 p) { return flame({p.x, p.y + 14}, 0.55f); },
           [](Vec2 p) { return mix(hex("#FF7A3D"), hex("#FFB347"), smoothstep(-50, 10, p.y)); });
    ok &= c.savePng((dir / "mode_fever.png").string());
  }
  {  // Daily: a stopwatch at a quarter past.
    ArtCanvas c = disc("#5FE0B5", "#1C8F8A");
    c.fill([](Vec2 p) { return tools::sdRoundBox(p, {0, 44}, {10, 8}, 2, 3); }, kWhite);
    c.fill([](Vec2 p) { return tools::sdSegment(p, {26, 30}, {33, 37}, 5); }, kWhite);
    c.fill([](Vec2 p) { return tools::sdCircle(p, {0, -6}, 40); }, kWhite);
    c.fill([](Vec2 p) { return tools::sdCircle(p, {0, -6}, 32); }, hex("#E9FFF7"));
    for (int k = 0; k < 12; ++k) {
      // Marks stand 30 degrees apart, starting at the right. Every third one is long, running from
      // radius 28 in to 21, while the others stop at 24.
      const float a = static_cast<float>(k) * kPi / 6;
      const Vec2 o{std::cos(a), std::sin(a)};
      const float len = k % 3 == 0 ? 7.0f : 4.0f;
      c.fill([=](Vec2 p) { return tools::sdSegment(p, {o.x * 28, -6 + o.y * 28}, {o.x * (28 - len), -6 + o.y * (28 - len)}, 1.6f); },
             hex("#1C8F8A"));
    }
    c.fill([](Vec2 p) { return tools::sdSegment(p, {0, -6}, {0, 18}, 3.2f); }, hex("#174E63"));
    c.fill([](Vec2 p) { return tools::sdSegment(p, {0, -6}, {16, -6}, 3.2f); }, hex("#E2384D"));
    // The hub is drawn after both hands to cover the point where they meet.
    c.fill([](Vec2 p) { return tools::sdCircle(p, {0, -6}, 5); }, hex("#174E63"));
    ok &= c.savePng((dir / "mode_daily.png").string());
  }
  {  // Mystery: a question mark.
    ArtCanvas c = disc("#C08BFF", "#5B2FB0");
    const Rgbaf mark = hex("#FFFFFF");
    // The arc starts at its lowest point, (0, -4), and runs anticlockwise over the top to just
    // past the left side. The stem begins at that same point, so the two strokes join.
    c.fill([](Vec2 p) { return tools::sdArc(p, {0, 18}, 22, -0.5f * kPi, 1.05f * kPi, 8); }, mark);
    c.fill([](Vec2 p) { return tools::sdSegment(p, {0, -4}, {0, -16}, 8); }, mark);
    c.fill([](Vec2 p) { return tools::sdCircle(p, {0, -38}, 9); }, mark);
    ok &= c.savePng((dir / "mode_mystery.png").string());
  }
}

void locks(const fs::path& dir, bool& ok) {
  {  // A golden padlock.
    ArtCanvas c = canvas(128, 128);
    // The shadow box is 2 pixels larger each way and 2 lower than the body, so it shows 4 pixels
    // below and none above.
    c.fill([](Vec2 p) { return tools::sdRoundBox(p, {0, -24}, {42, 32}, 12, 12); }, withAlpha(hex("#050818"), 0.4f), 6);
    // The half ring ends at (-26, 10) and (26, 10), where the two legs take over. They run down to
    // y = -4, behind the body's top edge at 8, so the body must be drawn after them.
    c.fill([](Vec2 p) { return tools::sdArc(p, {0, 10}, 26, 0, kPi, 8); }, hex("#DCE3F5"));
    c.fill([](Vec2 p) { return tools::sdSegment(p, {-26, 10}, {-26, -4}, 8); }, hex("#DCE3F5"));
    c.fill([](Vec2 p) { return tools::sdSegment(p, {26, 10}, {26, -4}, 8); }, hex("#DCE3F5"));
    c.fill([](Vec2 p) { return tools::sdRoundBox(p, {0, -22}, {40, 30}, 10, 10); },
           [](Vec2 p) { return mix(hex("#E89A1E"), hex("#FFD45C"), smoothstep(-52, 8, p.y)); });
    c.fill([](Vec2 p) { return std::abs(tools::sdRoundBox(p, {0, -22}, {40, 30}, 10, 10)) - 1.5f; }, withAlpha(kWhite, 0.6f));
    c.fill([](Vec2 p) { return tools::unite(tools::sdCircle(p, {0, -16}, 8), tools::sdSegment(p, {0, -18}, {0, -34}, 4)); },
           hex("#7A4A0A"));
    ok &= c.savePng((dir / "lock.png").string());
  }
  {  // The cover over a locked entry: dark glass, the same shape as the tile.
    // The canvas size matches the entry tile's, so the two line up when centred. The half height
    // of 111, against the tile's 107, also covers the tile's shadow box, which reaches down to
    // -111.
    ArtCanvas c = canvas(720, 230);
    c.fill([](Vec2 p) { return tools::sdRoundBox(p, {0, 0}, {356, 111}, 40, 40); },
           [](Vec2 p) { return mix(hex("#0A0D22", 1.0f), hex("#1A1E3C", 1.0f), smoothstep(-111, 111, p.y)); });
    c.fill([](Vec2 p) { return std::abs(tools::sdRoundBox(p, {0, 0}, {356, 111}, 40, 40)) - 1.5f; }, withAlpha(kWhite, 0.25f));
    ok &= c.savePng((dir / "lock_cover.png").string());
  }
}

// A rounded glass panel of `w` x `h` with a light top and a rim.
ArtCanvas tile(int w, int h, float radius, const char* top, const char* bottom, float alpha) {
  ArtCanvas c = canvas(w, h);
  // The margins leave room for the shadow, which is moved 4 pixels down. At 720 x 230 the half
  // size is 356 x 107, and the shadow box ends at -111, inside the canvas edge at -115.
  const Vec2 half{static_cast<float>(w) / 2 - 4, static_cast<float>(h) / 2 - 8};
  c.fill([=](Vec2 p) { return tools::sdRoundBox(p, {0, -4}, half, radius, radius); }, withAlpha(hex("#050818"), 0.3f), 6);
  c.fill([=](Vec2 p) { return tools::sdRoundBox(p, {0, 0}, half, radius, radius); },
         [=](Vec2 p) { return mix(hex(bottom, alpha), hex(top, alpha), smoothstep(-half.y, half.y, p.y)); });
  c.fill([=](Vec2 p) { return std::abs(tools::sdRoundBox(p, {0, 0}, half, radius, radius)) - 1.5f; }, withAlpha(kWhite, 0.45f));
  // The second term is negative above a quarter of the half height, so the sheen keeps only the
  // upper part: from y = 26.75 to 99 on a tile 230 high. `radius` must stay above 8 for the inset
  // corners to remain rounded.
  c.fill([=](Vec2 p) {
    return tools::intersect(tools::sdRoundBox(p, {0, 0}, {half.x - 10, half.y - 8}, radius - 8, radius - 8), half.y * 0.25f - p.y);
  }, withAlpha(kWhite, 0.08f), 2);
  return c;
}

void tiles(const fs::path& dir, bool& ok) {
  // A change of size here must be repeated in the lock cover, which has its own fixed numbers.
  ok &= tile(720, 230, 40, "#5A66C8", "#3B3F94", 0.95f).savePng((dir / "entry_tile.png").string());
  ok &= tile(280, 130, 36, "#2C3266", "#1A1D44", 0.88f).savePng((dir / "chip.png").string());
  ok &= tile(340, 150, 42, "#334082", "#1D2150", 0.92f).savePng((dir / "chip_wide.png").string());
}

void marks(const fs::path& dir, bool& ok) {
  {  // The new-best star: gold, with a glow.
    ArtCanvas c = canvas(128, 128);
    std::vector<Vec2> star;
    // Ten corners, 36 degrees apart from the top, alternate between radius 52 and 23 to give five
    // points. The shift of 4 down centres the star by height: its top is at 48 and its lower
    // points are near -46.
    for (int k = 0; k < 10; ++k) {
      const float a = kPi / 2 + static_cast<float>(k) * kPi / 5;
      const float r = k % 2 == 0 ? 52.0f : 23.0f;
      star.push_back({r * std::cos(a), r * std::sin(a) - 4});
    }
    c.fill([](Vec2 p) { return tools::sdCircle(p, {0, 0}, 40); }, hex("#FFE08A", 0.35f), 40, 1, Blend::Add);
    // Subtracting 3 grows the star by 3 pixels all round. Drawn first, it is left showing as a
    // dark edge around the gold.
    c.fill([&](Vec2 p) { return tools::sdPolygon(p, star) - 3; }, hex("#B86B00"));
    c.fill([&](Vec2 p) { return tools::sdPolygon(p, star); },
           [](Vec2 p) { return mix(hex("#FFB020"), hex("#FFF0A8"), smoothstep(-40, 40, p.y)); });
    ok &= c.savePng((dir / "best_star.png").string());
  }
  {  // The advertisement mark: a screen with a play triangle.
    ArtCanvas c = canvas(72, 72);
    c.fill([](Vec2 p) { return tools::sdRoundBox(p, {0, 0}, {30, 22}, 8, 8); }, kWhite);
    c.fill([](Vec2 p) { return tools::sdPolygon(p, {{-8, -12}, {-8, 12}, {13, 0}}); }, hex("#3B3F94"));
    ok &= c.savePng((dir / "ad_video.png").string());
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Without an argument the content folder is the path built in at compile time. Arguments after
  // the first are ignored.
  const fs::path content = argc > 1 ? fs::path(argv[1]) : fs::path(COLORPOUR_SOURCE_CONTENT);
  const fs::path dir = content / "images";
  std::error_code ec;
  // This overload reports failure through `ec` instead of throwing, and an existing folder is no
  // error, so the tool can be run again.
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "make_mode_art: cannot make " << dir << ": " << ec.message() << "\n";
    return 1;
  }
  bool ok = true;
  modeIcons(dir, ok);
  locks(dir, ok);
  tiles(dir, ok);
  marks(dir, ok);
  // The groups share only `ok`, so their order is free. On failure the images that did save stay
  // in the folder, and the exit code is 1.
  if (!ok) {
    std::cerr << "make_mode_art: some images could not be written into " << dir << "\n";
    return 1;
  }
  std::cout << "make_mode_art: wrote the mode images into " << dir << "\n";
  return 0;
}
