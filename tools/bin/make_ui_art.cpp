// Draws the interface images under content/images/: the glass button, the count badge, the tutorial's
// pointing hand and its right and wrong marks, the house ads' card, banner strip, close button and
// promotion pictures (fever flame, mystery tube, daily calendar, a skin, a theme), the game's logo (the
// reminders' icon), the level cards with their lock, the preview's miniature tube and the scroll bar's
// handle, and the shop button's cart. Antialiased (4 x 4 samples a pixel), premultiplied-free RGBA PNGs.
//   make_ui_art [--out DIR]
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/image_io.h"

namespace {

struct Rgba {
  float r, g, b, a;
};

// Signed distances (negative inside), in pixels.
float circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }
float capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
  const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t) - r;
}
float roundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A padlock's shackle: the upper half of a ring of `radius` about (cx, cy), `half` thick either side,
// with straight legs down to cy + radius (y grows downwards).
float sdShackle(float x, float y, float cx, float cy, float radius, float half) {
  if (y <= cy) return std::fabs(std::hypot(x - cx, y - cy) - radius) - half;
  const float leg = std::min(std::fabs(x - (cx - radius)), std::fabs(x - (cx + radius))) - half;
  return std::max(leg, y - (cy + radius));
}

class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0}) {}
  // Paints `colour(x, y)` where `shape(x, y)` < 0, blending over what is there.
  void paint(const std::function<float(float, float)>& shape, const std::function<Rgba(float, float)>& colour) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            if (shape(static_cast<float>(x) + (sx + 0.5f) / 4, static_cast<float>(y) + (sy + 0.5f) / 4) < 0) ++inside;
        if (!inside) continue;
        Rgba c = colour(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        c.a *= static_cast<float>(inside) / 16;
        Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
        const float a = c.a + d.a * (1 - c.a);
        if (a <= 0) continue;
        d = {(c.r * c.a + d.r * d.a * (1 - c.a)) / a, (c.g * c.a + d.g * d.a * (1 - c.a)) / a,
             (c.b * c.a + d.b * d.a * (1 - c.a)) / a, a};
      }
  }
  void paint(const std::function<float(float, float)>& shape, Rgba c) {
    paint(shape, [c](float, float) { return c; });
  }
  bool save(const std::string& path) const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(px_.size() * 4);
    for (const Rgba& p : px_)
      for (float v : {p.r, p.g, p.b, p.a}) bytes.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    return engine::writePng(path, w_, h_, bytes);
  }
  int w_, h_;

 private:
  std::vector<Rgba> px_;
};


