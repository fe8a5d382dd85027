// Bakes the browser page's icons (home screen and favicon) into app/web/: three glass tubes holding
// sorted bands of the palette's liquids on the game's night-blue ground.
//
//   make_web_icons [OUTPUT_DIR]     (default: app/web of the source tree)
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/art_canvas.h"

using engine::Vec2;
using namespace tools;

namespace {

// One icon, `size` pixels square, drawn in units of 1/100 of its side.
ArtCanvas icon(int size, bool maskable) {
  ArtCanvas c(size, size, static_cast<float>(size) / 100.0f);
  // Ground: a rounded square (full bleed when the launcher masks the icon itself).
  const float corner = maskable ? 0.0f : 22.0f;
  const auto ground = [corner](Vec2 p) { return sdRoundBox(p, {0, 0}, {50, 50}, corner, corner); };
  c.fill(ground, [](Vec2 p) { return mix(hex("#23264a"), hex("#111326"), (50 - p.y) / 100.0f); });
  c.fill([](Vec2 p) { return sdCircle(p, {0, 14}, 44); }, hex("#3b3f7a", 0.35f), 40);

  // Three tubes, the middle one raised as if lifted; maskable icons keep everything in the safe circle.
  const float scale = maskable ? 0.78f : 1.0f;
  struct Tube {
    float x, lift;
    const char* bands[3];
  };
  const Tube tubes[] = {{-26, 0, {"#e53935", "#e53935", "#e53935"}},
                        {0, 8, {"#1e88e5", "#1e88e5", "#fdd835"}},
                        {26, 0, {"#43a047", "#43a047", "#43a047"}}};
  for (const Tube& t : tubes) {
    const Vec2 centre{t.x * scale, (t.lift - 4) * scale};
    const Vec2 half{9.5f * scale, 30 * scale};
    const float r = 9.5f * scale;
    const auto glass = [=](Vec2 p) { return sdRoundBox(p, centre, half, r, 2.5f * scale); };
    const auto inner = [=](Vec2 p) {
      return sdRoundBox(p, centre, {half.x - 2.2f * scale, half.y - 2.2f * scale}, r - 2.2f * scale, 1.5f * scale);
    };
    // Liquid: three bands from the bottom, up to 70 % of the tube.
    const float bottom = centre.y - half.y + 2.2f * scale, bandH = 14.0f * scale;
    for (int b = 0; b < 3; ++b) {
      // Bands overlap a little, so that two of one colour show no seam.
      const float y0 = bottom + b * bandH, y1 = y0 + bandH + (b < 2 ? 1.0f : 0.0f);
      const Rgbaf col = hex(t.bands[b]);
      c.fill([=](Vec2 p) { return intersect(inner(p), std::max(y0 - p.y, p.y - y1)); },
             [=](Vec2 p) {
               const float shade = 0.82f + 0.3f * (1 - std::fabs((p.x - centre.x) / half.x));
               return Rgbaf{col.r * shade, col.g * shade, col.b * shade, 1};
             });
    }
    // Glass: a faint body, a bright rim and a highlight down the left side.
    c.fill(glass, hex("#dfe6ff", 0.10f));
    c.fill([=](Vec2 p) { return std::fabs(glass(p)) - 1.1f * scale; }, hex("#eef2ff", 0.85f));
    c.fill([=](Vec2 p) {
             return sdSegment(p, {centre.x - 5 * scale, centre.y - 18 * scale},
                              {centre.x - 5 * scale, centre.y + 22 * scale}, 1.3f * scale);
           },
           hex("#ffffff", 0.55f), 2);
  }
  if (!maskable) c.clip(ground);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : std::string(COLORPOUR_SOURCE_CONTENT) + "/../app/web";
  struct Item {
    const char* name;
    int size;
    bool maskable;
  };
  for (const Item& it : {Item{"icon-192.png", 192, false}, Item{"icon-512.png", 512, false},
                         Item{"icon-maskable-512.png", 512, true}, Item{"favicon.png", 48, false}}) {
    const std::string path = out + "/" + it.name;
    if (!icon(it.size, it.maskable).savePng(path)) {
      std::fprintf(stderr, "make_web_icons: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", path.c_str());
  }
  return 0;
}
