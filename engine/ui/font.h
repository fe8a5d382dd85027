#pragma once
// A TrueType font baked once into an alpha atlas (Latin-1), and text laid out as textured quads.
// Drawing the quads with the atlas is the renderer's part; this knows nothing of GL.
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
  // Bakes the font at `bakeSize` pixels (text of any size is scaled from it). On failure returns null
  // and says why in `error`, naming the file.
  static std::unique_ptr<Font> load(const std::filesystem::path& ttf, std::string& error, float bakeSize = 64);

  int atlasWidth() const { return atlasW_; }
  int atlasHeight() const { return atlasH_; }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }

  // Appends one quad per visible glyph of `utf8` at `size` pixels, the line's top-left at `origin`.
  // Returns the advance width. Characters outside Latin-1 show as '?'.
  float layout(std::string_view utf8, float size, Vec2 origin, std::vector<GlyphQuad>& out) const;
  float measure(std::string_view utf8, float size) const;
  float lineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size / bakeSize_; }

 private:
  struct Glyph {
    float x0, y0, x1, y1;  // offsets from the pen at the baseline, at bake size
    float u0, v0, u1, v1;
    float advance;
  };
  float layoutImpl(std::string_view utf8, float size, Vec2 origin, std::vector<GlyphQuad>* out) const;

  std::vector<std::uint8_t> atlas_;
  int atlasW_ = 0, atlasH_ = 0;
  float bakeSize_ = 64, ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::vector<Glyph> glyphs_;  // codepoints 32..255
};

}  // namespace engine
