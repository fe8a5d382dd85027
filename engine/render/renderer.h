#pragma once
// The renderer: a frame system that draws every enabled drawable of its world each frame, with the
// main camera's projection, over the whole framebuffer (the camera's reference rectangle fitted and
// centred in it, the world shown beyond it on the longer sides), after clearing it to the camera's
// background colour.
//
// Per frame it sorts the drawables (see drawable.h), writes their quads into one vertex array and
// groups consecutive quads with the same texture, material and mask state into one command; masks are
// written into the stencil buffer just before the first drawable that needs them. The backend then
// draws the frame (GL) or takes it and draws nothing (null backend, for headless runs and tests). The
// frame reuses its buffers: in steady state it allocates nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/drawable.h"
#include "engine/render/material.h"
#include "engine/render/render_backend.h"
#include "engine/render/texture.h"

namespace engine {

class Renderer : public FrameSystem {
 public:
  // Draws through `backend` (none: a null backend). The GL backend's default materials use the
  // shaders "shaders/sprite" (sprites, lines, particles) and "shaders/mask" (masks) from `assets`.
  explicit Renderer(std::unique_ptr<RenderBackend> backend = nullptr, Assets* assets = nullptr);
  ~Renderer() override;

  void draw(World& world) override;

  // While this says so, frames are not drawn and the screen keeps the last one drawn (a scene that is
  // still being put together is never shown half-built).
  std::function<bool()> holdFrame;
  // Whether the last frame was drawn (and so should be shown), and how many have been since creation.
  bool drewLastFrame() const { return drewLast_; }
  std::uint64_t framesDrawn() const { return framesDrawn_; }
  // When set, a frame that would draw exactly what the last drawn one did (the same quads, commands,
  // parameters, texture versions and screen, and no shader that moves with time) is built but not
  // sent to the backend: drewLastFrame() says false and the screen keeps showing the last one. For a
  // screen that keeps its picture until drawn again (a browser canvas); off by default.
  bool skipUnchangedFrames = false;
  std::uint64_t framesSkipped() const { return framesSkipped_; }
  // When above zero, a frame whose draws need textures sent to the GPU or programs compiled first makes
  // them one after another while fewer than this many milliseconds have passed (at least one a frame),
  // and is drawn only once everything it draws is made within the budget: until then drewLastFrame()
  // says false and the screen keeps the last frame drawn (the world steps on). For a page with one
  // thread, where a long frame keeps input and painting waiting: a level's first frame then takes a few
  // short page tasks instead of one long one. 0 (the default): a frame makes all it needs itself.
  double preparationBudgetMs = 0;
  std::uint64_t framesHeldForPreparation() const { return framesHeldForPreparation_; }

  bool isNull() const { return backend_->isNull(); }
  RenderBackend& backend() { return *backend_; }

  // What the last frame was made of (the same on both backends).
  const FrameData& lastFrame() const { return frame_; }
  // The drawables drawn in the last frame, in drawing order (masks where they were written).
  const std::vector<const Drawable*>& drawOrder() const { return drawOrder_; }
  struct Stats {
    int drawables = 0;   // enabled drawables of the world
    int drawCalls = 0;   // commands, mask writes included
    int quads = 0;
    int maskWrites = 0;  // times a set of masks was written to the stencil buffer
  };
  const Stats& stats() const { return stats_; }

  // The last frame's pixels (top row first); false on the null backend.
  bool readPixels(ImageRgba& out) { return backend_->readPixels(out); }
  bool saveScreenshot(const std::string& pngPath, std::string* error = nullptr);

  const std::shared_ptr<Material>& spriteMaterial() const { return spriteMaterial_; }
  const std::shared_ptr<Material>& maskMaterial() const { return maskMaterial_; }
  const std::shared_ptr<Texture>& whiteTexture() const { return white_; }

  static constexpr std::uint32_t kMaxQuadsPerCommand = 16000;
  // What the frame's buffers hold from the start (they grow past it should a frame need more).
  static constexpr std::size_t kQuadsReserved = 4096, kItemsReserved = 1024, kMasksReserved = 128;

 private:
  struct Item {
    std::uint32_t primary;    // the group's order, or the drawable's own (sign-flipped for sorting)
    std::uint64_t group;      // group serial, 0 for none
    std::uint32_t local;      // the drawable's own order inside its group
    std::uint64_t serial;
    Drawable* drawable;
  };
  struct MaskEntry {
    std::uint64_t scope;
    Drawable* mask;
  };

  void buildProjection(World& world);
  // Brings items_ and masks_ up to date for this frame: the kept list when it still holds, sorted
  // again only if an order changed, or a new list.
  void takeDrawList(World& world);
  bool keptListHolds(const World& world);
  void writeMasks(std::uint64_t bits, std::size_t first, std::size_t count, std::uint8_t ref);
  void append(const Drawable& d, const Material* m, const Texture* t, StencilMode mode, std::uint8_t ref);
  // What the picture of frame_ depends on beyond its vertices: commands, material parameters, texture
  // versions, the screen and projection. Nullopt when a shader in use reads the time (never the same).
  std::optional<std::uint64_t> frameSignature() const;
  bool sameAsShown(std::uint64_t signature) const;
  // Makes what the frame's commands need on the GPU within preparationBudgetMs; true when the frame
  // may be drawn now.
  bool prepareWithinBudget();

  std::unique_ptr<RenderBackend> backend_;
  Assets* assets_;
  std::shared_ptr<Material> spriteMaterial_;
  std::shared_ptr<Material> maskMaterial_;
  std::shared_ptr<Texture> white_;

  FrameData frame_;
  std::vector<Item> items_;
  std::vector<MaskEntry> masks_;
  // What the kept list was taken from: the world, the enabled list's version, and how many enabled
  // drawables it left out (of another world, or going this frame).
  const World* listWorld_ = nullptr;
  std::uint64_t listVersion_ = 0;
  std::size_t listSkipped_ = 0;
  std::vector<const Drawable*> drawOrder_;
  Stats stats_;
  bool drewLast_ = false;
  std::uint64_t framesDrawn_ = 0;
  std::uint64_t framesSkipped_ = 0;
  std::uint64_t framesHeldForPreparation_ = 0;
  // The last frame sent to the backend, for skipUnchangedFrames (capacity kept: no allocation per frame).
  VertexList shownVertices_;
  std::uint64_t shownSignature_ = 0;
  bool shownValid_ = false;
  bool clearStencilNext_ = false;
};

}  // namespace engine
