#include "engine/ui/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {
namespace {
constexpr int kFirst = 32, kCount = 224;  // U+0020 .. U+00FF

// Next codepoint of a UTF-8 text; malformed bytes read as '?'.
uint32_t next(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}
}  // namespace

std::unique_ptr<Font> Font::load(const std::filesystem::path& ttf, std::string& error, float bakeSize) {
  std::ifstream in(ttf, std::ios::binary);
  if (!in) {
    error = ttf.string() + ": cannot open the font";
    return nullptr;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The rasteriser trusts its input, so look at the signature before handing it over.
  auto tagIs = [&](const char* t) { return data.size() >= 12 && std::equal(t, t + 4, data.begin()); };
  const bool signature = tagIs("\x00\x01\x00\x00") || tagIs("true") || tagIs("OTTO");
  stbtt_fontinfo info;
  if (!signature || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = ttf.string() + ": not a TrueType font";
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font());
  font->bakeSize_ = bakeSize;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  font->ascent_ = static_cast<float>(asc) * scale;
  font->descent_ = static_cast<float>(desc) * scale;
  font->lineGap_ = static_cast<float>(gap) * scale;

  std::vector<stbtt_packedchar> packed(kCount);
  for (int side = 512; side <= 4096; side *= 2) {
    font->atlas_.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    stbtt_pack_context pc;
    if (!stbtt_PackBegin(&pc, font->atlas_.data(), side, side, 0, 2, nullptr)) break;
    stbtt_PackSetOversampling(&pc, 2, 2);
    const int ok = stbtt_PackFontRange(&pc, data.data(), 0, bakeSize, kFirst, kCount, packed.data());
    stbtt_PackEnd(&pc);
    if (ok) {
      font->atlasW_ = font->atlasH_ = side;
      break;
    }
  }
  if (font->atlasW_ == 0) {
    error = ttf.string() + ": the glyphs do not fit an atlas";
    return nullptr;
  }
  font->glyphs_.resize(kCount);
  for (int i = 0; i < kCount; ++i) {
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    stbtt_GetPackedQuad(packed.data(), font->atlasW_, font->atlasH_, i, &x, &y, &q, 0);
    font->glyphs_[static_cast<std::size_t>(i)] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[static_cast<std::size_t>(i)].xadvance};
  }
  return font;
}

float Font::layoutImpl(std::string_view s, float size, Vec2 origin, std::vector<GlyphQuad>* out) const {
  const float k = size / bakeSize_;
  float pen = 0;
  const float baseline = ascent_ * k;
  for (std::size_t i = 0; i < s.size();) {
    uint32_t cp = next(s, i);
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    const Glyph& g = glyphs_[cp - kFirst];
    if (out && g.x1 > g.x0 && cp != 0x20 && cp != 0xA0)
      out->push_back({origin.x + pen + g.x0 * k, origin.y + baseline + g.y0 * k, origin.x + pen + g.x1 * k,
                      origin.y + baseline + g.y1 * k, g.u0, g.v0, g.u1, g.v1});
    pen += g.advance * k;
  }
  return pen;
}

float Font::layout(std::string_view utf8, float size, Vec2 origin, std::vector<GlyphQuad>& out) const {
  return layoutImpl(utf8, size, origin, &out);
}

float Font::measure(std::string_view utf8, float size) const { return layoutImpl(utf8, size, {}, nullptr); }

}  // namespace engine
