/*
 * Turns a polyline into one quad per segment. A first pass measures the whole length so that a
 * second can place each point at a fraction t of it, from which width, colour and the texture's u
 * follow. Each point's offset is worked out once and shared by the two quads that meet there, so
 * they join without a gap.
 */
#include "engine/render/line_renderer.h"

#include <cmath>

namespace engine {
namespace {
// The direction turned a quarter left, at length 1: (2, 0) gives (0, 1). A vanishing length gives
// zero instead of dividing by it.
Vec2 normalOf(Vec2 d) {
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  return len > 1e-6f ? Vec2{-d.y / len, d.x / len} : Vec2{0, 0};
}
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

void LineRenderer::writeQuads(QuadSink& out, float alpha) const {
  const std::size_t n = positions.size();
  if (n < 2) return;
  const Affine2 m = useWorldSpace ? Affine2{} : Affine2::of(transform());
  auto at = [&](std::size_t i) { return m.apply(positions[i].xy()); };

  float total = 0;
  for (std::size_t i = 1; i < n; ++i) total += length(at(i) - at(i - 1));
  if (total <= 1e-6f) return;

  // Offsets at each point: the mitred average of the neighbouring segments' normals, limited so sharp
  // turns do not spike.
  auto offsetAt = [&](std::size_t i, float halfWidth) {
    const Vec2 nPrev = i > 0 ? normalOf(at(i) - at(i - 1)) : Vec2{0, 0};
    const Vec2 nNext = i + 1 < n ? normalOf(at(i + 1) - at(i)) : Vec2{0, 0};
    Vec2 nrm = nPrev + nNext;
    const float len = length(nrm);
    // The normals cancel where the line doubles straight back, leaving no average direction, so
    // one segment's own normal is used.
    if (len < 1e-6f) return (i > 0 ? nPrev : nNext) * halfWidth;
    nrm = nrm * (1.0f / len);
    const Vec2 ref = i > 0 ? nPrev : nNext;
    // Dividing by this cosine keeps the full width through a bend: at a right angle it is 0.707,
    // so the offset grows 1.41 times. The limit is 1 / 0.35, about 2.86 half widths.
    const float cosHalf = nrm.x * ref.x + nrm.y * ref.y;
    const float scale = cosHalf > 0.35f ? 1.0f / cosHalf : 1.0f / 0.35f;
    return nrm * (halfWidth * scale);
  };

  float along = 0;
  Vec2 prevP = at(0);
  float prevT = 0;
  Vec2 prevOff = offsetAt(0, startWidth / 2);
  Color prevC = mix(startColor, endColor, 0);
  for (std::size_t i = 1; i < n; ++i) {
    const Vec2 p = at(i);
    along += length(p - prevP);
    const float t = along / total;
    const Vec2 off = offsetAt(i, (startWidth + (endWidth - startWidth) * t) / 2);
    const Color c = mix(startColor, endColor, t);
    Vertex* v = out.push();
    const Vec2 pts[4] = {prevP - prevOff, p - off, p + off, prevP + prevOff};
    const float ts[4] = {prevT, t, t, prevT}, across[4] = {0, 0, 1, 1};
    const Color cs[4] = {prevC, c, c, prevC};
    for (int k = 0; k < 4; ++k)
      v[k] = {pts[k].x, pts[k].y, ts[k], 1 - across[k], colorByte(cs[k].r), colorByte(cs[k].g),
              colorByte(cs[k].b), colorByte(cs[k].a * alpha), ts[k], across[k], 0, 0};
    prevP = p;
    prevT = t;
    prevOff = off;
    prevC = c;
  }
}

}  // namespace engine
