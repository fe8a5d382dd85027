/*
 * Draws into a packed, row-major array of three bytes per pixel and writes it out as PNG. Lines
 * and text are built from filled rectangles, and rectangles and dots end in set, which drops
 * coordinates off the canvas. Later drawing replaces earlier drawing without blending, so call
 * order decides what stays visible.
 */
#include "tools/png_canvas.h"

#include <algorithm>
#include <cmath>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace tools {

// The pixel array is sized from the clamped members, not the parameters, so width_ and height_
// must stay declared before pixels_.
PngCanvas::PngCanvas(int width, int height, Rgb background)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3) {
  fillRect(0, 0, width_ - 1, height_ - 1, background);
}

Rgb PngCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void PngCanvas::set(int x, int y, Rgb c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 3;
  pixels_[i] = c.r;
  pixels_[i + 1] = c.g;
  pixels_[i + 2] = c.b;
}

void PngCanvas::fillRect(int x0, int y0, int x1, int y1, Rgb c) {
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  // Clipping must follow the swaps. A rectangle wholly outside ends with its start beyond its end,
  // so the loops do nothing.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, width_ - 1);
  y1 = std::min(y1, height_ - 1);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) set(x, y, c);
  }
}

void PngCanvas::line(double x0, double y0, double x1, double y1, Rgb c, int thickness) {
  // One step per pixel of the longer axis leaves no gaps: (0,0) to (10,4) stamps 11 squares. The
  // minimum of 1 avoids dividing by zero when both ends coincide.
  const double steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1.0});
  const int half = (std::max(1, thickness) - 1) / 2;
  // Even thicknesses put the spare pixel right and below: 4 gives half 1 and extra 2.
  const int extra = (std::max(1, thickness) - 1) - half;
  for (int i = 0; i <= static_cast<int>(steps); ++i) {
    const double t = i / steps;
    const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
    const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
    fillRect(x - half, y - half, x + extra, y + extra, c);
  }
}

void PngCanvas::dot(double x, double y, int radius, Rgb c) {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy <= radius * radius) set(cx + dx, cy + dy, c);
    }
  }
}

int PngCanvas::text(int x, int y, const std::string& s, Rgb c, int scale) {
  // stb_easy_font emits quads (4 vertices of 16 bytes: x, y, z floats and a colour) in font units.
  std::vector<char> buffer(s.size() * 1200 + 64);
  std::string copy = s;
  const int quads = stb_easy_font_print(0, 0, copy.data(), nullptr, buffer.data(), static_cast<int>(buffer.size()));
  for (int q = 0; q < quads; ++q) {
    float v[4][4];
    // Each quad is 64 bytes, four vertices of four 4-byte slots. Copying into floats avoids
    // reading them through the char buffer; the colour slot is never used.
    std::copy_n(buffer.data() + static_cast<std::ptrdiff_t>(q) * 64, 64, reinterpret_cast<char*>(v));
    const float minX = std::min({v[0][0], v[1][0], v[2][0], v[3][0]});
    const float maxX = std::max({v[0][0], v[1][0], v[2][0], v[3][0]});
    const float minY = std::min({v[0][1], v[1][1], v[2][1], v[3][1]});
    const float maxY = std::max({v[0][1], v[1][1], v[2][1], v[3][1]});
    // The -1 turns the quad's far edge into an inclusive corner: 0 to 3 units at scale 2 fills
    // pixels 0 to 5.
    fillRect(x + static_cast<int>(minX * scale), y + static_cast<int>(minY * scale),
             x + static_cast<int>(maxX * scale) - 1, y + static_cast<int>(maxY * scale) - 1, c);
  }
  return textWidth(s, scale);
}

int PngCanvas::textWidth(const std::string& s, int scale) {
  // The stb call takes a mutable char pointer, hence the copy.
  std::string copy = s;
  return stb_easy_font_width(copy.data()) * scale;
}

bool PngCanvas::savePng(const std::string& path) const {
  return stbi_write_png(path.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
}

}  // namespace tools
