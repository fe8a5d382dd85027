/*
 * Keeps the global list of enabled drawables and turns sprites into vertices. Enabling a drawable
 * walks up its parents to cache the nearest sorting group, clip region and the alpha groups, then
 * adds it to the list; disabling takes it out. The cached links go stale when the tree or a linked
 * component changes, so a refresh has to come before they are read again.
 */
#include "engine/render/drawable.h"

#include <cmath>

#include "engine/anim/alpha_group.h"
#include "engine/render/clip_region.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite.h"

namespace engine {
namespace {
std::vector<Drawable*>& registry() {
  static std::vector<Drawable*> r;
  return r;
}
std::uint64_t& registryVersion() {
  static std::uint64_t v = 1;
  return v;
}
std::uint64_t& nextSerial() {
  static std::uint64_t s = 1;
  return s;
}
}  // namespace

void QuadSink::sprite(const Affine2& m, const Sprite& s, Color tint, bool flipX, bool flipY) {
  if (!s.texture || s.rect.width <= 0 || s.rect.height <= 0) return;
  const Vec2 lo = s.localMin(), hi = s.localMax();
  const float tw = static_cast<float>(s.texture->width()), th = static_cast<float>(s.texture->height());
  // A rectangle at x 720, 720 wide, in a texture 1440 wide gives u from 0.5 to 1. Flips swap only
  // these coordinates, never the corners.
  float u0 = s.rect.x / tw, u1 = (s.rect.x + s.rect.width) / tw;
  float vTop = s.rect.y / th, vBottom = (s.rect.y + s.rect.height) / th;
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(vTop, vBottom);
  const Vec2 centre = m.apply({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2});
  const float axisLen = std::sqrt(m.axisY.x * m.axisY.x + m.axisY.y * m.axisY.y);
  const float worldHeight = axisLen * (hi.y - lo.y);
  // Offsets from the centre are measured in sprite heights, so an unrotated top edge lies at 0.5.
  // A flattened sprite gets 0 instead of a division by zero.
  const float inv = worldHeight > 1e-6f ? 1.0f / worldHeight : 0.0f;
  const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {vBottom, vBottom, vTop, vTop};
  const float lxs[4] = {0, 1, 1, 0}, lys[4] = {0, 0, 1, 1};
  const std::uint8_t r = colorByte(tint.r), g = colorByte(tint.g), b = colorByte(tint.b), a = colorByte(tint.a);
  Vertex* v = push();
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = m.apply(corners[i]);
    v[i] = {p.x, p.y, us[i], vs[i], r, g, b, a, lxs[i], lys[i], (p.x - centre.x) * inv, (p.y - centre.y) * inv};
  }
}

Drawable::Drawable() : serial_(nextSerial()++) {}

void Drawable::takeNewSerial() { serial_ = nextSerial()++; }

Drawable::~Drawable() {
  // Leaves no dangling pointer in the list. Inside a destructor this runs Drawable's own
  // onDisable, not a subclass's.
  if (index_ != SIZE_MAX) onDisable();
}

void Drawable::onEnable() {
  if (index_ != SIZE_MAX) return;
  refreshSortingGroup();
  auto& r = registry();
  index_ = r.size();
  r.push_back(this);
  ++registryVersion();
}

void Drawable::onDisable() {
  if (index_ == SIZE_MAX) return;
  auto& r = registry();
  // The last entry fills the gap: removing A from [A, B, C] leaves [C, B]. index_ is reset only
  // afterwards, which also covers removing the last entry itself.
  r[index_] = r.back();
  r[index_]->index_ = index_;
  r.pop_back();
  index_ = SIZE_MAX;
  ++registryVersion();
}

const SortingGroup* Drawable::sortingGroup() const { return group_.get(); }

const ClipRegion* Drawable::clipRegion() const { return clip_.get(); }

void Drawable::refreshSortingGroup() {
  group_ = nullptr;
  clip_ = nullptr;
  alphaCount_ = 0;
  alphaOverflow_ = false;
  linkEpoch_ = linkEpoch();
  bool groupFound = false, clipFound = false;
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (const auto& c : o->components()) {
      if (c->destroyPending()) continue;
      // Disabled alpha groups are kept as well, because groupAlpha() checks enabled() at each
      // call.
      if (auto* a = dynamic_cast<const AlphaGroup*>(c.get())) {
        if (alphaCount_ < kMaxAlphaGroups)
          alphaGroups_[alphaCount_++] = a;
        else
          alphaOverflow_ = true;
        continue;
      }
      if (!c->isActiveAndEnabled()) continue;
      if (!groupFound)
        if (auto* g = dynamic_cast<SortingGroup*>(c.get())) {
          group_ = g;
          groupFound = true;
          continue;
        }
      if (!clipFound)
        if (auto* r = dynamic_cast<ClipRegion*>(c.get())) {
          clip_ = r;
          clipFound = true;
        }
    }
  onLinksRefreshed();
}

float Drawable::groupAlpha() const {
  if (alphaOverflow_) return AlphaGroup::effectiveAlpha(gameObject());
  float a = 1;
  for (std::uint8_t i = 0; i < alphaCount_; ++i)
    if (alphaGroups_[i]->enabled()) a *= alphaGroups_[i]->alpha;
  return a;
}

const std::vector<Drawable*>& Drawable::enabledDrawables() { return registry(); }

void Drawable::refreshSortingGroupsUnder(const GameObject* root) {
  // An onLinksRefreshed override must not enable or disable drawables, since that would change the
  // list during this loop.
  for (Drawable* d : registry())
    for (const GameObject* o = &d->gameObject(); o; o = o->parent())
      if (o == root) {
        d->refreshSortingGroup();
        break;
      }
}
std::uint64_t Drawable::enabledVersion() { return registryVersion(); }

}  // namespace engine
