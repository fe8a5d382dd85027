/*
 * Runs the listeners of buttons and toggles, and turns labels and images into textured quads. A
 * draw goes from the widget's links to a world rectangle, then to a tinted colour, then to four
 * vertices per quad. A label keeps the quads it last wrote and copies them out until one of their
 * inputs changes, while an image keeps the sprite it looked up until its path changes. One font
 * and its atlas serve every label, so labels write nothing until the font is set. The prepare
 * calls size buffers for what the widgets hold at that moment; longer text or more listeners set
 * later may still allocate.
 */
#include "engine/ui/widgets.h"

#include <algorithm>

#include "engine/core/interned.h"
#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_quads.h"

namespace engine {

// The result says whether the click was accepted, so it is true even for a button without
// listeners.
bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A copy: a listener may change the list (or reload the scene). A click from inside a listener of
  // the same button takes a copy of its own.
  if (clicking_) {
    // The outer click is still walking running_, so refilling it here would destroy the listener
    // being executed.
    auto listeners = onClick;
    for (auto& fn : listeners)
      if (fn) fn();
    return true;
  }
  clicking_ = true;
  // Walking a copy fixes who hears this click: a listener added meanwhile waits for the next one,
  // and one removed meanwhile still runs.
  running_.assign(onClick.begin(), onClick.end());
  for (auto& fn : running_)
    if (fn) fn();
  // Releases the shared captures now rather than at the next click; the vector keeps its capacity.
  running_.clear();
  clicking_ = false;
  return true;
}

void Toggle::showState() {
  // Only the path changes here. The image notices the difference in resolved() and switches its
  // sprite when it next draws.
  if (graphic) graphic->sprite = isOn_ ? onSprite : offSprite;
}

void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  // State and picture change before anyone is told, so a listener that reads isOn() sees the new
  // value.
  isOn_ = on;
  showState();
  // The listeners as they were (one may add or remove listeners); the kept list unless a listener
  // changes the state again while they are told.
  if (tellingNow_) {
    // Unlike a button's listeners these are plain std::function objects, so this copy also copies
    // their captures.
    auto copy = listeners_;
    for (auto& [token, fn] : copy)
      if (fn) fn(on);
    return;
  }
  tellingNow_ = true;
  telling_.assign(listeners_.begin(), listeners_.end());
  for (auto& [token, fn] : telling_)
    if (fn) fn(on);
  telling_.clear();
  tellingNow_ = false;
}

void Toggle::prepare() {
  for (const std::string* path : {&onSprite, &offSprite})
    if (!path->empty()) {
      interned(*path);
      Assets::shared().sprite(*path);
    }
  // Room for the longer path: with paths of 20 and 24 characters it reserves 24, and the
  // assignment in showState() fits either way.
  if (graphic) graphic->sprite.reserve(std::max(onSprite.size(), offSprite.size()));
}

int Toggle::addListener(std::function<void(bool)> fn) {
  // The token stored is the one returned, 1 for the first listener, then 2. Numbers are not reused
  // after a removal, so an old token cannot remove a newer listener.
  listeners_.emplace_back(nextToken_, std::move(fn));
  return nextToken_++;
}

void Toggle::removeListener(int token) {
  // An unknown token removes nothing. During a notification this leaves the copy being walked
  // alone, so the removed listener may still be called in that round.
  std::erase_if(listeners_, [token](const auto& p) { return p.first == token; });
}

bool Toggle::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  setIsOn(!isOn_);
  return true;
}

// ---- drawing ----------------------------------------------------------------------------------------

namespace {
struct FontState {
  std::shared_ptr<Font> font;
  std::shared_ptr<Texture> atlas;
};
// A function-local static is built on first use, so it is ready even if called during static
// initialisation.
FontState& fontState() {
  static FontState s;
  return s;
}

}  // namespace

void UiLinks::refresh(const Component& widget) {
  const GameObject& o = widget.gameObject();
  RectTransform* rt = o.getComponent<RectTransform>();
  rect = rt;
  canvas = rt ? rt->canvas() : nullptr;
  Button* b = o.getComponent<Button>();
  ownButton = b != nullptr;
  // The search stops at the direct parent: a label nested two levels below a button gets no tint
  // from it.
  if (!b && o.parent()) b = o.parent()->getComponent<Button>();
  button = b;
}