// A flame (or drop, upside down: `up` false) of half width `r` at its round bottom centre (cx, cy),
// narrowing to a tip `height` above the centre. Only the sign is exact; the sampler needs no more.
float flame(float x, float y, float cx, float cy, float r, float height, bool up = true) {
  const float d = circle(x, y, cx, cy, r);
  const float t = up ? (cy - y) / height : (y - cy) / height;  // 0 at the centre, 1 at the tip
  if (t <= 0 || t >= 1) return d;
  const float half = r * std::sqrt(1 - t) * (1 - 0.25f * t);
  return std::min(d, std::fabs(x - cx) - half);
}
// A ring segment of radius `R` and half width `w` about (cx, cy) between angles a0 and a1 (radians,
// y down, 0 to the right, increasing clockwise on screen).
float arc(float x, float y, float cx, float cy, float R, float w, float a0, float a1) {
  float a = std::atan2(y - cy, x - cx);
  while (a < a0) a += 6.2831853f;
  if (a <= a1) return std::fabs(std::hypot(x - cx, y - cy) - R) - w;
  const float ex0 = cx + R * std::cos(a0), ey0 = cy + R * std::sin(a0);
  const float ex1 = cx + R * std::cos(a1), ey1 = cy + R * std::sin(a1);
  return std::min(std::hypot(x - ex0, y - ey0), std::hypot(x - ex1, y - ey1)) - w;
}

Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = std::string(COLORPOUR_SOURCE_CONTENT) + "/images";
  if (argc == 3 && std::string(argv[1]) == "--out") out = argv[2];
  else if (argc != 1) {
    std::cerr << "usage: make_ui_art [--out DIR]\n";
    return 2;
  }
  bool ok = true;

  {  // A pill of frosted glass: light at the top, a bright rim, a soft shadow below.
    Canvas c(460, 216);
    const float cx = 230, cy = 104, hw = 214, hh = 92, r = 92;
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy + 8, hw, hh, r) - 3; }, Rgba{0.02f, 0.03f, 0.10f, 0.28f});
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy, hw, hh, r); },
            [&](float, float y) { return mix(Rgba{0.56f, 0.62f, 0.98f, 0.95f}, Rgba{0.32f, 0.30f, 0.78f, 0.95f}, (y - 12) / 184); });
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, cy, hw, hh, r), -roundBox(x, y, cx, cy, hw - 5, hh - 5, r - 5)); },
            Rgba{1, 1, 1, 0.55f});
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, cy - 44, hw - 26, 30, 30), y - (cy - 40)); }, Rgba{1, 1, 1, 0.16f});
    ok &= c.save(out + "/button.png");
  }
  {  // The dialog: a dark glass card with a light rim, drawn at the size it is shown.
    Canvas c(840, 980);
    const float cx = 420, cy = 486, hw = 404, hh = 468, r = 64;
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy + 10, hw, hh, r) - 4; }, Rgba{0, 0, 0.05f, 0.35f});
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy, hw, hh, r); },
            [&](float, float y) { return mix(Rgba{0.22f, 0.25f, 0.44f, 0.98f}, Rgba{0.13f, 0.14f, 0.28f, 0.98f}, y / 980); });
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, cy, hw, hh, r), -roundBox(x, y, cx, cy, hw - 4, hh - 4, r - 4)); },
            Rgba{0.75f, 0.80f, 1, 0.5f});
    ok &= c.save(out + "/panel.png");
  }
  {  // A settings row: a softly lit band with rounded ends.
    Canvas c(640, 130);
    c.paint([](float x, float y) { return roundBox(x, y, 320, 65, 318, 63, 30); },
            [](float, float y) { return mix(Rgba{0.36f, 0.41f, 0.66f, 0.9f}, Rgba{0.27f, 0.31f, 0.52f, 0.9f}, y / 130); });
    ok &= c.save(out + "/row.png");
  }
  {  // A switch, on (green track, knob right) and off (grey track, knob left).
    for (bool on : {true, false}) {
      Canvas c(200, 112);
      const Rgba track = on ? Rgba{0.20f, 0.78f, 0.45f, 1} : Rgba{0.42f, 0.45f, 0.56f, 1};
      c.paint([](float x, float y) { return roundBox(x, y, 100, 56, 92, 48, 48); }, track);
      const float kx = on ? 144.0f : 56.0f;
      c.paint([&](float x, float y) { return circle(x, y, kx + 2, 60, 40); }, Rgba{0, 0, 0.1f, 0.3f});
      c.paint([&](float x, float y) { return circle(x, y, kx, 56, 40); }, Rgba{1, 1, 1, 1});
      ok &= c.save(out + (on ? "/switch_on.png" : "/switch_off.png"));
    }
  }
  {  // A white drop (tinted by whoever draws it), lit from the top left.
    Canvas c(128, 128);
    c.paint([](float x, float y) { return circle(x, y, 64, 66, 58); }, Rgba{0, 0, 0.1f, 0.3f});
    c.paint([](float x, float y) { return circle(x, y, 64, 62, 56); },
            [](float x, float y) { return mix(Rgba{1, 1, 1, 1}, Rgba{0.78f, 0.78f, 0.82f, 1}, (x + y) / 256); });
    c.paint([](float x, float y) { return circle(x, y, 46, 42, 14); }, Rgba{1, 1, 1, 0.85f});
    ok &= c.save(out + "/drop.png");
  }
  {  // The count badge: a warm coin with a white ring.
    Canvas c(128, 128);
    c.paint([](float x, float y) { return circle(x, y, 64, 64, 60); }, Rgba{1, 1, 1, 1});
    c.paint([](float x, float y) { return circle(x, y, 64, 64, 52); },
            [](float, float y) { return mix(Rgba{1.0f, 0.52f, 0.42f, 1}, Rgba{0.90f, 0.26f, 0.36f, 1}, y / 128); });
    ok &= c.save(out + "/badge.png");
  }
  {  // The pointing hand, finger up-left towards the tube: palm, four curled fingers, the index finger.
    Canvas c(200, 240);
    auto hand = [](float x, float y) {
      float d = roundBox(x, y, 118, 160, 50, 46, 30);                   // palm
      d = std::min(d, capsule(x, y, 92, 140, 70, 30, 19));              // index finger
      d = std::min(d, capsule(x, y, 72, 168, 50, 140, 17));             // thumb
      for (int k = 0; k < 3; ++k) d = std::min(d, circle(x, y, 124 + 22.0f * static_cast<float>(k), 118, 19));  // knuckles
      d = std::min(d, roundBox(x, y, 120, 214, 40, 20, 12));            // cuff
      return d;
    };
    c.paint([&](float x, float y) { return hand(x - 4, y - 6) - 2; }, Rgba{0.02f, 0.02f, 0.08f, 0.35f});
    c.paint([&](float x, float y) { return hand(x, y) - 5; }, Rgba{0.16f, 0.15f, 0.30f, 1});
    c.paint([&](float x, float y) { return hand(x, y); },
            [](float x, float) { return mix(Rgba{1, 1, 1, 1}, Rgba{0.86f, 0.88f, 0.96f, 1}, x / 200); });
    c.paint([](float x, float y) { return roundBox(x, y, 120, 214, 40, 20, 12); }, Rgba{0.45f, 0.55f, 1.0f, 1});
    ok &= c.save(out + "/hand.png");
  }
  {  // The right target: a green disc with a tick; the wrong one: a red disc with a cross.
    Canvas yes(128, 128), no(128, 128);
    for (Canvas* c : {&yes, &no}) c->paint([](float x, float y) { return circle(x, y, 64, 64, 60); }, Rgba{1, 1, 1, 1});
    yes.paint([](float x, float y) { return circle(x, y, 64, 64, 53); }, Rgba{0.16f, 0.72f, 0.38f, 1});
    no.paint([](float x, float y) { return circle(x, y, 64, 64, 53); }, Rgba{0.90f, 0.24f, 0.28f, 1});
    yes.paint([](float x, float y) { return std::min(capsule(x, y, 38, 66, 56, 84, 9), capsule(x, y, 56, 84, 92, 44, 9)); }, Rgba{1, 1, 1, 1});
    no.paint([](float x, float y) { return std::min(capsule(x, y, 42, 42, 86, 86, 9), capsule(x, y, 86, 42, 42, 86, 9)); }, Rgba{1, 1, 1, 1});
    ok &= yes.save(out + "/mark_true.png");
    ok &= no.save(out + "/mark_false.png");
  }
  // ---- the shop ------------------------------------------------------------------------------------
  {  // The shop's card: the dialog's dark glass, drawn at the shop's own size so its corners stay round.
    Canvas c(1020, 1660);
    const float cx = 510, cy = 826, hw = 500, hh = 816, r = 72;
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy + 10, hw, hh, r) - 4; }, Rgba{0, 0, 0.05f, 0.35f});
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy, hw, hh, r); },
            [&](float, float y) { return mix(Rgba{0.23f, 0.26f, 0.46f, 0.98f}, Rgba{0.12f, 0.13f, 0.27f, 0.98f}, y / 1660); });
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, cy, hw, hh, r), -roundBox(x, y, cx, cy, hw - 4, hh - 4, r - 4)); },
            Rgba{0.75f, 0.80f, 1, 0.5f});
    ok &= c.save(out + "/shop_panel.png");
  }
  {  // A gold coin: a rim, a raised face with a star, a glint.
    Canvas c(128, 128);
    c.paint([](float x, float y) { return circle(x, y, 64, 68, 58); }, Rgba{0.35f, 0.18f, 0.0f, 0.35f});
    c.paint([](float x, float y) { return circle(x, y, 64, 62, 58); },
            [](float, float y) { return mix(Rgba{1.0f, 0.80f, 0.25f, 1}, Rgba{0.85f, 0.52f, 0.05f, 1}, y / 128); });
    c.paint([](float x, float y) { return circle(x, y, 64, 62, 45); },
            [](float, float y) { return mix(Rgba{0.92f, 0.62f, 0.10f, 1}, Rgba{1.0f, 0.86f, 0.35f, 1}, y / 128); });
    auto star = [](float x, float y) {
      // A five-pointed star as the union of its points' triangles (distance to edges, roughly).
      const float px = x - 64, py = y - 64;
      const float a = std::atan2(py, px) + 3.14159265f / 2, rr = std::hypot(px, py);
      const float k = 2 * 3.14159265f / 5;
      const float m = std::fmod(a + 10 * k + k / 2, k) - k / 2;
      const float edge = 27 * (0.5f + 0.5f * std::cos(5 * m) * std::cos(5 * m));
      return rr - (10 + edge * std::pow(std::cos(std::fabs(m) * 2.5f), 0.5f));
    };
    c.paint(star, Rgba{1.0f, 0.95f, 0.70f, 1});
    c.paint([](float x, float y) { return std::max(circle(x, y, 64, 62, 58), -circle(x, y, 64, 62, 52)); }, Rgba{1, 0.95f, 0.7f, 0.5f});
    c.paint([](float x, float y) { return circle(x, y, 44, 36, 8); }, Rgba{1, 1, 1, 0.8f});
    ok &= c.save(out + "/coin.png");
  }
  {  // The level screen's shop button: a white shopping cart, a gold coin dropping into its basket.
    Canvas c(128, 128);
    auto basket = [](float x, float y) {
      // A trapezoid, wider at the top, rounded a little (y grows downwards).
      const float top = 44, bottom = 80;
      const float t = std::clamp((y - top) / (bottom - top), 0.0f, 1.0f);
      const float left = 30 + 10 * t, right = 110 - 10 * t;
      return std::max(std::max(top - y, y - bottom), std::max(left - x, x - right)) - 2;
    };
    auto cart = [&](float x, float y) {
      float d = basket(x, y);
      d = std::min(d, capsule(x, y, 12, 32, 26, 32, 5));    // the handle
      d = std::min(d, capsule(x, y, 26, 32, 36, 60, 4.5f));  // down to the basket
      d = std::min(d, capsule(x, y, 40, 80, 44, 94, 4.5f));  // the frame under it
      d = std::min(d, capsule(x, y, 44, 94, 100, 94, 4.5f));
      d = std::min(d, circle(x, y, 52, 108, 9));             // wheels
      d = std::min(d, circle(x, y, 94, 108, 9));
      return d;
    };
    c.paint([&](float x, float y) { return cart(x, y - 3); }, Rgba{0.08f, 0.06f, 0.25f, 0.30f});
    c.paint([](float x, float y) { return circle(x, y, 74, 36, 17); },
            [](float, float y) { return mix(Rgba{1.0f, 0.82f, 0.28f, 1}, Rgba{0.88f, 0.55f, 0.06f, 1}, (y - 19) / 34); });
    c.paint([](float x, float y) { return circle(x, y, 74, 36, 11); },
            [](float, float y) { return mix(Rgba{0.92f, 0.62f, 0.10f, 1}, Rgba{1.0f, 0.86f, 0.36f, 1}, (y - 25) / 22); });
    c.paint([](float x, float y) { return circle(x, y, 68, 30, 3.5f); }, Rgba{1, 1, 1, 0.8f});
    c.paint(cart, [](float, float y) { return mix(Rgba{1, 1, 1, 1}, Rgba{0.86f, 0.88f, 1, 1}, std::clamp((y - 30) / 90, 0.0f, 1.0f)); });
    // The basket's slats, cut back out of the white.
    for (float sx : {52.0f, 70.0f, 88.0f})
      c.paint([&, sx](float x, float y) { return std::max(capsule(x, y, sx, 52, sx, 72, 2.5f), basket(x, y) + 5); },
              Rgba{0.40f, 0.42f, 0.85f, 1});
    ok &= c.save(out + "/icon_shop.png");
  }
  {  // Tab icons, white (tinted by the tab's state): a tube, a framed picture, a falling drop.
    Canvas tube(128, 128), picture(128, 128), pour(128, 128);
    auto tubeShape = [](float x, float y) { return std::min(roundBox(x, y, 64, 70, 20, 48, 20), roundBox(x, y, 64, 22, 28, 7, 5)); };
    tube.paint([&](float x, float y) { return std::max(tubeShape(x, y), -roundBox(x, y, 64, 74, 12, 42, 12)); }, Rgba{1, 1, 1, 1});
    tube.paint([](float x, float y) { return roundBox(x, y, 64, 92, 12, 22, 12); }, Rgba{1, 1, 1, 1});
    picture.paint([](float x, float y) { return std::max(roundBox(x, y, 64, 64, 52, 42, 10), -roundBox(x, y, 64, 64, 42, 32, 4)); }, Rgba{1, 1, 1, 1});
    picture.paint([](float x, float y) { return std::max(roundBox(x, y, 64, 64, 42, 32, 4), 90 - y + 14 * std::sin((x - 22) * 0.07f) - 6); }, Rgba{1, 1, 1, 1});
    picture.paint([](float x, float y) { return circle(x, y, 86, 50, 9); }, Rgba{1, 1, 1, 1});
    auto drop = [](float x, float y) {
      const float ball = circle(x, y, 64, 80, 30);
      const float tip = std::max(std::fabs(x - 64) * 0.86f + (y - 16) * 0.5f - 26, y - 80);
      return std::min(ball, tip);
    };
    pour.paint(drop, Rgba{1, 1, 1, 1});
    ok &= tube.save(out + "/icon_tab_tube.png");
    ok &= picture.save(out + "/icon_tab_background.png");
    ok &= pour.save(out + "/icon_tab_pour.png");
  }
  {  // A tab: a softly lit rounded band (tinted by its state).
    Canvas c(300, 120);
    c.paint([](float x, float y) { return roundBox(x, y, 150, 60, 146, 56, 34); },
            [](float, float y) { return mix(Rgba{0.50f, 0.56f, 0.95f, 0.95f}, Rgba{0.34f, 0.33f, 0.80f, 0.95f}, y / 120); });
    c.paint([](float x, float y) { return std::max(roundBox(x, y, 150, 60, 146, 56, 34), -roundBox(x, y, 150, 60, 142, 52, 30)); },
            Rgba{1, 1, 1, 0.5f});
    ok &= c.save(out + "/tab.png");
  }
  {  // A tile: a lighter glass card with a soft inner glow at the top.
    Canvas c(280, 310);
    c.paint([](float x, float y) { return roundBox(x, y, 140, 158, 134, 148, 30) - 2; }, Rgba{0, 0, 0.06f, 0.3f});
    c.paint([](float x, float y) { return roundBox(x, y, 140, 154, 134, 148, 30); },
            [](float, float y) { return mix(Rgba{0.36f, 0.40f, 0.68f, 0.95f}, Rgba{0.24f, 0.26f, 0.50f, 0.95f}, y / 310); });
    c.paint([](float x, float y) { return std::max(roundBox(x, y, 140, 154, 134, 148, 30), -roundBox(x, y, 140, 154, 131, 145, 27)); },
            Rgba{0.8f, 0.85f, 1, 0.45f});
    ok &= c.save(out + "/tile.png");
  }
  {  // The equipped tile's border: a bright gold ring with a glow, the tile's size plus its glow.
    Canvas c(300, 330);
    for (int k = 0; k < 6; ++k) {
      const float g = static_cast<float>(k) * 2.0f;
      c.paint([=](float x, float y) { return std::fabs(roundBox(x, y, 150, 164, 134, 148, 30)) - 3 - g; }, Rgba{1.0f, 0.82f, 0.30f, 0.07f});
    }
    c.paint([](float x, float y) { return std::fabs(roundBox(x, y, 150, 164, 134, 148, 30)) - 4; },
            [](float, float y) { return mix(Rgba{1.0f, 0.93f, 0.55f, 1}, Rgba{1.0f, 0.70f, 0.20f, 1}, y / 330); });
    ok &= c.save(out + "/tile_equipped.png");
  }
  {  // A price tag: a dark rounded pill (the coin and the number sit on it).
    Canvas c(220, 72);
    c.paint([](float x, float y) { return roundBox(x, y, 110, 36, 106, 32, 32); }, Rgba{0.08f, 0.09f, 0.20f, 0.75f});
    c.paint([](float x, float y) { return std::max(roundBox(x, y, 110, 36, 106, 32, 32), -roundBox(x, y, 110, 36, 103, 29, 29)); },
            Rgba{1.0f, 0.85f, 0.45f, 0.55f});
    ok &= c.save(out + "/price_tag.png");
  }
  {  // The "watch" badge and the gold button: a warm green pill; and the play sign that goes on them.
    Canvas c(220, 72);
    c.paint([](float x, float y) { return roundBox(x, y, 110, 38, 106, 32, 32); }, Rgba{0, 0.1f, 0.05f, 0.3f});
    c.paint([](float x, float y) { return roundBox(x, y, 110, 35, 106, 32, 32); },
            [](float, float y) { return mix(Rgba{0.36f, 0.86f, 0.50f, 1}, Rgba{0.12f, 0.60f, 0.38f, 1}, y / 72); });
    c.paint([](float x, float y) { return std::max(roundBox(x, y, 110, 35, 106, 32, 32), -roundBox(x, y, 110, 35, 102, 28, 28)); },
            Rgba{1, 1, 1, 0.45f});
    ok &= c.save(out + "/watch_pill.png");
    Canvas play(96, 96);
    play.paint([](float x, float y) { return circle(x, y, 48, 48, 44); }, Rgba{1, 1, 1, 1});
    play.paint([](float x, float y) {
      // A triangle pointing right, its corners softened.
      const float a = std::max(-(x - 34), std::max((x - 34) * 0.5f + (y - 48) * 0.866f - 14, (x - 34) * 0.5f - (y - 48) * 0.866f - 14));
      return a - 2;
    }, Rgba{0.14f, 0.56f, 0.36f, 1});
    ok &= play.save(out + "/icon_play.png");
  }
  // ---- the house ads ---------------------------------------------------------------------------------
  {  // The house ads' card: a bright cream card with a warm band behind the picture, a soft shadow.
    Canvas c(920, 1500);
    const float cx = 460, cy = 742, hw = 440, hh = 722, r = 70;
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy + 14, hw, hh, r) - 6; }, Rgba{0, 0, 0.05f, 0.35f});
    c.paint([&](float x, float y) { return roundBox(x, y, cx, cy, hw, hh, r); },
            [&](float, float y) { return mix(Rgba{1.0f, 0.98f, 0.94f, 1}, Rgba{0.95f, 0.92f, 0.98f, 1}, y / 1500); });
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, cy, hw, hh, r), y - 820); },
            [&](float x, float y) {
              return mix(Rgba{1.0f, 0.62f, 0.36f, 1}, Rgba{0.96f, 0.40f, 0.62f, 1}, std::clamp((x * 0.4f + y) / 1100, 0.0f, 1.0f));
            });
    // Light circles on the band, and a wave at its foot.
    for (auto [cx0, cy0, cr0] : {std::tuple{150.0f, 160.0f, 120.0f}, {780.0f, 300.0f, 170.0f}, {300.0f, 690.0f, 90.0f}}) {
      const float bx = cx0, by = cy0, br = cr0;  // plain copies: clang 14 cannot capture a structured binding
      c.paint([&](float x, float y) { return std::max(circle(x, y, bx, by, br), roundBox(x, y, cx, cy, hw, hh, r)); }, Rgba{1, 1, 1, 0.12f});
    }
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, cy, hw, hh, r), std::max(790 - y + 18 * std::sin(x / 70), y - 840)); },
            Rgba{1.0f, 0.98f, 0.94f, 1});
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, cy, hw, hh, r), -roundBox(x, y, cx, cy, hw - 5, hh - 5, r - 5)); },
            Rgba{1, 1, 1, 0.9f});
    ok &= c.save(out + "/ad_card.png");
  }
  {  // The banner strip: cream, a warm edge on top and on the left.
    Canvas c(1080, 150);
    c.paint([](float, float) { return -1.0f; }, [](float x, float) { return mix(Rgba{1.0f, 0.97f, 0.92f, 1}, Rgba{0.94f, 0.92f, 1.0f, 1}, x / 1080); });
    c.paint([](float, float y) { return y - 6; }, [](float x, float) { return mix(Rgba{1.0f, 0.62f, 0.36f, 1}, Rgba{0.96f, 0.40f, 0.62f, 1}, x / 1080); });
    c.paint([](float x, float y) { return roundBox(x, y, 90, 78, 66, 62, 24); }, Rgba{1.0f, 0.80f, 0.62f, 0.55f});
    ok &= c.save(out + "/ad_banner.png");
  }
  {  // The close button: a white disc with a dark cross.
    Canvas c(104, 104);
    c.paint([](float x, float y) { return circle(x, y, 52, 55, 46); }, Rgba{0, 0, 0.1f, 0.25f});
    c.paint([](float x, float y) { return circle(x, y, 52, 52, 46); }, Rgba{1, 1, 1, 1});
    c.paint([](float x, float y) { return std::max(circle(x, y, 52, 52, 46), -circle(x, y, 52, 52, 42)); }, Rgba{0.16f, 0.11f, 0.30f, 0.25f});
    c.paint([](float x, float y) { return std::min(capsule(x, y, 36, 36, 68, 68, 6), capsule(x, y, 68, 36, 36, 68, 6)); },
            Rgba{0.16f, 0.11f, 0.30f, 1});
    ok &= c.save(out + "/ad_close.png");
  }
  {  // Fever: a flame, red at the foot to yellow at the heart, on a warm disc.
    Canvas c(520, 520);
    c.paint([](float x, float y) { return circle(x, y, 260, 268, 236); }, Rgba{0.35f, 0.05f, 0.10f, 0.25f});
    c.paint([](float x, float y) { return circle(x, y, 260, 260, 236); }, [](float, float y) { return mix(Rgba{1.0f, 0.86f, 0.55f, 1}, Rgba{1.0f, 0.64f, 0.42f, 1}, y / 520); });
    c.paint([](float x, float y) { return flame(x, y, 260, 330, 130, 300); },
            [](float, float y) { return mix(Rgba{1.0f, 0.55f, 0.12f, 1}, Rgba{0.90f, 0.16f, 0.20f, 1}, std::clamp((y - 40) / 420, 0.0f, 1.0f)); });
    c.paint([](float x, float y) { return flame(x, y, 260, 372, 72, 170); },
            [](float, float y) { return mix(Rgba{1.0f, 0.96f, 0.55f, 1}, Rgba{1.0f, 0.78f, 0.25f, 1}, std::clamp((y - 200) / 240, 0.0f, 1.0f)); });
    c.paint([](float x, float y) { return circle(x, y, 214, 300, 16); }, Rgba{1, 1, 1, 0.55f});
    ok &= c.save(out + "/ad_fever.png");
  }
  {  // Mystery: a glass tube whose three lower layers hide under violet covers, a question mark above.
    Canvas c(520, 520);
    c.paint([](float x, float y) { return circle(x, y, 260, 268, 236); }, Rgba{0.10f, 0.05f, 0.30f, 0.25f});
    c.paint([](float x, float y) { return circle(x, y, 260, 260, 236); }, [](float, float y) { return mix(Rgba{0.78f, 0.72f, 1.0f, 1}, Rgba{0.56f, 0.46f, 0.94f, 1}, y / 520); });
    auto tube = [](float x, float y) { return roundBox(x, y, 260, 300, 70, 170, 60); };
    c.paint(tube, Rgba{1, 1, 1, 0.35f});
    c.paint([&](float x, float y) { return std::max(tube(x, y) + 10, 180 - y); }, Rgba{0.20f, 0.80f, 0.60f, 1});  // the top layer, seen
    for (int k = 0; k < 3; ++k) {
      const float top = 230 + 76.0f * static_cast<float>(k);
      c.paint([&](float x, float y) { return std::max(tube(x, y) + 10, std::max(top - y, y - top - 68)); },
              Rgba{0.32f, 0.18f, 0.62f, 1});
      c.paint([&](float x, float y) { return circle(x, y, 260, top + 34, 10); }, Rgba{1, 1, 1, 0.6f});
    }
    c.paint([&](float x, float y) { return std::max(tube(x, y), -(tube(x, y) + 8)); }, Rgba{1, 1, 1, 0.95f});
    c.paint([](float x, float y) { return std::min(arc(x, y, 370, 126, 40, 13, 3.3f, 7.2f), capsule(x, y, 380, 164, 370, 188, 13)); },
            Rgba{1, 1, 1, 1});
    c.paint([](float x, float y) { return circle(x, y, 370, 228, 15); }, Rgba{1, 1, 1, 1});
    ok &= c.save(out + "/ad_mystery.png");
  }
  {  // The daily run: a calendar leaf with a drop on it.
    Canvas c(520, 520);
    c.paint([](float x, float y) { return circle(x, y, 260, 268, 236); }, Rgba{0.02f, 0.15f, 0.25f, 0.25f});
    c.paint([](float x, float y) { return circle(x, y, 260, 260, 236); }, [](float, float y) { return mix(Rgba{0.62f, 0.90f, 1.0f, 1}, Rgba{0.36f, 0.66f, 0.98f, 1}, y / 520); });
    c.paint([](float x, float y) { return roundBox(x, y, 260, 288, 150, 140, 30) - 4; }, Rgba{0, 0.05f, 0.2f, 0.25f});
    c.paint([](float x, float y) { return roundBox(x, y, 260, 280, 150, 140, 30); }, Rgba{1, 1, 1, 1});
    c.paint([](float x, float y) { return std::max(roundBox(x, y, 260, 280, 150, 140, 30), y - 196); }, Rgba{0.95f, 0.33f, 0.40f, 1});
    for (float rx : {200.0f, 320.0f}) c.paint([rx](float x, float y) { return capsule(x, y, rx, 126, rx, 166, 13); }, Rgba{0.30f, 0.30f, 0.42f, 1});
    c.paint([](float x, float y) { return flame(x, y, 260, 330, 62, 120); },
            [](float x, float y) { return mix(Rgba{0.45f, 0.78f, 1.0f, 1}, Rgba{0.20f, 0.46f, 0.95f, 1}, (x + y - 400) / 300); });
    c.paint([](float x, float y) { return circle(x, y, 238, 320, 12); }, Rgba{1, 1, 1, 0.8f});
    ok &= c.save(out + "/ad_daily.png");
  }
  {  // A skin from the shop: a cut-glass tube holding four colours, with glints, on a mint disc.
    Canvas c(520, 520);
    c.paint([](float x, float y) { return circle(x, y, 260, 268, 236); }, Rgba{0.02f, 0.20f, 0.15f, 0.25f});
    c.paint([](float x, float y) { return circle(x, y, 260, 260, 236); }, [](float, float y) { return mix(Rgba{0.70f, 0.98f, 0.86f, 1}, Rgba{0.36f, 0.82f, 0.72f, 1}, y / 520); });
    auto tube = [](float x, float y) { return roundBox(x, y, 260, 270, 68, 190, 58); };
    const Rgba layers[] = {{0.26f, 0.52f, 0.98f, 1}, {0.30f, 0.80f, 0.42f, 1}, {1.0f, 0.80f, 0.22f, 1}, {0.92f, 0.28f, 0.36f, 1}};
    for (int k = 0; k < 4; ++k) {
      const float bottom = 452 - 78.0f * static_cast<float>(k);
      c.paint([&](float x, float y) { return std::max(tube(x, y) + 10, std::max(bottom - 78 - y, y - bottom)); }, layers[k]);
    }
    c.paint([&](float x, float y) { return std::max(tube(x, y), -(tube(x, y) + 9)); }, Rgba{1, 1, 1, 0.95f});
    // Facets: light bands across the glass.
    for (float fx : {224.0f, 300.0f})
      c.paint([&](float x, float y) { return std::max(tube(x, y) + 12, std::fabs(x - fx + (y - 270) * 0.08f) - 6); }, Rgba{1, 1, 1, 0.35f});
    c.paint([](float x, float y) { return roundBox(x, y, 260, 82, 84, 14, 10); }, Rgba{0.86f, 0.92f, 1.0f, 1});
    for (auto [gx0, gy0, gr0] : {std::tuple{372.0f, 130.0f, 26.0f}, {150.0f, 210.0f, 18.0f}, {388.0f, 330.0f, 14.0f}}) {
      const float gx = gx0, gy = gy0, gr = gr0;  // plain copies: clang 14 cannot capture a structured binding
      c.paint([&](float x, float y) { return std::min(capsule(x, y, gx - gr, gy, gx + gr, gy, 4), capsule(x, y, gx, gy - gr, gx, gy + gr, 4)); },
              Rgba{1, 1, 1, 1});
    }
    ok &= c.save(out + "/ad_skin.png");
  }
  {  // A theme from the shop: the sea at sunset inside a disc.
    Canvas c(520, 520);
    auto disc = [](float x, float y) { return circle(x, y, 260, 260, 236); };
    c.paint([](float x, float y) { return circle(x, y, 260, 268, 236); }, Rgba{0.02f, 0.08f, 0.25f, 0.25f});
    c.paint(disc, [](float, float y) { return mix(Rgba{0.55f, 0.75f, 1.0f, 1}, Rgba{1.0f, 0.72f, 0.60f, 1}, std::clamp((y - 40) / 260, 0.0f, 1.0f)); });
    c.paint([&](float x, float y) { return std::max(disc(x, y), circle(x, y, 260, 280, 84)); }, Rgba{1.0f, 0.93f, 0.62f, 1});
    const Rgba seas[] = {{0.30f, 0.58f, 0.92f, 1}, {0.20f, 0.44f, 0.84f, 1}, {0.14f, 0.32f, 0.70f, 1}};
    for (int k = 0; k < 3; ++k) {
      const float top = 300 + 58.0f * static_cast<float>(k);
      const float phase = 1.3f * static_cast<float>(k);
      c.paint([&](float x, float y) { return std::max(disc(x, y), top + 12 * std::sin(x / 38 + phase) - y); }, seas[k]);
    }
    c.paint([&](float x, float y) { return std::max(disc(x, y), std::max(std::fabs(y - 314) - 3, std::fabs(x - 260) - 60)); }, Rgba{1, 1, 1, 0.6f});
    ok &= c.save(out + "/ad_theme.png");
  }
  {  // The logo: a tube of four coloured layers on a dusk tile, a drop falling into it.
    Canvas c(256, 256);
    c.paint([](float x, float y) { return roundBox(x, y, 128, 128, 124, 124, 56); },
            [](float x, float y) { return mix(Rgba{0.33f, 0.28f, 0.62f, 1}, Rgba{0.10f, 0.09f, 0.26f, 1}, (x * 0.3f + y) / 330); });
    c.paint([](float x, float y) { return std::max(roundBox(x, y, 128, 128, 124, 124, 56), -roundBox(x, y, 128, 128, 119, 119, 51)); },
            Rgba{1, 1, 1, 0.25f});
    // The tube: a rounded glass body, open at the top, with a rim.
    auto body = [](float x, float y) { return std::max(roundBox(x, y, 128, 150, 38, 78, 36), 70 - y); };
    const Rgba layers[4] = {{0.95f, 0.33f, 0.40f, 1}, {0.99f, 0.78f, 0.24f, 1}, {0.24f, 0.80f, 0.52f, 1}, {0.30f, 0.62f, 0.98f, 1}};
    for (int k = 0; k < 4; ++k) {
      const float top = 224 - 34.0f * static_cast<float>(k + 1), bottom = top + 34;
      c.paint([&, top, bottom](float x, float y) { return std::max(roundBox(x, y, 128, 150, 32, 72, 30), std::max(top - y, y - bottom)); },
              layers[k]);
    }
    c.paint([&](float x, float y) { return std::max(roundBox(x, y, 128, 150, 32, 72, 30), std::max(88 - y, y - 96)); },
            Rgba{1, 1, 1, 0.35f});  // the surface's light
    c.paint([&](float x, float y) { return std::max(body(x, y), -roundBox(x, y, 128, 150, 32, 72, 30)); }, Rgba{0.92f, 0.95f, 1, 0.95f});
    c.paint([](float x, float y) { return roundBox(x, y, 128, 72, 46, 7, 7); }, Rgba{0.92f, 0.95f, 1, 0.95f});
    c.paint([](float x, float y) { return capsule(x, y, 108, 110, 108, 200, 5); }, Rgba{1, 1, 1, 0.30f});  // glint
    // The drop above the mouth.
    auto drop = [](float x, float y) {
      const float tip = std::max(std::max(std::fabs(x - 128) - (y - 16) * 0.52f, 16 - y), y - 46);
      return std::min(circle(x, y, 128, 44, 14), tip);
    };
    c.paint(drop, Rgba{0.30f, 0.62f, 0.98f, 1});
    c.paint([](float x, float y) { return circle(x, y, 123, 41, 4); }, Rgba{1, 1, 1, 0.6f});
    ok &= c.save(out + "/logo.png");
  }
  // ---- the level boards ------------------------------------------------------------------------------
  {  // Level cards, drawn at the size they are shown (300 x 420): a dark glass card with a light rim
     // and a well behind the miniature board; the player's current card has a warm, glowing rim.
    const float cx = 150, cy = 212, hw = 143, hh = 204, r = 34;
    auto card = [&](float x, float y) { return roundBox(x, y, cx, cy, hw, hh, r); };
    auto rim = [&](float x, float y, float t) { return std::max(card(x, y), -roundBox(x, y, cx, cy, hw - t, hh - t, r - t)); };
    for (bool current : {false, true}) {
      Canvas c(300, 420);
      c.paint([&](float x, float y) { return roundBox(x, y, cx, cy + 5, hw, hh, r) - 2; }, Rgba{0, 0, 0.05f, 0.35f});
      const Rgba top = current ? Rgba{0.36f, 0.33f, 0.62f, 0.98f} : Rgba{0.25f, 0.28f, 0.52f, 0.97f};
      const Rgba bottom = current ? Rgba{0.20f, 0.17f, 0.40f, 0.98f} : Rgba{0.14f, 0.15f, 0.32f, 0.97f};
      c.paint(card, [&](float, float y) { return mix(top, bottom, y / 420); });
      // The well behind the preview, and a soft sheen across the top.
      c.paint([&](float x, float y) { return roundBox(x, y, cx, 252, 132, 156, 22); }, Rgba{0.04f, 0.05f, 0.14f, 0.42f});
      c.paint([&](float x, float y) { return std::max(roundBox(x, y, cx, 44, hw - 18, 26, 24), card(x, y)); }, Rgba{1, 1, 1, 0.07f});
      if (current) {
        for (int k = 6; k >= 1; --k)
          c.paint([&](float x, float y) { return rim(x, y, static_cast<float>(k) * 2.5f); },
                  Rgba{1.0f, 0.80f, 0.38f, 0.10f});
        c.paint([&](float x, float y) { return rim(x, y, 4.5f); }, Rgba{1.0f, 0.86f, 0.45f, 1});
      } else {
        c.paint([&](float x, float y) { return rim(x, y, 3); }, Rgba{0.75f, 0.80f, 1, 0.45f});
      }
      ok &= c.save(out + (current ? "/card_current.png" : "/card.png"));
    }
    // The lock over a card that needs more progress: a veil and a padlock above the required level.
    Canvas lock(300, 420);
    lock.paint(card, Rgba{0.03f, 0.03f, 0.10f, 0.66f});
    // A darker band behind the required level, so it reads over the miniatures.
    lock.paint([&](float x, float y) { return roundBox(x, y, 150, 302, 124, 34, 30); }, Rgba{0.02f, 0.02f, 0.07f, 0.72f});
    const float lx = 150, ly = 206;
    lock.paint([&](float x, float y) { return sdShackle(x, y, lx, ly - 26, 27, 9); }, Rgba{0.02f, 0.02f, 0.08f, 0.4f});
    lock.paint([&](float x, float y) { return sdShackle(x, y, lx, ly - 30, 27, 8); }, Rgba{0.80f, 0.84f, 0.98f, 1});
    lock.paint([&](float x, float y) { return roundBox(x, y, lx, ly + 14, 44, 34, 10); },
               [&](float, float y) { return mix(Rgba{1.0f, 0.86f, 0.45f, 1}, Rgba{0.93f, 0.62f, 0.26f, 1}, (y - ly + 20) / 68); });
    lock.paint([&](float x, float y) { return std::min(circle(x, y, lx, ly + 8, 8), roundBox(x, y, lx, ly + 22, 3.5f, 12, 3)); },
               Rgba{0.45f, 0.26f, 0.10f, 1});
    ok &= lock.save(out + "/card_lock.png");
  }
  {  // The miniature tube of a level preview, two pictures on one sheet (each 76 x 208, shown at half
     // size): on the left the glass (outline, lip, a highlight), on the right the room inside it in
     // white, which the preview tints band by band with the level's colours.
    Canvas c(152, 208);
    const float gx = 38, bodyTop = 16, bodyBottom = 202;
    // Square at the top, round at the bottom.
    auto bodyFlatTop = [&](float x, float y, float inset) {
      const float top = bodyTop + inset, bottom = bodyBottom - inset, half = 29 - inset;
      const float straightEnd = bottom - half;
      return std::min(roundBox(x, y, gx, (top + straightEnd) / 2, half, (straightEnd - top) / 2, 1.5f),
                      circle(x, y, gx, straightEnd, half));
    };
    c.paint([&](float x, float y) { return std::max(bodyFlatTop(x, y, 0), -bodyFlatTop(x, y, 3.5f)); }, Rgba{0.88f, 0.92f, 1, 0.9f});
    c.paint([&](float x, float y) { return roundBox(x, y, gx, 12, 34, 5, 4); }, Rgba{0.90f, 0.94f, 1, 0.95f});
    c.paint([&](float x, float y) { return roundBox(x, y, gx - 17, 100, 3, 60, 3); }, Rgba{1, 1, 1, 0.38f});
    c.paint([&](float x, float y) { return roundBox(x, y, gx + 19, 84, 1.5f, 36, 1.5f); }, Rgba{1, 1, 1, 0.22f});
    c.paint([&](float x, float y) { return bodyFlatTop(x - 76, y, 5.5f); }, Rgba{1, 1, 1, 1});
    ok &= c.save(out + "/mini_tube.png");
  }
  {  // The scroll bar's handle: a slim rounded bar, white (tinted where it is shown).
    Canvas c(16, 160);
    c.paint([](float x, float y) { return roundBox(x, y, 8, 80, 6, 78, 6); }, Rgba{1, 1, 1, 1});
    ok &= c.save(out + "/scroll_handle.png");
  }
  if (!ok) {
    std::cerr << "make_ui_art: cannot write into " << out << "\n";
    return 1;
  }
  std::cout << "wrote the interface images into " << out << "\n";
  return 0;
}
