// Draws the interface images under content/images/: the glass button, the count badge, the tutorial's
// pointing hand and its right and wrong marks. Antialiased (4 x 4 samples a pixel), premultiplied-free
// RGBA PNGs.
//   make_ui_art [--out DIR]
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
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
  if (!ok) {
    std::cerr << "make_ui_art: cannot write into " << out << "\n";
    return 1;
  }
  std::cout << "wrote the interface images into " << out << "\n";
  return 0;
}
