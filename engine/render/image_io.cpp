/*
 * Reads PNG and JPEG images into RGBA bytes, four a pixel, and writes such bytes back as either
 * format, using stb. Decoded pixels pass through fromStb, which copies them and frees stb's
 * buffer. Writers check their input, encode the whole file in memory and hand it to writeEncoded,
 * so bad input or a failed encoding leaves an existing file untouched. Failures return false, with
 * a reason when the caller passed an `error` string.
 */
#include "engine/render/image_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
  // The largest size the packed data can take, so compress2 cannot run out of room; compress2 then
  // replaces it with the real length.
  uLongf bound = compressBound(static_cast<uLong>(size));
  auto* out = static_cast<unsigned char*>(std::malloc(bound));
  if (!out) return nullptr;
  if (compress2(out, &bound, data, static_cast<uLong>(size), std::clamp(quality, 1, 9)) != Z_OK) {
    std::free(out);
    // On null stb gives up without output, and writeEncoded reports the empty result.
    return nullptr;
  }
  *outSize = static_cast<int>(bound);
  return out;
}
}  // namespace
// stb reads this macro while its implementation is compiled, so it must stand before the include.
#define STBIW_ZLIB_COMPRESS deflateForPng
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {
namespace {

// Takes ownership of `data`, which must hold four channels a pixel as the callers request. On null
// `out` stays as the caller cleared it.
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

// Signs are checked before the casts, which would turn a negative size into a huge one. A 2 by 3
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
  // The 4 makes stb deliver RGBA whatever the file holds; `n`, the file's own channel count, is
  // not used.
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
  // Reads only as much as the size needs, without decoding the pixels.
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
  // stb takes the length as an int, so anything above 0x7fffffff is refused before the cast.
  if (!data || size == 0 || size > 0x7fffffff) {
    if (error) *error = "no image data";
    return false;
  }
  int w = 0, h = 0, n = 0;
  stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  return fromStb(px, w, h, out, error);
}

namespace {
// stb hands over the encoded file in pieces, in order; `context` is the vector that collects them.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* b = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), b, b + size);
}

bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Writes the encoded file whole, or says why not: every byte must reach the file and the close must
// succeed (a full disk fails at either). A regular file left part-written is removed.
bool writeEncoded(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
  // Checked before the file is opened, because O_TRUNC would already have emptied it.
  if (bytes.empty()) return fail(error, "the image could not be encoded");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);  // as fopen: the umask decides
  if (fd < 0) return fail(error, "cannot write " + path + ": " + std::strerror(errno));
  struct stat info {};
  // Asked of the open descriptor, so that a failed write to a device or pipe does not remove it.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  std::size_t done = 0;
  int failure = 0;
  while (done < bytes.size()) {
    // write may take only part: if 4096 of 10000 bytes go, the next round offers the other 5904.
    // An interrupted call is repeated.
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
  }
  // The descriptor is closed on every path, and an earlier write failure is kept over one from
  // close.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0) return true;
  if (regular) ::unlink(path.c_str());
  return fail(error, "cannot write " + path + ": " + std::strerror(failure));
}
}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels, std::string* error) {
  if (!sizeMatches(width, height, pixels)) return fail(error, "the pixels do not match the image's size");
  std::vector<std::uint8_t> bytes;
  // The return value is not needed: a failed encoding leaves `bytes` empty, which writeEncoded
  // reports.
  stbi_write_png_to_func(appendBytes, &bytes, width, height, 4, pixels.data(), width * 4);
  return writeEncoded(path, bytes, error);
}

bool writeJpeg(const std::string& path, int width, int height, const std::vector<std::uint8_t>& pixels, int quality,
               std::string* error) {
  if (!sizeMatches(width, height, pixels)) return fail(error, "the pixels do not match the image's size");
  if (quality < 1 || quality > 100) return fail(error, "the quality must be from 1 to 100");
  // Index 3 is the first pixel's alpha, and each step of 4 reaches the next. One value below 255
  // refuses the image, as JPEG has no alpha channel to hold it.
  for (std::size_t i = 3; i < pixels.size(); i += 4)
    if (pixels[i] != 255) return fail(error, "a JPEG cannot keep transparent pixels");
  std::vector<std::uint8_t> bytes;
  stbi_write_jpg_to_func(appendBytes, &bytes, width, height, 4, pixels.data(), quality);
  return writeEncoded(path, bytes, error);
}

}  // namespace engine
