#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {
std::uint8_t toByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

Texture::Texture(int width, int height)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Texture::Texture(ImageRgba image, std::string path) : path_(std::move(path)) {
  const std::size_t need = static_cast<std::size_t>(std::max(0, image.width)) * std::max(0, image.height) * 4;
  if (image.width <= 0 || image.height <= 0 || image.pixels.size() != need) {
    pixels_.assign(4, 0);
    return;
  }
  width_ = image.width;
  height_ = image.height;
  pixels_ = std::move(image.pixels);
}

Texture::Texture(int width, int height, std::string path, std::string file)
    : width_(std::max(1, width)), height_(std::max(1, height)), path_(std::move(path)), file_(std::move(file)) {}

void Texture::decodeFile() const {
  ImageRgba img;
  std::string error;
  const std::string file = std::exchange(file_, {});
  if (readImage(file, img, &error) && img.width == width_ && img.height == height_) {
    pixels_ = std::move(img.pixels);
    return;
  }
  Log::error("image " + (path_.empty() ? file : path_) + " not decoded: " +
             (error.empty() ? "its size changed since it was opened" : error));
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

Color Texture::getPixel(int x, int y) const {
  decode();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color c) {
  decode();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
  pixels_[i] = toByte(c.r);
  pixels_[i + 1] = toByte(c.g);
  pixels_[i + 2] = toByte(c.b);
  pixels_[i + 3] = toByte(c.a);
}

bool Texture::getPixels(int x, int y, int w, int h, std::vector<std::uint8_t>& out) const {
  out.clear();
  decode();
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + std::max(0, w)), y1 = std::min(height_, y + std::max(0, h));
  if (w <= 0 || h <= 0 || x0 >= x1 || y0 >= y1) return false;
  // The block keeps its requested size; parts outside the texture read as transparent black.
  out.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  for (int row = y0; row < y1; ++row) {
    const auto* src = &pixels_[(static_cast<std::size_t>(row) * width_ + x0) * 4];
    auto* dst = &out[(static_cast<std::size_t>(row - y) * w + (x0 - x)) * 4];
    std::copy(src, src + static_cast<std::size_t>(x1 - x0) * 4, dst);
  }
  return true;
}

bool Texture::setPixels(int x, int y, int w, int h, const std::vector<std::uint8_t>& data) {
  if (w <= 0 || h <= 0 || data.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return false;
  decode();
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  for (int row = y0; row < y1; ++row) {
    const auto* src = &data[(static_cast<std::size_t>(row - y) * w + (x0 - x)) * 4];
    auto* dst = &pixels_[(static_cast<std::size_t>(row) * width_ + x0) * 4];
    if (x1 > x0) std::copy(src, src + static_cast<std::size_t>(x1 - x0) * 4, dst);
  }
  return true;
}

}  // namespace engine
