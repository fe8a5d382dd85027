#pragma once
// A small RGB drawing surface for the tools' charts, saved as PNG. Text uses stb_easy_font's
// built-in strokes (letters about 6 by 7 units, scaled up by an integer factor).
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

class PngCanvas {
 public:
  PngCanvas(int width, int height, Rgb background);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb pixel(int x, int y) const;

  // Pixels outside the canvas are ignored by every drawing call.
  void set(int x, int y, Rgb colour);
  void fillRect(int x0, int y0, int x1, int y1, Rgb colour);  // inclusive corners, any order
  void line(double x0, double y0, double x1, double y1, Rgb colour, int thickness = 1);
  void dot(double x, double y, int radius, Rgb colour);
  // Top-left corner at (x, y); returns the width drawn, in pixels.
  int text(int x, int y, const std::string& s, Rgb colour, int scale = 2);
  static int textWidth(const std::string& s, int scale = 2);

  bool savePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace tools
