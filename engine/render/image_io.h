#pragma once
// Image reading and writing for textures, screenshots and the art tools. Pixels are 8-bit RGBA, rows
// from the top of the image down, no padding between rows. Files are read as PNG or JPEG, told apart by
// their contents (a file's name is not trusted), and written as PNG (lossless, alpha) or JPEG (opaque
// pictures such as the backgrounds, many times smaller).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ImageRgba {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
};

// Decodes a PNG (any bit depth or colour type) or JPEG file, converted to RGBA (a JPEG is opaque). On
// failure returns false and says why in `error`; `out` is left empty.
bool readImage(const std::string& path, ImageRgba& out, std::string* error = nullptr);
bool decodeImage(const std::uint8_t* data, std::size_t size, ImageRgba& out, std::string* error = nullptr);
// The size of an image file from its header alone, without decoding it. False, saying why, when the
// file cannot be opened or is not an image stb_image reads.
bool readImageSize(const std::string& path, int& width, int& height, std::string* error = nullptr);

// Writes `pixels` (width * height * 4 bytes) as a PNG. False, saying why in `error`, when the size is
// wrong or the file cannot be written whole (a full disk included); a file left part-written is removed.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels,
              std::string* error = nullptr);
// Writes `pixels` as a baseline JPEG of `quality` 1..100 (above 90 the colour is kept at full
// resolution; at 90 and below it is halved each way). JPEG has no alpha: false when a pixel is not
// fully opaque, as well as when the size is wrong or the file cannot be written whole.
bool writeJpeg(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels, int quality,
               std::string* error = nullptr);

}  // namespace engine