Color stateTint(const UiLinks& links, Color c) {
  const Button* b = links.button;
  if (!b) return c;
  // Multiplies the alpha the widget already has, so 0.8 becomes 0.36.
  if (!b->interactable) c.a *= 0.45f;
  // Needs ownButton, so a label on a child object keeps its colour while the button's own image
  // darkens.
  if (b->pressed && b->interactable && links.ownButton) c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.85f, c.a};
  return c;
}

Rect drawnRect(const RectTransform& rt) {
  // An element scaled (a panel growing into place) draws its subtree scaled about its own pivot; the
  // rectangle keeps its laid-out size in canvas units, so text and images only grow or shrink with it.
  Rect drawn = rt.canvasRect();
  // Goes from the element outwards, so each ancestor scales the rectangle its descendants have
  // already scaled.
  for (const GameObject* o = &rt.gameObject(); o; o = o->parent()) {
    const Vec3 sc = o->transform().localScale();
    if (sc.x == 1 && sc.y == 1) continue;
    const auto* ort = o->getComponent<RectTransform>();
    if (!ort) continue;
    const Vec2 p = ort->canvasPosition();
    // With a pivot at x = 100 and a scale of 0.5, a rectangle at x = 60 and 80 wide moves to 100 -
    // 40 * 0.5 = 80 and becomes 40 wide.
    drawn = {p.x + (drawn.x - p.x) * sc.x, p.y + (drawn.y - p.y) * sc.y, drawn.width * sc.x, drawn.height * sc.y};
  }
  return drawn;
}

bool worldRect(const UiLinks& links, Vec2& origin, Vec2& axisX, Vec2& axisY, Rect& canvasRect) {
  const RectTransform* rt = links.rect;
  const Canvas* canvas = links.canvas;
  if (!rt || !canvas) return false;
  // The caller gets the laid-out size while the axes below span the scaled one. Text is therefore
  // laid out in unscaled units, and the axes carry the scale.
  canvasRect = rt->canvasRect();
  const Rect drawn = drawnRect(*rt);
  const Canvas::WorldMap& m = canvas->drawMap();
  origin = m.apply({drawn.x, drawn.y});
  axisX = m.unitX * drawn.width;
  axisY = m.unitY * drawn.height;
  return true;
}

void quad(QuadSink& out, Vec2 o, Vec2 ax, Vec2 ay, float u0, float v0, float u1, float v1, Color c) {
  const std::uint8_t r = colorByte(c.r), g = colorByte(c.g), b = colorByte(c.b), a = colorByte(c.a);
  Vertex* v = out.push();
  // The loop below fills four vertices from this pointer, so one push has to provide room for all
  // four.
  const Vec2 p[4] = {o, o + ax, o + ax + ay, o + ay};
  // Corners run lower left, lower right, upper right, upper left. The lower two take v1, because
  // v0 belongs to the top edge.
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v1, v1, v0, v0};
  const float lx[4] = {0, 1, 1, 0}, ly[4] = {0, 0, 1, 1};
  for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, us[i], vs[i], r, g, b, a, lx[i], ly[i], 0, ly[i] - 0.5f};
}

void Text::setDefaultFont(std::shared_ptr<Font> font) {
  FontState& s = fontState();
  s.font = std::move(font);
  // Dropped before the null check, so setting a null font also leaves the labels without a
  // texture.
  s.atlas.reset();
  if (!s.font) return;
  // White glyphs in the atlas's alpha, drawn when the texture's pixels are first read (a headless run
  // never reads them).
  s.atlas = std::make_shared<Texture>(s.font->atlasWidth(), s.font->atlasHeight(), "font-atlas",
                                      [font = s.font](std::vector<std::uint8_t>& rgba) {
                                        const auto& alpha = font->atlas();
                                        // One alpha byte becomes four bytes of colour: pixel 10
                                        // fills bytes 40 to 43. The captured font pointer keeps
                                        // the glyph data alive even after another font is set.
                                        for (std::size_t i = 0; i < alpha.size(); ++i) {
                                          rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
                                          rgba[i * 4 + 3] = alpha[i];
                                        }
                                      });
  // Drawing the glyphs is the long part; it can be spread over frames, a few glyphs at a time.
  s.atlas->setMakingInParts([font = s.font] { return font->drawAtlasPart(); });
}

