#pragma once
// The base of everything the renderer draws (sprites, masks, lines, particles). While active and
// enabled a drawable is on the renderer's list; each frame the renderer sorts the list and asks every
// drawable to write its quads.
//
// Drawing order: by sorting order, lower first. A drawable under a SortingGroup sorts as part of the
// group (at the group's order, the group's members together), and by its own order inside it. Equal
// keys keep creation order.
//
// Masks: a drawable whose maskInteraction is VisibleInsideMask shows only where the sprite masks of its
// scope (the same sorting group, or no group for both) cover; VisibleOutsideMask only where they do
// not. A mask with a custom range affects only drawables whose order lies in (back, front].
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/render_backend.h"

namespace engine {

class AlphaGroup;
class ClipRegion;
class Material;
class Texture;
class SortingGroup;
struct Sprite;

enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Where drawables write their geometry during the renderer's frame.
class QuadSink {
 public:
  explicit QuadSink(VertexList& v) : v_(v) {}
  // Room for one quad (four vertices to fill, bottom-left, bottom-right, top-right, top-left).
  Vertex* push() { return push(1); }
  // Room for `quads` quads in a row; what is not filled is given back with unpush.
  Vertex* push(std::size_t quads) {
    v_.resize(v_.size() + 4 * quads);
    return &v_[v_.size() - 4 * quads];
  }
  void unpush(std::size_t quads) { v_.resize(v_.size() - 4 * quads); }
  // Room for `quads` more quads at once (nothing when there is room already).
  void reserve(std::size_t quads) {
    if (v_.capacity() < v_.size() + 4 * quads) v_.reserve(v_.size() + 4 * quads);
  }
  // Quads written before, copied in as they are.
  void append(const VertexList& quads) { v_.insert(v_.end(), quads.begin(), quads.end()); }
  // A sprite's rectangle under `m`, tinted.
  void sprite(const Affine2& m, const Sprite& s, Color tint, bool flipX = false, bool flipY = false);
  std::size_t vertexCount() const { return v_.size(); }

 private:
  VertexList& v_;
};

// A colour channel 0..1 as a byte, rounded (NaN and below 0 give 0).
inline std::uint8_t colorByte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

class Drawable : public Component {
 public:
  Drawable();
  ~Drawable() override;

  int sortingOrder = 0;
  // Null: the renderer's default material for this kind of drawable.
  std::shared_ptr<Material> material;
  MaskInteraction maskInteraction = MaskInteraction::None;

  void onEnable() override;
  void onDisable() override;

  // For the renderer.
  virtual bool isMask() const { return false; }
  // The texture its quads sample (null: plain white).
  virtual const Texture* drawTexture() const = 0;
  // Writes this frame's quads; `alpha` is the product of the AlphaGroups above it.
  virtual void writeQuads(QuadSink& out, float alpha) const = 0;

  std::uint64_t serial() const { return serial_; }
  // Sorts from now on as if created now (among equal keys, after everything made before): for an
  // object a pool hands out again.
  void takeNewSerial();

 protected:
  // Runs after the links were taken: widgets cache what they draw from (their rectangle, canvas).
  virtual void onLinksRefreshed() {}

 public:
  // The nearest SortingGroup and ClipRegion on the owner or above it, looked up when the drawable or a
  // group or region above it is enabled or disabled; after re-parenting a drawable, refresh it.
  const SortingGroup* sortingGroup() const;
  const ClipRegion* clipRegion() const;
  void refreshSortingGroup();
  // Every enabled drawable on `root` or below it looks its group and region up again (a group or
  // region there came or went).
  static void refreshSortingGroupsUnder(const GameObject* root);
  // Looks the links up again when a linked kind of component came or went since they were taken.
  void refreshLinksIfStale() {
    if (linkEpoch_ != linkEpoch()) refreshSortingGroup();
  }
  // The product of the alpha groups on the owner and above it (as AlphaGroup::effectiveAlpha), from
  // the groups found when the links were taken.
  float groupAlpha() const;

  // Every drawable currently enabled, in no particular order, and a count that rises whenever one
  // joins or leaves that list.
  static const std::vector<Drawable*>& enabledDrawables();
  static std::uint64_t enabledVersion();

 private:
  std::uint64_t serial_;
  Ref<SortingGroup> group_;
  Ref<ClipRegion> clip_;
  static constexpr std::size_t kMaxAlphaGroups = 3;
  std::array<const AlphaGroup*, kMaxAlphaGroups> alphaGroups_{};
  std::uint8_t alphaCount_ = 0;
  bool alphaOverflow_ = false;  // more groups than kept: walk the tree
  std::uint64_t linkEpoch_ = 0;
  std::size_t index_ = SIZE_MAX;  // position in the enabled list
};

}  // namespace engine
