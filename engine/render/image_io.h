#pragma once
// PNG reading and writing for textures, screenshots and the art tools. Pixels are 8-bit RGBA, rows
// from the top of the image down, no padding between rows.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageRgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Decodes a PNG file (any bit depth or colour type; converted to RGBA). On failure returns false and
// says why in `error`; `out` is left empty.
bool readPng(const std::string& path, ImageRgba& out, std::string* error = nullptr);
bool decodePng(const std::uint8_t* data, std::size_t size, ImageRgba& out, std::string* error = nullptr);
// The size of an image file from its header alone, without decoding it. False, saying why, when the
// file cannot be opened or is not an image stb_image reads.
bool readImageSize(const std::string& path, int& width, int& height, std::string* error = nullptr);

// Writes `pixels` (width * height * 4 bytes) as a PNG. False when the size is wrong or the file cannot
// be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels);

}  // namespace engine
