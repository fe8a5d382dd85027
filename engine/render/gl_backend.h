#pragma once
// Draws frames with OpenGL ES 2.0 (the WebGL 1 subset: no desktop-only calls). Create it while the
// context it draws with is current; it draws into whatever framebuffer is bound (the window's, or an
// offscreen one). Shaders are compiled the first time something is drawn with them; one that fails to
// compile is said once in the error log and what uses it is not drawn.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/render_backend.h"

namespace engine {

class GlBackend final : public RenderBackend {
 public:
  GlBackend();
  ~GlBackend() override;
  GlBackend(const GlBackend&) = delete;
  GlBackend& operator=(const GlBackend&) = delete;

  bool isNull() const override { return false; }
  void submit(const FrameData& frame) override;
  bool readPixels(ImageRgba& out) override;
  void prepare(const Texture& t) override { bindTexture(&t); }
  // Compiles and links at once. Nothing is drawn with it: a driver that compiles its code for the
  // state and values of a draw (Mesa's llvmpipe does, uniform values among them) would compile for a
  // warm-up draw's state, which the frames' draws do not share.
  void warm(std::shared_ptr<const Shader> s) override { programFor(s.get()); }
  bool needsUpload(const Texture& t) const override;
  bool needsLink(const Shader& s) const override;
  // The context this backend drew with is gone (a browser may lose it): its GL objects are forgotten
  // without being deleted. Draw on with a new backend once the context is back; textures and shaders
  // are then made again from the pixels and sources the assets keep.
  void contextLost();

 private:
  struct Program;
  const Program* programFor(const Material* m);
  const Program* programFor(const Shader* sh);
  void bindTexture(const Texture* t);

  std::uint32_t vbo_ = 0, ibo_ = 0;
  std::size_t vboBytes_ = 0;
  int fbWidth_ = 0, fbHeight_ = 0;
  int generation_ = 0;
  std::vector<std::uint8_t> scratch_;
};

}  // namespace engine
