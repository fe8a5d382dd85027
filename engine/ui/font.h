#pragma once
// A TrueType font baked into an alpha atlas (Latin-1), and text laid out as textured quads.
// Loading places every glyph in the atlas and takes its metrics, which is all layout needs; the glyphs
// are drawn into the atlas the first time its pixels are asked for, so a headless run never draws them.
// Drawing the quads with the atlas is the renderer's part; this knows nothing of GL.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y down from the line's top
  float u0, v0, u1, v1;  // atlas coordinates 0..1
};

class Font {
 public:
  // One glyph at bake size: its box as offsets from the pen on the baseline, its atlas coordinates,
  // and the advance.
  struct Glyph {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
    float advance;
  };

  // Lays the font out at `bakeSize` pixels (text of any size is scaled from it). On failure returns null
  // and says why in `error`, naming the file.
  static std::unique_ptr<Font> load(const std::filesystem::path& ttf, std::string& error, float bakeSize = 64);

  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  // The atlas's alpha, atlasWidth() x atlasHeight() bytes, rows top first; drawn at the first call
  // (what drawAtlasPart left undrawn).
  const std::vector<std::uint8_t>& atlas() const;
  bool atlasDrawn() const { return drawn_; }
  // Draws the next few glyphs into the atlas (a few milliseconds' work): true once every glyph is drawn.
  // The atlas comes out the same drawn in parts or at once.
  bool drawAtlasPart() const;
  static constexpr int kGlyphsPerPart = 24;

  // Appends one quad per visible glyph of `utf8` at `size` pixels, the line's top-left at `origin`.
  // Returns the advance width. Characters outside Latin-1 show as '?'.
  float layout(std::string_view utf8, float size, Vec2 origin, std::vector<GlyphQuad>& out) const;
  float measure(std::string_view utf8, float size) const;
  float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / bakeSize_; }

 private:
  float layoutImpl(std::string_view utf8, float size, Vec2 origin, std::vector<GlyphQuad>* out) const;
  void drawAtlas() const;
  void drawGlyphs(int first, int count) const;

  std::vector<unsigned char> ttf_;  // the file, kept to draw the atlas from
  mutable std::vector<std::uint8_t> atlas_;
  mutable bool drawn_ = false;
  int atlasW_ = 0, atlasH_ = 0;
  float bakeSize_ = 64, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  mutable std::vector<Glyph> glyphs_;  // codepoints 32..255
  // Each glyph's box in the atlas, padding included, as loading packed it (x, y, w, h); drawing draws
  // into these.
  std::vector<std::array<int, 4>> boxes_;
  mutable int glyphsDrawn_ = 0;
};

}  // namespace engine
