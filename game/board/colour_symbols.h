#pragma once
// The colour symbols: a simple shape for each palette colour, drawn on every layer of that colour while
// the player has "Colour symbols" switched on, so colours that look alike to a colour-blind eye are
// told apart by shape. The palette names each colour's symbol (palette.json, "symbol"); the shapes
// themselves are drawn by shaders/liquid_symbols.frag, which knows them by their place in kNames.
//
// Also here: which ink (white or dark) reads best on a colour, and where on a layer its symbol goes.
#include <array>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/math.h"

namespace game::symbols {

// In the order the shader numbers them (1 = circle ... 14 = hourglass). Add new shapes at the end,
// in the shader too.
inline constexpr std::array<std::string_view, 14> kNames{"circle", "square", "triangle", "diamond", "star",
                                                         "plus",   "cross",  "ring",     "heart",   "moon",
                                                         "bars",   "dots",   "flower",   "hourglass"};
// Place of `name` in kNames, or -1.
int indexOf(std::string_view name);
// kNames' entry, or "" for an index outside it.
std::string_view nameOf(int index);
// The names, comma separated (for error messages).
const char* namesList();

// The two inks; a symbol is drawn in whichever stands out more from its layer.
inline constexpr engine::Color kLightInk{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color kDarkInk{0.09f, 0.09f, 0.15f, 1.0f};
enum class Ink { Light, Dark };
// The WCAG contrast ratio of two colours (1 to 21; alpha ignored).
float contrast(const engine::Color& a, const engine::Color& b);
Ink inkFor(const engine::Color& layer);
inline const engine::Color& inkColour(Ink ink) { return ink == Ink::Light ? kLightInk : kDarkInk; }

// Where a symbol stands on a layer of the liquid, in the frame the liquid's shader sees (see
// shaders/liquid.vert): from the centre of the liquid's quad, straight across and straight up in the
// world, in quad heights. A radius of 0: no room for a symbol there.
struct Placement {
  float x = 0, y = 0, radius = 0;
};
// The liquid's quad as drawn: the world vectors of its full width and full height, divided by its
// world height (so `up` has length 1, and both turn as the tube tilts).
struct QuadAxes {
  engine::Vec2 across{0.3f, 0};
  engine::Vec2 up{0, 1};
  bool operator==(const QuadAxes&) const = default;
};
// The biggest a symbol gets (its radius, in quad heights), and the smallest worth drawing.
inline constexpr float kMaxRadius = 0.085f;
inline constexpr float kMinRadius = 0.012f;
// Layer `slot` (0..3, bottom first) of liquid standing to `fill` with the shader's level multiplier
// `sarm`: the part of the quad it covers is a band (level in the world) across the tube's inner room,
// taken with its bottom corners rounded off as the glass is; the symbol stands at the middle of that
// part, as large as fits in it (up to kMaxRadius). A layer that is partly poured in or out has a
// smaller symbol; one with no room or a thin sliver of room has none.
Placement place(const QuadAxes& quad, float fill, float sarm, int slot);

}  // namespace game::symbols
