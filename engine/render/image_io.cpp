#include "engine/render/image_io.h"

#include <cstdio>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

bool fromStb(stbi_uc* data, int w, int h, ImageRgba& out, std::string* error) {
  if (!data) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace

bool readPng(const std::string& path, ImageRgba& out, std::string* error) {
  out = {};
  int w = 0, h = 0, n = 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  stbi_uc* data = stbi_load_from_file(f, &w, &h, &n, 4);
  std::fclose(f);
  return fromStb(data, w, h, out, error);
}

bool readImageSize(const std::string& path, int& width, int& height, std::string* error) {
  width = height = 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  int n = 0;
  const int ok = stbi_info_from_file(f, &width, &height, &n);
  std::fclose(f);
  if (!ok || width <= 0 || height <= 0) {
    if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not an image";
    width = height = 0;
    return false;
  }
  return true;
}

bool decodePng(const std::uint8_t* data, std::size_t size, ImageRgba& out, std::string* error) {
  out = {};
  if (!data || size == 0 || size > 0x7fffffff) {
    if (error) *error = "no image data";
    return false;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  return fromStb(px, w, h, out, error);
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels) {
  if (width <= 0 || height <= 0) return false;
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return false;
  return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

}  // namespace engine
