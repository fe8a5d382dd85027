// Bakes the game's icon: three glass tubes holding sorted bands of the palette's liquids on the game's
// night-blue ground. The browser page's icons (home screen and favicon) go to app/web/, the desktop's
// (the icon theme's sizes, 48 to 512 pixels) to app/desktop/icons/.
//
//   make_icons [WEB_DIR [DESKTOP_DIR]]     (defaults: app/web and app/desktop/icons of the source tree)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/art_canvas.h"

using engine::Vec2;
using namespace tools;

namespace {

enum class Shape {
  Page,      // a rounded square filling the picture (a browser's home screen and tab)
  Maskable,  // full bleed: the launcher cuts its own shape, so everything stays in the safe circle
  Desktop,   // a rounded square with a margin and a soft shadow under it, as desktop icon themes draw
};

// One icon, `size` pixels square, drawn in units of 1/100 of its side.
ArtCanvas icon(int size, Shape shape) {
  const bool maskable = shape == Shape::Maskable;
  ArtCanvas c(size, size, static_cast<float>(size) / 100.0f);
  // Ground: a rounded square (full bleed when the launcher masks the icon itself).
  const float corner = maskable ? 0.0f : shape == Shape::Desktop ? 19.0f : 22.0f;
  const float half = shape == Shape::Desktop ? 43.0f : 50.0f;
  const Vec2 middle{0, shape == Shape::Desktop ? 1.5f : 0.0f};
  const auto ground = [=](Vec2 p) { return sdRoundBox(p, middle, {half, half}, corner, corner); };
  if (shape == Shape::Desktop) {
    c.fill([=](Vec2 p) { return sdRoundBox(p, {0, middle.y - 2.5f}, {half, half}, corner, corner); },
           hex("#000000", 0.45f), 0.05f * size);
  }
  c.fill(ground, [=](Vec2 p) { return mix(hex("#23264a"), hex("#111326"), (half - p.y) / (2 * half)); });
  const bool clipGlow = shape == Shape::Desktop;  // the page's icon is clipped to its ground as a whole
  c.fill([=](Vec2 p) { return clipGlow ? intersect(ground(p), sdCircle(p, {0, 14}, 44)) : sdCircle(p, {0, 14}, 44); },
         hex("#3b3f7a", 0.35f), 40);
  if (shape == Shape::Desktop) {
    // A thin light edge round the top, as light from above catches it.
    c.fill([=](Vec2 p) { return std::fabs(ground(p) + 0.6f) - 0.6f; },
           [](Vec2 p) { return hex("#8d93d6", 0.4f * std::clamp((p.y + 5.0f) / 40.0f, 0.0f, 1.0f)); });
  }

  // Three tubes, the middle one raised as if lifted; maskable icons keep everything in the safe circle.
  const float scale = maskable ? 0.78f : shape == Shape::Desktop ? 0.86f : 1.0f;
  struct Tube {
    float x, lift;
    const char* bands[3];
  };
  const Tube tubes[] = {{-26, 0, {"#e53935", "#e53935", "#e53935"}},
                        {0, 8, {"#1e88e5", "#1e88e5", "#fdd835"}},
                        {26, 0, {"#43a047", "#43a047", "#43a047"}}};
  for (const Tube& t : tubes) {
    const Vec2 centre{t.x * scale, (t.lift - 4) * scale + middle.y};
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
  if (shape == Shape::Page) c.clip(ground);
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string source = std::string(COLORPOUR_SOURCE_CONTENT) + "/..";
  const std::string web = argc > 1 ? argv[1] : source + "/app/web";
  const std::string desktop = argc > 2 ? argv[2] : source + "/app/desktop/icons";
  struct Item {
    std::string path;
    int size;
    Shape shape;
  };
  std::vector<Item> items = {{web + "/icon-192.png", 192, Shape::Page},
                             {web + "/icon-512.png", 512, Shape::Page},
                             {web + "/icon-maskable-512.png", 512, Shape::Maskable},
                             {web + "/favicon.png", 48, Shape::Page}};
  // The install puts each at share/icons/hicolor/<size>x<size>/apps/ under the application's id.
  for (int size : {48, 64, 128, 256, 512})
    items.push_back({desktop + "/" + std::to_string(size) + ".png", size, Shape::Desktop});
  for (const Item& it : items) {
    if (!icon(it.size, it.shape).savePng(it.path)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", it.path.c_str());
      return 1;
    }
    std::printf("wrote %s\n", it.path.c_str());
  }
  return 0;
}