const std::shared_ptr<Font>& Text::defaultFont() { return fontState().font; }

const Texture* Text::drawTexture() const { return fontState().atlas.get(); }

bool Text::Written::madeFrom(const Font* f, const Text& t, Vec2 o, Vec2 ax, Vec2 ay, const Rect& r,
                             const Color& c) const {
  // Exact float comparison is enough, since the stored values are copies of earlier inputs. The
  // text is compared last, after the cheaper fields.
  return valid && font == f && fontSize == t.fontSize && alignment == t.alignment && shadow == t.shadow &&
         origin == o && axisX == ax && axisY == ay && rect == r && color.r == c.r && color.g == c.g &&
         color.b == c.b && color.a == c.a && std::string_view(text) == t.text;
}

bool Text::lettersRect(Rect& out) const {
  const FontState& s = fontState();
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  if (!s.font || text.empty() || !rt) return false;
  const Rect r = rt->canvasRect();
  const float width = s.font->measure(text, fontSize), lineH = s.font->lineHeight(fontSize);
  float x = 0;
  // Text wider than its element gives a negative x and sticks out equally on both sides: 140 in a
  // width of 100 starts at -20.
  if (alignment == TextAnchor::Center) x = (r.width - width) / 2;
  if (alignment == TextAnchor::Right) x = r.width - width;
  out = {r.x + x, r.y + (r.height - lineH) / 2, width, lineH};
  return true;
}

void Text::writeQuads(QuadSink& out, float alpha) const {
  const FontState& s = fontState();
  if (!s.font || text.empty() || !lettersShown_) return;
  Vec2 o, ax, ay;
  Rect r;
  // Empty rectangles must stop here, because writeQuadsNow() divides by the width and the height.
  if (!worldRect(links_.complete(*this), o, ax, ay, r) || r.width <= 0 || r.height <= 0) return;
  Color c = stateTint(links_, color);
  // The group's alpha is part of the compared colour, so a fading label remakes its quads at each
  // new alpha.
  c.a *= alpha;
  if (!written_.madeFrom(s.font.get(), *this, o, ax, ay, r, c)) {
    Written& w = written_;
    w.font = s.font.get();
    w.text.assign(text);  // in the room it has: no allocation once it held a text this long
    w.fontSize = fontSize;
    w.alignment = alignment;
    w.shadow = shadow;
    w.origin = o, w.axisX = ax, w.axisY = ay;
    w.rect = r;
    w.color = c;
    w.valid = true;
    w.quads.clear();
    QuadSink sink(written_.quads);
    writeQuadsNow(sink, o, ax, ay, r, c);
  }
  out.append(written_.quads);
}

void Text::writeQuadsNow(QuadSink& out, Vec2 o, Vec2 ax, Vec2 ay, const Rect& r, Color c) const {
  const FontState& s = fontState();
  // Lay out in canvas units (y down from the rectangle's top), then map into the world rectangle.
  static thread_local std::vector<GlyphQuad> glyphs;
  // The buffer is shared by the labels drawn on this thread; clearing it keeps its room for the
  // next one.
  glyphs.clear();
  const float width = s.font->measure(text, fontSize);
  const float lineH = s.font->lineHeight(fontSize);
  float x = 0;
  if (alignment == TextAnchor::Center) x = (r.width - width) / 2;
  if (alignment == TextAnchor::Right) x = r.width - width;
  const float y = (r.height - lineH) / 2;
  s.font->layout(text, fontSize, {x, y}, glyphs);
  out.reserve(glyphs.size() * (shadow ? 2 : 1));
  // World vectors for one canvas unit. A rectangle laid out 200 wide but drawn 100 units wide in
  // the world gives steps of 0.5, which is how scaling reaches the glyphs.
  const Vec2 ux = ax * (1.0f / r.width), uy = ay * (1.0f / r.height);
  auto emit = [&](Vec2 shift, Color tint) {
    for (const GlyphQuad& g : glyphs) {
      // Layout counts y downwards and the world upwards, so the glyph's lower edge y1 gives the
      // corner: y1 = 45 in a height of 60 lies 15 above the bottom.
      const Vec2 corner = o + ux * (g.x0 + shift.x) + uy * (r.height - g.y1 - shift.y);
      quad(out, corner, ux * (g.x1 - g.x0), uy * (g.y1 - g.y0), g.u0, g.v0, g.u1, g.v1, tint);
    }
  };
  // Written first so that the letters cover it. At size 50 it shifts 2 units right and 3.5 down,
  // and its alpha fades with the label's.
  if (shadow) emit({fontSize * 0.04f, fontSize * 0.07f}, Color{0.05f, 0.05f, 0.12f, 0.45f * c.a});
  emit({0, 0}, c);
}

