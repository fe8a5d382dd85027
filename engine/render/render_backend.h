#pragma once
// What the renderer hands its backend each frame: one vertex array of quads (four vertices each, in
// the order bottom-left, bottom-right, top-right, top-left) and the commands that draw runs of them.
// The GL backend draws it; the null backend (headless runs, tests) takes it and draws nothing, so the
// same components and materials do the same work either way.
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/render/image_io.h"

namespace engine {

class Material;
class Shader;
class Texture;

// Plain data with no defaults of its own: every writer fills all of a vertex.
struct Vertex {
  float x, y;           // world
  float u, v;           // texture, (0,0) top left
  std::uint8_t r, g, b, a;
  float lx, ly, hx, hy;  // see a_local in shader.h
};

// An allocator whose new elements are left unset when a list grows (resize), for lists whose writer
// fills each element right after making room for it: no clearing pass before the real writes.
template <class T>
struct UnsetOnGrowth : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetOnGrowth<U>;
  };
  UnsetOnGrowth() = default;
  template <class U>
  UnsetOnGrowth(const UnsetOnGrowth<U>&) noexcept {}
  // Short lists (a label's letters) come from the block pool; a frame's long one from the heap.
  T* allocate(std::size_t n) { return static_cast<T*>(poolAllocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { poolFree(p, n * sizeof(T)); }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using VertexList = std::vector<Vertex, UnsetOnGrowth<Vertex>>;

enum class StencilMode : std::uint8_t {
  None,     // no stencil test
  Write,    // write `stencilRef` where the mask's alpha is above its cutoff; no colour
  Inside,   // draw only where the stencil holds `stencilRef`
  Outside,  // draw only where it does not
};

struct DrawCommand {
  const Material* material = nullptr;
  const Texture* texture = nullptr;
  std::uint32_t firstQuad = 0;
  std::uint32_t quadCount = 0;
  StencilMode stencil = StencilMode::None;
  std::uint8_t stencilRef = 0;
  bool clearStencil = false;  // clear the stencil buffer to 0 before this command
};

struct FrameData {
  Vec2 framebuffer{};        // pixels
  Rect viewport{};           // pixels, origin top left: the part of the framebuffer drawn (all of it)
  Color clearColor{};        // the whole framebuffer is cleared to it
  float matrix[16] = {};     // world -> clip, column major
  float time = 0;            // game seconds (the _Time uniform)
  bool hasCamera = false;    // false: cleared only
  VertexList vertices;
  std::vector<DrawCommand> commands;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual bool isNull() const = 0;
  virtual void submit(const FrameData& frame) = 0;
  // The framebuffer's pixels after the last submit (top row first). False when nothing is drawn.
  virtual bool readPixels(ImageRgba& out) = 0;
  // Sends a texture to the GPU ahead of its first draw (nothing to do for a backend without one).
  virtual void prepare(const Texture&) {}
  // Compiles and links a shader's program ahead of its first draw.
  virtual void warm(std::shared_ptr<const Shader>) {}
  // Whether a draw with it now would first have to send it to the GPU, or compile and link it (never
  // for a backend without a GPU).
  virtual bool needsUpload(const Texture&) const { return false; }
  virtual bool needsLink(const Shader&) const { return false; }
};

class NullBackend final : public RenderBackend {
 public:
  bool isNull() const override { return true; }
  void submit(const FrameData&) override { ++frames_; }
  bool readPixels(ImageRgba&) override { return false; }
  long frames() const { return frames_; }

 private:
  long frames_ = 0;
};

}  // namespace engine
