/*
 * Decodes PNG and JPEG data into RGBA pixels and encodes pixels back to files, with stb doing the
 * work. Both decoders ask stb for four channels and finish in fromStb, which copies the result
 * into the caller's image. Both writers go through sizeMatches first, so stb is not handed a
 * vector shorter than the size it is told.
 */
#include "engine/render/image_io.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#ifndef __EMSCRIPTEN__
namespace {
// zlib's deflate in place of stb_image_write's own, which packs the baked art about a third larger.
// stb asks for `quality` 1..9 (its default is 8) and frees the result with free().
unsigned char* deflateForPng(unsigned char* data, int size, int* outSize, int quality) {
  // compressBound gives the worst-case packed size, so data that does not compress still fits.
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  // `bound` goes in as the buffer's capacity and comes back as the packed length, which stb is
  // told below.
  if (compress2(out, &bound, data, static_cast<uLong>(size), std::clamp(quality, 1, 9)) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outSize = static_cast<int>(bound);
  return out;
}
}  // namespace
// stb_image_write reads this macro while its implementation compiles, so it has to be defined
// before that include.
#define STBIW_ZLIB_COMPRESS deflateForPng
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// Takes over `data`: the buffer is freed here after the copy, so callers must not free it. On null
// `out` is left alone, as both callers have already emptied it.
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

// The sign test comes first because a negative size cast to size_t would become huge. A 2 x 3
// image needs 24 bytes.
bool sizeMatches(int width, int height, const std::vector<std::uint8_t>& pixels) {
  return width > 0 && height > 0 &&
         pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

bool readImage(const std::string& path, ImageRgba& out, std::string* error) {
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

bool decodeImage(const std::uint8_t* data, std::size_t size, ImageRgba& out, std::string* error) {
  out = {};
  // stb takes the length as an int, so anything larger is refused before the cast.
  if (!data || size == 0 || size > 0x7fffffff) {
    if (error) *error = "no image data";
    return false;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  return fromStb(px, w, h, out, error);
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels) {
  if (!sizeMatches(width, height, pixels)) return false;
  return stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4) != 0;
}

bool writeJpeg(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels, int quality) {
  if (!sizeMatches(width, height, pixels) || quality < 1 || quality > 100) return false;
  // Alpha is each pixel's fourth byte: indices 3, 7, 11 and so on.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    if (pixels[i] != 255) return false;
  return stbi_write_jpg(path.c_str(), width, height, 4, pixels.data(), quality) != 0;
}

}  // namespace engine