void Text::prepare() const {
  const std::size_t quads = text.size() * (shadow ? 2 : 1);  // a glyph a byte at most, twice with its shadow
  // Capacity counts vertices, four to a quad: 10 bytes of text with a shadow need 20 quads, or 80
  // vertices.
  if (written_.quads.capacity() < 4 * quads) written_.quads.reserve(4 * quads);
  if (written_.text.capacity() < text.size()) written_.text.reserve(text.size());
}

void prepareDrawing(World& world) {
  world.forEach<Text>([](Text& t) { t.prepare(); });
  world.forEach<Toggle>([](Toggle& t) { t.prepare(); });
  world.forEach<Button>([](Button& b) { b.prepare(); });
  world.forEach<Image>([](Image& i) { i.prepare(); });
}

const Sprite& Image::resolved() const {
  if (!loaded_ || *loaded_ != sprite) {
    // Set whatever the lookup yields, so a failed path is not looked up again until sprite
    // changes.
    loaded_ = &interned(sprite);
    sprite_ = sprite.empty() ? Sprite{} : Assets::shared().sprite(sprite);
  }
  return sprite_;
}

const Texture* Image::drawTexture() const {
  if (texture) return texture.get();
  return resolved().texture.get();
}

void Image::writeQuads(QuadSink& out, float alpha) const {
  const Texture* tex = drawTexture();
  // An image with neither a texture nor a path passes this test and writes a quad in its plain
  // colour.
  if (!tex && !sprite.empty()) return;  // a named image that could not be loaded draws nothing
  Vec2 o, ax, ay;
  Rect r;
  if (!worldRect(links_.complete(*this), o, ax, ay, r) || r.width <= 0 || r.height <= 0) return;
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (!texture && tex) {
    const Sprite& s = resolved();
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // Pixels to fractions of the sheet: a sprite at x = 64 and 64 wide on a 256-wide sheet spans u
    // from 0.25 to 0.5.
    u0 = s.rect.x / tw;
    u1 = (s.rect.x + s.rect.width) / tw;
    v0 = s.rect.y / th;
    v1 = (s.rect.y + s.rect.height) / th;
  }
  if (preserveAspectAndCover && tex) {
    // The aspect of the part shown, in pixels, not of the whole sheet.
    const float imageAspect = (u1 - u0) * static_cast<float>(tex->width()) / ((v1 - v0) * static_cast<float>(tex->height()));
    const float rectAspect = r.width / r.height;
    if (imageAspect > rectAspect) {  // crop the sides
      // A 200 by 100 image in a square has keep = 0.5, so u shrinks from 0..1 to 0.25..0.75 around
      // its middle.
      const float keep = rectAspect / imageAspect, mid = (u0 + u1) / 2, half = (u1 - u0) * keep / 2;
      u0 = mid - half;
      u1 = mid + half;
    } else {
      const float keep = imageAspect / rectAspect, mid = (v0 + v1) / 2, half = (v1 - v0) * keep / 2;
      v0 = mid - half;
      v1 = mid + half;
    }
  }
  if (preserveAspect && !preserveAspectAndCover && tex) {
    const float imageAspect = (u1 - u0) * static_cast<float>(tex->width()) / ((v1 - v0) * static_cast<float>(tex->height()));
    const float rectAspect = r.width / r.height;
    if (imageAspect > rectAspect) {  // full width, shorter
      // Here the quad shrinks instead of the texture range: 200 by 100 in a square keeps half the
      // height and starts a quarter of the way up.
      const float keep = rectAspect / imageAspect;
      o = o + ay * ((1 - keep) / 2);
      ay = ay * keep;
    } else {
      const float keep = imageAspect / rectAspect;
      o = o + ax * ((1 - keep) / 2);
      ax = ax * keep;
    }
  }
  Color c = stateTint(links_, color);
  c.a *= alpha;
  quad(out, o, ax, ay, u0, v0, u1, v1, c);
}

}  // namespace engine
