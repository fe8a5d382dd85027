/*
 * Turns the enabled drawables of one world into quads and draw commands and hands them to the
 * backend. Each draw() builds the projection, brings the sorted list up to date and walks it,
 * while append() writes the quads and joins them to the last command where it can. Masks go into
 * the stencil just before a drawable that needs a different set of them. A finished frame may
 * still be held back while its textures and shaders are made ready, or dropped because the screen
 * already shows the same picture.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>

#include "engine/anim/alpha_group.h"
#include "engine/render/clip_region.h"
#include "engine/core/camera.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"

namespace engine {
namespace {

// Flipping the top bit makes signed orders sort correctly as unsigned numbers: -1 becomes
// 0x7FFFFFFF, just below 0, which becomes 0x80000000.
std::uint32_t orderKey(int order) { return static_cast<std::uint32_t>(order) ^ 0x80000000u; }

// A drawable's place in the drawing order: its group's order (or its own), the group, its own order
// inside the group.
struct OrderKey {
  std::uint32_t primary;
  std::uint64_t group;
  std::uint32_t local;
};
OrderKey orderOf(const Drawable& d) {
  const SortingGroup* g = d.sortingGroup();
  // Without a group the drawable's own order is the primary key and the local key is a constant,
  // so equal orders fall through to the serial.
  return {orderKey(g ? g->sortingOrder : d.sortingOrder), g ? g->serial() : 0, orderKey(g ? d.sortingOrder : 0)};
}

// The serial settles ties because std::sort does not keep equal elements in their earlier order.
bool itemLess(const auto& a, const auto& b) {
  if (a.primary != b.primary) return a.primary < b.primary;
  if (a.group != b.group) return a.group < b.group;
  if (a.local != b.local) return a.local < b.local;
  return a.serial < b.serial;
}

Vertex lerpVertex(const Vertex& a, const Vertex& b, float t) {
  // Starting from a copy of a keeps its colour; only position, texture and local coordinates are
  // blended.
  Vertex v = a;
  v.x = a.x + (b.x - a.x) * t;
  v.y = a.y + (b.y - a.y) * t;
  v.u = a.u + (b.u - a.u) * t;
  v.v = a.v + (b.v - a.v) * t;
  v.lx = a.lx + (b.lx - a.lx) * t;
  v.ly = a.ly + (b.ly - a.ly) * t;
  v.hx = a.hx + (b.hx - a.hx) * t;
  v.hy = a.hy + (b.hy - a.hy) * t;
  return v;
}

// Cuts the quads from `start` on to `clip` (world, lower-left corner), in place: a quad outside goes,
// one across an edge is cut along it. Quads are bottom-left, bottom-right, top-right, top-left.
void clipQuads(VertexList& v, std::size_t start, const Rect& clip) {
  const float x0 = clip.x, x1 = clip.x + clip.width, y0 = clip.y, y1 = clip.y + clip.height;
  // The write position never passes the read position q, so closing the gaps overwrites only quads
  // already dealt with.
  std::size_t out = start;
  for (std::size_t q = start; q + 4 <= v.size(); q += 4) {
    Vertex* p = &v[q];
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (int i = 1; i < 4; ++i) {
      minX = std::min(minX, p[i].x);
      maxX = std::max(maxX, p[i].x);
      minY = std::min(minY, p[i].y);
      maxY = std::max(maxY, p[i].y);
    }
    // A quad that merely touches an edge of the clip goes too, since it would cover no area
    // inside.
    if (maxX <= x0 || minX >= x1 || maxY <= y0 || minY >= y1) continue;
    // Only quads with sides along the axes are cut; a turned quad that overlaps the clip is kept
    // whole.
    const bool aligned = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x;
    if (aligned && (minX < x0 || maxX > x1 || minY < y0 || maxY > y1)) {
      Vertex bl = p[0], br = p[1], tr = p[2], tl = p[3];
      const float w = br.x - bl.x, h = tl.y - bl.y;
      if (w != 0) {
        const float a = std::clamp((x0 - bl.x) / w, 0.0f, 1.0f), b = std::clamp((x1 - bl.x) / w, 0.0f, 1.0f);
        // A mirrored quad has a negative width, which swaps the two fractions. Running from x 10
        // to 0 with a clip of 2 to 6, a is 0.8 and b is 0.4; sorted, they put the new corners at 6
        // and 2, still mirrored.
        const float lo = std::min(a, b), hi = std::max(a, b);
        const Vertex nbl = lerpVertex(bl, br, lo), nbr = lerpVertex(bl, br, hi);
        const Vertex ntl = lerpVertex(tl, tr, lo), ntr = lerpVertex(tl, tr, hi);
        bl = nbl, br = nbr, tl = ntl, tr = ntr;
      }
      // This cut starts from the corners already narrowed in x. That step left their y values
      // alone, so h still holds.
      if (h != 0) {
        const float a = std::clamp((y0 - bl.y) / h, 0.0f, 1.0f), b = std::clamp((y1 - bl.y) / h, 0.0f, 1.0f);
        const float lo = std::min(a, b), hi = std::max(a, b);
        const Vertex nbl = lerpVertex(bl, tl, lo), ntl = lerpVertex(bl, tl, hi);
        const Vertex nbr = lerpVertex(br, tr, lo), ntr = lerpVertex(br, tr, hi);
        bl = nbl, br = nbr, tl = ntl, tr = ntr;
      }
      p[0] = bl, p[1] = br, p[2] = tr, p[3] = tl;
    }
    if (out != q)
      for (int i = 0; i < 4; ++i) v[out + static_cast<std::size_t>(i)] = p[i];
    out += 4;
  }
  v.resize(out);
}

}  // namespace

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, Assets* assets)
    : backend_(backend ? std::move(backend) : std::make_unique<NullBackend>()),
      assets_(assets ? assets : &Assets::shared()) {
  // One white pixel stands in wherever a drawable or mask has no texture, so append() is always
  // given one.
  ImageRgba white{1, 1, {255, 255, 255, 255}};
  white_ = std::make_shared<Texture>(std::move(white));
  // Headless runs need no shader sources: the null backend never compiles them.
  spriteMaterial_ = std::make_shared<Material>(isNull() ? nullptr : assets_->shader("shaders/sprite"));
  maskMaterial_ = std::make_shared<Material>(isNull() ? nullptr : assets_->shader("shaders/mask"));
  // Room for a busy frame from the start, so that play never finds the buffers full (a level with
  // four pours in flight draws about 300 quads).
  frame_.vertices.reserve(4 * kQuadsReserved);
  frame_.commands.reserve(kItemsReserved);
  items_.reserve(kItemsReserved);
  drawOrder_.reserve(kItemsReserved);
  masks_.reserve(kMasksReserved);
}

Renderer::~Renderer() = default;

// Fills in the frame's sizes, time, clear colour and world-to-clip matrix. Without a camera the
// matrix stays all zero and draw() lists nothing.
void Renderer::buildProjection(World& world) {
  frame_.framebuffer = world.screenSize();
  // The whole framebuffer is drawn: the camera's reference rectangle stands where it is fitted (scaled
  // to fit, centred) and the world goes on beyond it on the screen's longer sides, so the background
  // runs edge to edge at any shape.
  const Vec2 fb = frame_.framebuffer;
  // An empty framebuffer takes the fallback values below, which avoids dividing by its width or
  // height.
  const bool sized = fb.x > 0 && fb.y > 0;
  const Rect fitted = sized ? Camera::fit(world.safeArea()) : Camera::viewport(fb);
  frame_.viewport = sized ? Rect{0, 0, fb.x, fb.y} : fitted;
  // A framebuffer 2000 pixels high with a fitted height of 1600 gives 1.25, so the matrix spans a
  // quarter more world height than the camera's own.
  const float beyondX = sized ? fb.x / fitted.width : 1, beyondY = sized ? fb.y / fitted.height : 1;
  // Where the fitted rectangle's centre stands, in clip space (0 when it is the screen's centre).
  const float shiftX = sized ? 2 * (fitted.x + fitted.width / 2) / fb.x - 1 : 0;
  // Pixels count downwards while clip y runs upwards, hence the reversed sign. A rectangle 1600
  // high starting at 400 of 2000 has its centre at 1200, which gives -0.2.
  const float shiftY = sized ? 1 - 2 * (fitted.y + fitted.height / 2) / fb.y : 0;
  frame_.time = static_cast<float>(world.time().time);
  Camera* cam = Camera::main();
  // A main camera that belongs to another world counts as no camera here.
  if (cam && &cam->world() != &world) cam = nullptr;
  frame_.hasCamera = cam != nullptr;
  frame_.clearColor = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  std::fill(std::begin(frame_.matrix), std::end(frame_.matrix), 0.0f);
  if (!cam) return;
  const Vec3 c = cam->transform().position();
  const float halfW = cam->visibleWidth() / 2 * beyondX, halfH = cam->visibleHeight() / 2 * beyondY;
  float* m = frame_.matrix;
  m[0] = halfW > 0 ? 1 / halfW : 0;
  m[5] = halfH > 0 ? 1 / halfH : 0;
  m[10] = 1;
  // The translation sends the camera's position to (shiftX, shiftY), the centre of the fitted
  // rectangle, rather than to the centre of the screen.
  m[12] = -c.x * m[0] + shiftX;
  m[13] = -c.y * m[5] + shiftY;
  m[15] = 1;
}

// Writes one drawable's quads at the end of the vertex list and covers them with commands.
// Vertices are only ever added at the end, so the new quads form one unbroken run from `start`.
void Renderer::append(const Drawable& d, const Material* m, const Texture* t, StencilMode mode, std::uint8_t ref) {
  const std::size_t start = frame_.vertices.size();
  QuadSink sink(frame_.vertices);
  // A mask is written at full alpha, so a fading group does not change where the mask passes its
  // cutoff.
  d.writeQuads(sink, d.isMask() ? 1.0f : d.groupAlpha());
  if (const ClipRegion* clip = d.clipRegion()) {
    Rect r;
    if (clip->worldClipRect(r)) clipQuads(frame_.vertices, start, r);
  }
  auto quads = static_cast<std::uint32_t>((frame_.vertices.size() - start) / 4);
  // When nothing is left to draw, a pending stencil clear stays pending for the next command that
  // is pushed.
  if (quads == 0) return;
  drawOrder_.push_back(&d);
  stats_.quads += static_cast<int>(quads);
  auto first = static_cast<std::uint32_t>(start / 4);
  // A pending clear rules out joining, because it has to happen before a command of its own.
  if (!clearStencilNext_ && !frame_.commands.empty()) {
    DrawCommand& last = frame_.commands.back();
    if (last.material == m && last.texture == t && last.stencil == mode && last.stencilRef == ref &&
        last.firstQuad + last.quadCount == first && last.quadCount < kMaxQuadsPerCommand) {
      // Fills the last command up to the limit. If the limit were 100, 30 quads joining a command
      // of 90 would give it 10 and leave 20 for the loop below.
      const std::uint32_t take = std::min(quads, kMaxQuadsPerCommand - last.quadCount);
      last.quadCount += take;
      first += take;
      quads -= take;
    }
  }
  while (quads > 0) {
    const std::uint32_t take = std::min(quads, kMaxQuadsPerCommand);
    // Only the first command pushed carries the clear; repeating it on a later piece would wipe
    // what the earlier one wrote to the stencil.
    frame_.commands.push_back({m, t, first, take, mode, ref, clearStencilNext_});
    clearStencilNext_ = false;
    first += take;
    quads -= take;
  }
}

// Bit i of `bits` stands for masks_[first + i]. The chosen masks all write the same `ref`, so
// together they act as one joined area.
void Renderer::writeMasks(std::uint64_t bits, std::size_t first, std::size_t count, std::uint8_t ref) {
  for (std::size_t i = 0; i < count && i < 64; ++i) {
    if (!(bits & (std::uint64_t{1} << i))) continue;
    const auto& mask = static_cast<const SpriteMask&>(*masks_[first + i].mask);
    const Texture* t = mask.drawTexture() ? mask.drawTexture() : white_.get();
    append(mask, maskMaterial_.get(), t, StencilMode::Write, ref);
  }
}

namespace {
void sortItems(auto& items) {
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return itemLess(a, b); });
}
// Sorting by scope first lets draw() find a scope's masks by binary search, and the serial keeps
// each mask's bit steady from frame to frame.
void sortMasks(auto& masks) {
  std::sort(masks.begin(), masks.end(), [](const auto& a, const auto& b) {
    return a.scope != b.scope ? a.scope < b.scope : a.mask->serial() < b.mask->serial();
  });
}
}  // namespace

// Tells whether last frame's list can be used again, updating changed keys in place and sorting
// only if some changed. Stopping halfway with false does no harm, since takeDrawList() then builds
// both lists anew.
bool Renderer::keptListHolds(const World& world) {
  // The version is compared before any stored pointer is followed. A list that left drawables out
  // is not reused, as one of them may belong in it by now.
  if (listWorld_ != &world || listVersion_ != Drawable::enabledVersion() || listSkipped_ != 0) return false;
  bool itemsMoved = false, masksMoved = false;
  for (Item& it : items_) {
    Drawable& d = *it.drawable;
    if (!d.isActiveAndEnabled()) return false;
    d.refreshLinksIfStale();
    const OrderKey k = orderOf(d);
    if (k.primary != it.primary || k.group != it.group || k.local != it.local) {
      it.primary = k.primary, it.group = k.group, it.local = k.local;
      itemsMoved = true;
    }
  }
  for (MaskEntry& m : masks_) {
    Drawable& d = *m.mask;
    if (!d.isActiveAndEnabled()) return false;
    d.refreshLinksIfStale();
    const OrderKey k = orderOf(d);
    if (k.group != m.scope) {
      m.scope = k.group;
      masksMoved = true;
    }
  }
  if (itemsMoved) sortItems(items_);
  if (masksMoved) sortMasks(masks_);
  return true;
}

void Renderer::takeDrawList(World& world) {
  if (keptListHolds(world)) return;
  items_.clear();
  masks_.clear();
  listWorld_ = &world;
  listVersion_ = Drawable::enabledVersion();
  listSkipped_ = 0;
  for (Drawable* d : Drawable::enabledDrawables()) {
    if (&d->world() != &world || !d->isActiveAndEnabled()) {
      ++listSkipped_;
      continue;
    }
    // Links are refreshed before orderOf() asks for the sorting group, so the key is not taken
    // from a stale one.
    d->refreshLinksIfStale();
    const OrderKey k = orderOf(*d);
    if (d->isMask())
      masks_.push_back({k.group, d});
    else
      items_.push_back({k.primary, k.group, k.local, d->serial(), d});
  }
  sortItems(items_);
  sortMasks(masks_);
}

void Renderer::draw(World& world) {
  // Clearing keeps the lists' capacity, so a frame no larger than earlier ones needs no new memory
  // for them.
  frame_.vertices.clear();
  frame_.commands.clear();
  drawOrder_.clear();
  stats_ = {};
  drewLast_ = false;
  if (holdFrame && holdFrame()) return;  // nothing drawn: what the last frame held may be gone by now
  clearStencilNext_ = false;
  buildProjection(world);

  if (frame_.hasCamera) {
    takeDrawList(world);
    stats_.drawables = static_cast<int>(items_.size() + masks_.size());

    // The stencil holds the masks of (scope, bits) under `ref`; a new set takes the next value, and
    // the buffer is cleared when the values run out.
    std::uint64_t curScope = ~std::uint64_t{0}, curBits = 0;
    unsigned ref = 0;
    for (const Item& it : items_) {
      const Drawable& d = *it.drawable;
      const Material* m = d.material ? d.material.get() : spriteMaterial_.get();
      if (!m->shader() && !isNull()) m = spriteMaterial_.get();  // nothing to bind its parameters to
      const Texture* t = d.drawTexture() ? d.drawTexture() : white_.get();
      if (d.maskInteraction == MaskInteraction::None) {
        append(d, m, t, StencilMode::None, 0);
        continue;
      }
      // The masks of this drawable's scope that affect its order.
      const auto lo = std::lower_bound(masks_.begin(), masks_.end(), it.group,
                                       [](const MaskEntry& e, std::uint64_t s) { return e.scope < s; });
      std::size_t first = static_cast<std::size_t>(lo - masks_.begin()), count = 0;
      std::uint64_t bits = 0;
      // `count` runs over all the scope's masks, and bit n marks the nth as affecting this order.
      // Masks after the 64th get no bit and take no part.
      for (auto p = lo; p != masks_.end() && p->scope == it.group; ++p, ++count)
        if (count < 64 && static_cast<const SpriteMask&>(*p->mask).affects(d.sortingOrder))
          bits |= std::uint64_t{1} << count;
      const bool inside = d.maskInteraction == MaskInteraction::VisibleInsideMask;
      if (bits == 0) {
        // Being outside of no mask means being visible everywhere, so no stencil test is needed.
        if (!inside) append(d, m, t, StencilMode::None, 0);
        continue;  // inside no mask at all: nothing shows
      }
      // Neighbours with the same set share one write. Sets A, A, B, A take refs 1, 1, 2, 3: going
      // back to A needs a new write, because B may have overwritten part of it.
      if (it.group != curScope || bits != curBits) {
        // The reference has to fit in 8 bits, and 0 is what a cleared buffer holds, so values run
        // from 1 to 255. The 256th set asks for a clear and starts at 1 again.
        if (++ref > 255) {
          ref = 1;
          clearStencilNext_ = true;
        }
        curScope = it.group;
        curBits = bits;
        writeMasks(bits, first, count, static_cast<std::uint8_t>(ref));
        ++stats_.maskWrites;
      }
      append(d, m, t, inside ? StencilMode::Inside : StencilMode::Outside, static_cast<std::uint8_t>(ref));
    }
  }
  stats_.drawCalls = static_cast<int>(frame_.commands.size());
  // Leaving here does not touch the shown signature or vertices, so later frames are still
  // compared with what was last submitted.
  if (preparationBudgetMs > 0 && !isNull() && !prepareWithinBudget()) {
    ++framesHeldForPreparation_;
    return;  // the screen keeps the last frame while what this one draws is made
  }
  if (skipUnchangedFrames) {
    const std::optional<std::uint64_t> signature = frameSignature();
    if (signature && sameAsShown(*signature)) {
      ++framesSkipped_;
      return;  // the screen already shows this picture
    }
    // A frame without a signature marks the shown picture as unknown, so the next frame cannot
    // match it and is submitted.
    shownValid_ = signature.has_value();
    shownSignature_ = signature.value_or(0);
    shownVertices_.assign(frame_.vertices.begin(), frame_.vertices.end());
  }
  // Held and skipped frames return above, so the work done ahead below happens only after a frame
  // is submitted.
  drewLast_ = true;
  ++framesDrawn_;
  backend_->submit(frame_);
  // One image decoded ahead goes to the GPU after each frame, so a panel that shows many at once does
  // not send them all in its first frame.
  if (!isNull())
    if (const std::shared_ptr<Texture> next = assets_->takeDecodedAhead()) backend_->prepare(*next);
  // And one of the content's shaders, compiled and linked before anything draws with it.
  if (!isNull())
    if (std::shared_ptr<Shader> next = assets_->takeShaderToWarm()) backend_->warm(std::move(next));
}

namespace {
// Mixes bytes in one at a time, by XOR and then multiplication, so the result depends on their
// order as well as their values.
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    // Hashes the raw bytes, padding included. That is why frameSignature() adds a DrawCommand
    // field by field instead of whole.
    bytes(&v, sizeof v);
  }
};
}  // namespace

// Hashes what decides the picture apart from the vertices, of which only the number goes in;
// sameAsShown() compares their contents. No value is returned when a shader declares _Time, since
// its output may change while everything hashed here stays the same.
std::optional<std::uint64_t> Renderer::frameSignature() const {
  Fnv f;
  f.add(frame_.framebuffer);
  f.add(frame_.viewport);
  f.add(frame_.clearColor);
  f.bytes(frame_.matrix, sizeof frame_.matrix);
  f.add(frame_.hasCamera);
  f.add(frame_.vertices.size());
  for (const DrawCommand& c : frame_.commands) {
    f.add(c.material);
    f.add(c.texture);
    f.add(c.firstQuad);
    f.add(c.quadCount);
    f.add(c.stencil);
    f.add(c.stencilRef);
    f.add(c.clearStencil);
    if (c.texture) {
      // The address alone would miss a texture whose contents or filter changed in place.
      f.add(c.texture->version());
      f.add(c.texture->filter);
    }
    if (const Material* m = c.material) {
      if (m->shader() && m->shader()->declares("_Time")) return std::nullopt;
      f.add(m->shader().get());
      f.add(m->blend);
      for (const auto& p : m->floats()) f.add(p.value);
      for (const auto& p : m->colors()) f.add(p.value);
    }
  }
  return f.h;
}

// The cheap checks come first. A byte comparison is enough for the vertices because Vertex has no
// padding; values that differ only in their bits, such as 0 and -0, merely cause another draw.
bool Renderer::sameAsShown(std::uint64_t signature) const {
  return shownValid_ && signature == shownSignature_ && shownVertices_.size() == frame_.vertices.size() &&
         (frame_.vertices.empty() ||
          std::memcmp(shownVertices_.data(), frame_.vertices.data(), frame_.vertices.size() * sizeof(Vertex)) == 0);
}

// Makes what the frame's commands still lack, in drawing order, and returns false while the frame
// should wait. The first step is allowed whatever it costs, so every held frame makes progress:
// with a budget of 4 ms, a 10 ms link still runs and the next step waits for a later frame, where
// finished items are passed over.
bool Renderer::prepareWithinBudget() {
  const auto start = std::chrono::steady_clock::now();
  const auto spent = [&] { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(); };
  bool madeSome = false;
  // Whether another may be made in this frame's budget.
  const auto mayMake = [&] { return !madeSome || spent() < preparationBudgetMs; };
  for (const DrawCommand& c : frame_.commands) {
    if (c.material && c.material->shader() && backend_->needsLink(*c.material->shader())) {
      if (!mayMake()) return false;
      backend_->warm(c.material->shader());
      madeSome = true;
    }
    if (c.texture && backend_->needsUpload(*c.texture)) {
      // A texture's parts are made one by one before it is sent, so the budget can stop the work
      // between them.
      while (c.texture->partsLeftToMake()) {
        if (!mayMake()) return false;
        c.texture->makePart();
        madeSome = true;
      }
      if (!mayMake()) return false;
      backend_->prepare(*c.texture);
      madeSome = true;
    }
  }
  // Even with everything made, a frame that used up its budget is held; the next one finds nothing
  // left to make and goes through.
  return !madeSome || spent() < preparationBudgetMs;
}

// Fails when there are no pixels to read back, as with the null backend; otherwise the result and
// any error text are writePng()'s.
bool Renderer::saveScreenshot(const std::string& pngPath, std::string* error) {
  ImageRgba img;
  if (!readPixels(img)) {
    if (error) *error = "no picture to read back";
    return false;
  }
  return writePng(pngPath, img.width, img.height, img.pixels, error);
}

}  // namespace engine
