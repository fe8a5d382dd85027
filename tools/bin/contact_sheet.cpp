// Tiles a run of screenshots into one image, to look at an animation frame by frame.
//
//   contact_sheet OUT.png COLUMNS SCALE [--crop X Y W H] FRAME.png...
//
// Each frame (optionally cut to the rectangle X, Y, W, H first) is shrunk by the whole factor SCALE
// (box filter) and placed left to right, top to bottom, COLUMNS to a row, with a thin dark gutter.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/image_io.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: contact_sheet OUT.png COLUMNS SCALE [--crop X Y W H] FRAME.png...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return usage();
  const std::string out = argv[1];
  const int columns = std::atoi(argv[2]), scale = std::atoi(argv[3]);
  if (columns < 1 || scale < 1) return usage();
  int i = 4, cx = 0, cy = 0, cw = 0, ch = 0;
  if (std::string(argv[i]) == "--crop") {
    if (argc < i + 6) return usage();
    cx = std::atoi(argv[i + 1]);
    cy = std::atoi(argv[i + 2]);
    cw = std::atoi(argv[i + 3]);
    ch = std::atoi(argv[i + 4]);
    i += 5;
  }
  std::vector<engine::ImageRgba> frames;
  for (; i < argc; ++i) {
    engine::ImageRgba img;
    std::string error;
    if (!engine::readImage(argv[i], img, &error)) {
      std::fprintf(stderr, "contact_sheet: %s: %s\n", argv[i], error.c_str());
      return 1;
    }
    frames.push_back(std::move(img));
  }
  if (frames.empty()) return usage();
  if (cw <= 0 || ch <= 0) {
    cx = cy = 0;
    cw = frames[0].width;
    ch = frames[0].height;
  }
  const int tw = cw / scale, th = ch / scale, gap = 4;
  const int count = static_cast<int>(frames.size());
  const int rows = (count + columns - 1) / columns;
  const int W = columns * tw + (columns + 1) * gap, H = rows * th + (rows + 1) * gap;
  std::vector<std::uint8_t> sheet(static_cast<std::size_t>(W) * H * 4, 0);
  for (std::size_t p = 0; p < sheet.size(); p += 4) {
    sheet[p] = 24;
    sheet[p + 1] = 24;
    sheet[p + 2] = 28;
    sheet[p + 3] = 255;
  }
  for (int f = 0; f < count; ++f) {
    const engine::ImageRgba& img = frames[static_cast<std::size_t>(f)];
    const int ox = gap + (f % columns) * (tw + gap), oy = gap + (f / columns) * (th + gap);
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        unsigned sum[4] = {0, 0, 0, 0}, n = 0;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) {
            const int sx = cx + x * scale + dx, sy = cy + y * scale + dy;
            if (sx < 0 || sy < 0 || sx >= img.width || sy >= img.height) continue;
            const std::uint8_t* s = &img.pixels[(static_cast<std::size_t>(sy) * img.width + sx) * 4];
            for (int c = 0; c < 4; ++c) sum[c] += s[c];
            ++n;
          }
        if (!n) continue;
        std::uint8_t* d = &sheet[(static_cast<std::size_t>(oy + y) * W + ox + x) * 4];
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[c] / n);
        d[3] = 255;
      }
  }
  if (!engine::writePng(out, W, H, sheet)) {
    std::fprintf(stderr, "contact_sheet: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
