/*
 * Reads a TrueType file, plans a glyph atlas and turns UTF-8 text into textured quads. Loading
 * reserves a box for every character and records metrics, but draws no pixels. Drawing later
 * reopens the kept file bytes and fills those same boxes, in parts or all at once, with
 * glyphsDrawn_ marking how far it has come. Layout and measuring use only the metrics, so they
 * work before anything is drawn.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {
namespace {
constexpr int kFirst = 32, kCount = 224;  // U+0020 .. U+00FF

// Next codepoint of a UTF-8 text; malformed bytes read as '?'.
uint32_t next(std::string_view s, std::size_t& i) {
  // Needs i < s.size(), and moves i past what it reads. For bytes C3 A9, one extra byte is due: C3
  // & 1F = 3, then (3 << 6) | 29 = E9, the codepoint of é.
  const auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
  if (extra < 0) return '?';
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so E2 82 followed by 'A' reads as '?' and
    // then 'A'.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// Placing and drawing must use the same two values, because the stored boxes are sized with them.
constexpr int kPadding = 2, kOversample = 2;

// The pack of every glyph's box into a side x side atlas, as stbtt_PackFontRange makes it, without
// drawing: true with each glyph's place and metrics in `packed` when all fit.
bool placeGlyphs(const stbtt_fontinfo& info, float bakeSize, int side, std::vector<stbtt_packedchar>& packed,
                 std::vector<std::array<int, 4>>& boxes) {
  stbtt_pack_context pc;
  if (!stbtt_PackBegin(&pc, nullptr, side, side, 0, kPadding, nullptr)) return false;
  stbtt_PackSetOversampling(&pc, kOversample, kOversample);
  stbtt_pack_range range{};
  range.font_size = bakeSize;
  range.first_unicode_codepoint_in_range = kFirst;
  range.num_chars = kCount;
  range.chardata_for_range = packed.data();
  std::vector<stbrp_rect> rects(kCount);
  const int n = stbtt_PackFontRangesGatherRects(&pc, &info, &range, 1, rects.data());
  stbtt_PackFontRangesPackRects(&pc, rects.data(), n);
  stbtt_PackEnd(&pc);
  boxes.clear();
  // Stored before the padding is stripped below, because stb strips it itself when it renders into
  // the boxes. An x of -1 marks a box that found no place.
  for (const stbrp_rect& r : rects) boxes.push_back({r.was_packed ? r.x : -1, r.y, r.w, r.h});
  // What stbtt_PackFontRangesRenderIntoRects records for each glyph besides its pixels.
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  // Oversampling filters over neighbouring pixels and so moves the image; this moves it back, by
  // -1 / 4 = -0.25 pixel at an oversampling of 2.
  const float shift = -static_cast<float>(kOversample - 1) / (2.0f * kOversample);
  const float recip = 1.0f / kOversample;
  int missing = -1;
  for (int j = 0; j < kCount; ++j) {
    stbrp_rect r = rects[static_cast<std::size_t>(j)];
    stbtt_packedchar& bc = packed[static_cast<std::size_t>(j)];
    if (r.was_packed && r.w != 0 && r.h != 0) {
      const int glyph = stbtt_FindGlyphIndex(&info, kFirst + j);
      r.x += kPadding;
      r.y += kPadding;
      r.w -= kPadding;
      r.h -= kPadding;
      int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
      // Measured in oversampled pixels, so the offsets below are scaled back by recip: x0 = 6
      // becomes 6 * 0.5 - 0.25 = 2.75.
      stbtt_GetGlyphBitmapBox(&info, glyph, scale * kOversample, scale * kOversample, &x0, &y0, &x1, &y1);
      bc.x0 = static_cast<unsigned short>(r.x);
      bc.y0 = static_cast<unsigned short>(r.y);
      bc.x1 = static_cast<unsigned short>(r.x + r.w);
      bc.y1 = static_cast<unsigned short>(r.y + r.h);
      bc.xadvance = scale * static_cast<float>(advance);
      bc.xoff = static_cast<float>(x0) * recip + shift;
      bc.yoff = static_cast<float>(y0) * recip + shift;
      bc.xoff2 = static_cast<float>(x0 + r.w) * recip + shift;
      bc.yoff2 = static_cast<float>(y0 + r.h) * recip + shift;
      if (glyph == 0) missing = j;
    } else if (r.was_packed && r.w == 0 && r.h == 0 && missing >= 0) {
      bc = packed[static_cast<std::size_t>(missing)];  // another character the font lacks
    } else {
      // One glyph without a place rejects the whole side length, and the caller tries a larger
      // one.
      return false;
    }
  }
  return true;
}
std::vector<Font::Glyph> glyphsOf(const std::vector<stbtt_packedchar>& packed, int width, int height) {
  std::vector<Font::Glyph> glyphs(kCount);
  for (int i = 0; i < kCount; ++i) {
    float x = 0, y = 0;
    stbtt_aligned_quad q;
    // The call advances x, which is why x and y start from zero for each glyph. The final 0 turns
    // off rounding to whole pixels, keeping the fractional offsets.
    stbtt_GetPackedQuad(packed.data(), width, height, i, &x, &y, &q, 0);
    glyphs[static_cast<std::size_t>(i)] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1,
                                           packed[static_cast<std::size_t>(i)].xadvance};
  }
  return glyphs;
}
}  // namespace

std::unique_ptr<Font> Font::load(const std::filesystem::path& ttf, std::string& error, float bakeSize) {
  std::ifstream in(ttf, std::ios::binary | std::ios::ate);
  if (!in) {
    error = ttf.string() + ": cannot open the font";
    return nullptr;
  }
  auto font = std::unique_ptr<Font>(new Font());
  std::vector<unsigned char>& data = font->ttf_;
  const std::streamoff size = in.tellg();
  data.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
  in.seekg(0);
  // A failed or short read leaves no data, so the signature test below rejects the file.
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) data.clear();
  // The rasteriser trusts its input, so look at the signature before handing it over.
  auto tagIs = [&](const char* t) { return data.size() >= 12 && std::equal(t, t + 4, data.begin()); };
  // The comparison covers exactly four bytes, so the zeros inside the first tag do not end it
  // early. Font collections carry another tag and are refused.
  const bool signature = tagIs("\x00\x01\x00\x00") || tagIs("true") || tagIs("OTTO");
  stbtt_fontinfo info;
  if (!signature || !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    error = ttf.string() + ": not a TrueType font";
    return nullptr;
  }
  font->bakeSize_ = bakeSize;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
  font->ascent_ = static_cast<float>(asc) * scale;
  font->descent_ = static_cast<float>(desc) * scale;
  font->lineGap_ = static_cast<float>(gap) * scale;

  std::vector<stbtt_packedchar> packed(kCount);
  // Tries sides 512, 1024, 2048 and 4096 and keeps the first that fits. Each try overwrites packed
  // and boxes_, so they end up matching the chosen side; if none fits, atlasW_ stays 0.
  for (int side = 512; side <= 4096; side *= 2) {
    if (placeGlyphs(info, bakeSize, side, packed, font->boxes_)) {
      font->atlasW_ = font->atlasH_ = side;
      break;
    }
  }
  if (font->atlasW_ == 0) {
    error = ttf.string() + ": the glyphs do not fit an atlas";
    return nullptr;
  }
  font->glyphs_ = glyphsOf(packed, font->atlasW_, font->atlasH_);
  return font;
}

const std::vector<std::uint8_t>& Font::atlas() const {
  if (!drawn_) drawAtlas();
  return atlas_;
}

void Font::drawAtlas() const {
  if (!drawn_) drawGlyphs(glyphsDrawn_, kCount - glyphsDrawn_);
}

bool Font::drawAtlasPart() const {
  // With 224 glyphs in parts of 24, nine calls draw 216 and the tenth draws the last 8.
  if (!drawn_) drawGlyphs(glyphsDrawn_, std::min(kGlyphsPerPart, kCount - glyphsDrawn_));
  return drawn_;
}

// Draws glyphs [first, first + count) into the boxes loading packed them in, as stbtt_PackFontRange
// would have drawn them there.
void Font::drawGlyphs(int first, int count) const {
  // Cleared only once, before the first part, so later parts add to the glyphs already there.
  if (atlas_.empty()) atlas_.assign(static_cast<std::size_t>(atlasW_) * static_cast<std::size_t>(atlasH_), 0);
  stbtt_fontinfo info;
  if (count > 0 && stbtt_InitFont(&info, ttf_.data(), stbtt_GetFontOffsetForIndex(ttf_.data(), 0))) {
    stbtt_pack_context pc;
    // Begun without pixels (beginning with them would clear the glyphs drawn before), then pointed at them.
    if (stbtt_PackBegin(&pc, nullptr, atlasW_, atlasH_, 0, kPadding, nullptr)) {
      pc.pixels = atlas_.data();
      stbtt_PackSetOversampling(&pc, kOversample, kOversample);
      std::vector<stbtt_packedchar> packed(static_cast<std::size_t>(count));
      std::vector<stbrp_rect> rects(static_cast<std::size_t>(count));
      for (int k = 0; k < count; ++k) {
        const auto& b = boxes_[static_cast<std::size_t>(first + k)];
        stbrp_rect& r = rects[static_cast<std::size_t>(k)];
        r.id = k;
        r.x = static_cast<stbrp_coord>(std::max(0, b[0]));
        r.y = static_cast<stbrp_coord>(b[1]);
        r.w = static_cast<stbrp_coord>(b[2]);
        r.h = static_cast<stbrp_coord>(b[3]);
        r.was_packed = b[0] >= 0;
      }
      stbtt_pack_range range{};
      range.font_size = bakeSize_;
      // Codepoints and boxes must start at the same glyph: for first = 24 the range begins at
      // codepoint 56 and rects[0] is boxes_[24].
      range.first_unicode_codepoint_in_range = kFirst + first;
      range.num_chars = count;
      range.chardata_for_range = packed.data();
      range.h_oversample = range.v_oversample = kOversample;  // as gathering the boxes set them
      // Its metrics are the ones loading took; a character the font lacks draws nothing here.
      stbtt_PackFontRangesRenderIntoRects(&pc, &info, &range, 1, rects.data());
      stbtt_PackEnd(&pc);
    }
  }
  // Advances even when stb could not be set up, so a caller repeating drawAtlasPart until it
  // returns true still finishes.
  glyphsDrawn_ = first + count;
  drawn_ = glyphsDrawn_ >= kCount;
}

float Font::layoutImpl(std::string_view s, float size, Vec2 origin, std::vector<GlyphQuad>* out) const {
  const float k = size / bakeSize_;
  float pen = 0;
  // The origin is the line's top while glyph boxes are relative to the baseline, so the ascent is
  // added to y.
  const float baseline = ascent_ * k;
  for (std::size_t i = 0; i < s.size();) {
    uint32_t cp = next(s, i);
    // Control characters are replaced too: a newline shows as '?' and does not start a new line.
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    const Glyph& g = glyphs_[cp - kFirst];
    // Blanks can still have a narrow box from the oversampling margin, so the width test alone
    // would not drop them. Their advance is added below all the same.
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

// Runs the same loop as layout without collecting quads, so both return the same width.
float Font::measure(std::string_view utf8, float size) const { return layoutImpl(utf8, size, {}, nullptr); }

}  // namespace engine
