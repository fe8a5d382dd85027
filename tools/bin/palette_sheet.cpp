// Draws the palette side by side as liquid bands in rounded tubes, on a dark and on a light
// background, with each colour's name, so the colours can be compared at a glance.
//   palette_sheet [--content DIR] [--out FILE]
#include <cmath>
#include <iostream>
#include <string>

#include "game/content/content_loader.h"
#include "tools/png_canvas.h"

namespace {

// Channels are clamped to 0..1 before scaling, so an out-of-range value saturates instead of
// wrapping in the 8-bit result; 0.5 gives 127.5 and rounds to 128. Alpha is dropped.
tools::Rgb toRgb(const engine::Color& c) {
  auto b = [](float v) { return static_cast<std::uint8_t>(std::lround(std::fmin(1.0f, std::fmax(0.0f, v)) * 255)); };
  return {b(c.r), b(c.g), b(c.b)};
}

// Paints back to front: liquid first, then glass, then highlight, each over the one before. x and
// y are the top left corner, and the bottom curve has radius w / 2.
void tube(tools::PngCanvas& img, int x, int y, int w, int h, tools::Rgb liquid, tools::Rgb glass) {
  // Liquid filling three quarters, a rounded bottom, a glass outline and a soft highlight.
  const int r = w / 2;
  const int top = y + h / 4;
  for (int yy = top; yy < y + h - r; ++yy) img.fillRect(x + 2, yy, x + w - 3, yy, liquid);
  // Each row of the rounded bottom is a chord of the circle. With w = 50, r is 25: row 0 has half
  // = 25 and spans x + 2 to x + 47, exactly the straight part's width, while row 24 has half = 7
  // and spans x + 20 to x + 29.
  for (int dy = 0; dy < r; ++dy) {
    const int half = static_cast<int>(std::sqrt(static_cast<double>(r * r - dy * dy)));
    img.fillRect(x + r - half + 2, y + h - r + dy, x + r + half - 3, y + h - r + dy, liquid);
  }
  img.line(x, y, x, y + h - r, glass, 3);
  img.line(x + w, y, x + w, y + h - r, glass, 3);
  // y grows downwards, so 0 to 180 degrees traces the lower half circle from the right wall's end
  // to the left one's.
  for (int a = 0; a <= 180; a += 3) {
    const double t = a * 3.14159265 / 180;
    img.dot(x + r + std::cos(t) * r, y + h - r + std::sin(t) * r, 1, glass);
  }
  img.line(x + 6, top + 6, x + 6, y + h - r, tools::Rgb{255, 255, 255}, 2);
}

}  // namespace

int main(int argc, char** argv) {
  std::string content = COLORPOUR_SOURCE_CONTENT, out = "docs/palette.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--content") content = argv[i + 1];
    else if (a == "--out") out = argv[i + 1];
    else {
      std::cerr << "usage: palette_sheet [--content DIR] [--out FILE]\n";
      return 2;
    }
  }
  std::vector<game::ContentError> errors;
  auto c = game::loadContent(content, errors);
  if (!c) {
    for (auto& e : errors) std::cerr << e.toString() << "\n";
    return 1;
  }
  const auto& colors = c->colorDatabase().colorDatas;
  const int n = static_cast<int>(colors.size()), cell = 90, w = 50, h = 180;
  // Each row takes h + 80 = 250 + 10 pixels, so the light background starts at 260, half of the
  // 520 pixel height.
  tools::PngCanvas img(n * cell + 40, 2 * (h + 70) + 20, {20, 23, 36});
  img.fillRect(0, h + 80, img.width() - 1, img.height() - 1, {238, 240, 245});
  for (int row = 0; row < 2; ++row) {
    const int y = 20 + row * (h + 80);
    const tools::Rgb glass = row == 0 ? tools::Rgb{200, 210, 230} : tools::Rgb{90, 100, 120};
    const tools::Rgb ink = row == 0 ? tools::Rgb{230, 232, 240} : tools::Rgb{40, 44, 60};
    for (int i = 0; i < n; ++i) {
      // Centres the tube in its cell: the first starts at 20 + (90 - 50) / 2 = 40. The name below
      // is centred in the same cell.
      const int x = 20 + i * cell + (cell - w) / 2;
      tube(img, x, y, w, h, toRgb(colors[static_cast<std::size_t>(i)]->color), glass);
      const std::string& name = colors[static_cast<std::size_t>(i)]->name;
      img.text(20 + i * cell + (cell - tools::PngCanvas::textWidth(name, 2)) / 2, y + h + 14, name, ink, 2);
    }
  }
  if (!img.savePng(out)) {
    std::cerr << "palette_sheet: cannot write " << out << "\n";
    return 1;
  }
  std::cout << "wrote " << out << "\n";
  return 0;
}
