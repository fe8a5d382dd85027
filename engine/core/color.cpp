/*
 * Compares colours and converts them to and from hex text. Both directions use the scale 255, so a
 * parsed byte is written back unchanged.
 */
#include "engine/core/color.h"

#include <cmath>

namespace engine {
namespace {

bool sameComponent(float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int toByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 1.0f) return 255;
  // Halves round away from zero: 0.5 becomes 127.5, then 128, written as "80".
  return static_cast<int>(std::lround(v * 255.0f));
}

}  // namespace

bool sameColor(const Color& x, const Color& y) {
  return sameComponent(x.r, y.r) && sameComponent(x.g, y.g) && sameComponent(x.b, y.b) &&
         sameComponent(x.a, y.a);
}

std::optional<Color> fromHex(std::string_view text) {
  // The length test comes first, so empty text is never indexed.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  // Alpha starts at 1 because seven characters fill only the first three parts; nine fill all
  // four.
  float parts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = hexDigit(text[1 + i * 2]);
    const int lo = hexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

std::string toHex(const Color& color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "#";
  for (float v : {color.r, color.g, color.b, color.a}) {
    const int byte = toByte(v);
    out += kDigits[byte / 16];
    out += kDigits[byte % 16];
  }
  return out;
}

}  // namespace engine
