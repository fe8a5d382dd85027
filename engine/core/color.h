#pragma once
// A liquid or tint colour: four floats (red, green, blue, alpha), each meant to lie in 0..1.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

// The game's colour identity: equal only when all four components are exactly equal, with no
// tolerance; a NaN component equals a NaN component (so a colour always equals itself).
bool sameColor(const Color& x, const Color& y);

// Parses "#RRGGBB" (alpha 1) or "#RRGGBBAA", hex digits in either case; each byte becomes byte/255.
// Anything else (no '#', other lengths, non-hex digits, signs, spaces) yields none. The same text
// always yields bit-identical components.
std::optional<Color> fromHex(std::string_view text);

// "#RRGGBBAA" in upper case, each component clamped to 0..1 and rounded to the nearest byte
// (NaN counts as 0). fromHex(toHex(c)) reproduces any colour that fromHex produced.
std::string toHex(const Color& color);

}  // namespace engine
