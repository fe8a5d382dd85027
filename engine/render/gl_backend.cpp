/*
 * Turns a frame into OpenGL ES 2.0 calls: submit uploads the frame's vertices into one buffer,
 * then walks the draw commands in order and changes program, uniforms, stencil, texture and
 * attribute pointers only where the state set so far does not fit. Textures and programs are made
 * on first use and owned by the Texture or Shader they belong to, so they may outlive the backend.
 * Each carries the generation of the backend that made it, and the file-wide liveGeneration
 * decides whether it may still be used or deleted.
 */
#include "engine/render/gl_backend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

// GPU objects made by a backend are released only while that backend (and so its context) lives.
int liveGeneration = 0;
// Starts at 1 because a liveGeneration of 0 means that no backend lives.
int nextGeneration = 1;

// The same slots hold in all programs (programFor binds the names to them), so the pointers stay
// valid when a draw switches program.
enum Attrib : GLuint { kPosition = 0, kUv = 1, kColor = 2, kLocal = 3 };

// The index buffer numbers the quads of as many vertices as 16-bit indices reach. The attribute
// pointers point at the quad where such a window starts and stay there for every command inside it;
// a frame of fewer quads sets them once.
constexpr std::uint32_t kIndexedQuads = 65536 / 4;
// 65536 / 4 = 16384 quads. A command is one glDrawElements call and cannot move the window
// halfway.
static_assert(Renderer::kMaxQuadsPerCommand <= kIndexedQuads, "a command must fit in one window");

// Index 0 then means the first vertex of `firstQuad`: the offset goes into the pointers because ES
// 2.0 draws take no base vertex. The vertex buffer must be bound to GL_ARRAY_BUFFER, since each
// pointer records that binding. Colour bytes are normalised, so 255 reaches the shader as 1.0.
void pointAttributesAt(std::uint32_t firstQuad) {
  const auto base = static_cast<std::uintptr_t>(firstQuad) * 4 * sizeof(Vertex);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
  glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
  glVertexAttribPointer(kLocal, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + offsetof(Vertex, lx)));
}

// The GL texture behind Texture::gpu. After a lost context its id may name another texture in the
// new one, so the destructor deletes only within its own generation.
struct GlTexture final : GpuResource {
  GLuint id = 0;
  int generation = 0;
  ~GlTexture() override {
    if (id && generation == liveGeneration) glDeleteTextures(1, &id);
  }
};

// Gives a shader the caller must delete, or 0 with the driver's message in `log` (cut at 2047
// characters) and nothing left to release.
GLuint compile(GLenum type, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {};
    glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
    log = buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

struct GlBackend::Program final : GpuResource {
  GLuint id = 0;
  int generation = 0;
  // -1 is GL's answer for a uniform the program does not have, and setting location -1 does
  // nothing.
  GLint matrix = -1, mainTex = -1, time = -1;
  // The uniforms a material may set (all but the matrix, the texture and the time). A uniform keeps
  // its value in the program from one draw to the next, so each is put back to zero before a material
  // sets its own: a parameter one material never set must not show another material's value.
  struct Param {
    GLint location;
    // One of the four float types programFor lets through; it picks the call that resets the
    // uniform.
    GLenum type;
  };
  std::vector<Param> params;
  ~Program() override {
    if (id && generation == liveGeneration) glDeleteProgram(id);
  }
};

// Fills the index buffer once for good: two triangles a quad, so quad 1 gives 4, 5, 6, 4, 6, 7.
// The last quad, 16383, ends at index 65535, the highest a GLushort holds. The vertex buffer gets
// its storage in submit.
GlBackend::GlBackend() {
  // From here on, what an earlier backend made counts as absent: it is made again when needed, and
  // its destructors leave GL alone.
  generation_ = liveGeneration = nextGeneration++;
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  std::vector<GLushort> idx(static_cast<std::size_t>(kIndexedQuads) * 6);
  for (std::uint32_t q = 0; q < kIndexedQuads; ++q) {
    const auto b = static_cast<GLushort>(q * 4);
    const GLushort quad[6] = {b, static_cast<GLushort>(b + 1), static_cast<GLushort>(b + 2),
                              b, static_cast<GLushort>(b + 2), static_cast<GLushort>(b + 3)};
    std::copy(quad, quad + 6, idx.begin() + static_cast<std::ptrdiff_t>(q) * 6);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLushort)), idx.data(),
               GL_STATIC_DRAW);
}

GlBackend::~GlBackend() {
  if (generation_ != liveGeneration) return;  // lost with its context, or a newer backend took over
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  liveGeneration = 0;  // whatever is left is released with the context
}

void GlBackend::contextLost() {
  // Nothing made in the lost context may be deleted through the new one.
  if (generation_ == liveGeneration) liveGeneration = 0;
  // No live generation is negative, so the destructor returns early even when a newer backend has
  // taken over.
  generation_ = -1;
}

// Without a material there is no shader and so no program, and submit skips the command.
const GlBackend::Program* GlBackend::programFor(const Material* m) {
  return programFor(m ? m->shader().get() : nullptr);
}

// Returns the shader's program, building it when there is none of the live generation. A failure
// is kept on the shader itself, so it is logged once and not tried again, by a later backend
// either.
const GlBackend::Program* GlBackend::programFor(const Shader* sh) {
  if (!sh || sh->failed) return nullptr;
  if (auto* p = dynamic_cast<const Program*>(sh->gpu.get()); p && p->generation == liveGeneration) return p;
  std::string log;
  // The fragment shader is compiled only after the vertex shader succeeded, so `log` holds the
  // first failure.
  const GLuint vs = compile(GL_VERTEX_SHADER, sh->vertexSource(), log);
  const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, sh->fragmentSource(), log) : 0;
  GLuint prog = 0;
  if (vs && fs) {
    prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    // Attribute locations take effect at linking, so they must be bound before glLinkProgram.
    glBindAttribLocation(prog, kPosition, "a_position");
    glBindAttribLocation(prog, kUv, "a_uv");
    glBindAttribLocation(prog, kColor, "a_color");
    glBindAttribLocation(prog, kLocal, "a_local");
    glLinkProgram(prog);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[2048] = {};
      glGetProgramInfoLog(prog, sizeof buf, nullptr, buf);
      log = buf;
      glDeleteProgram(prog);
      prog = 0;
    }
  }
  // Shaders attached to a linked program live on until the program goes; this only gives up our
  // hold on them.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!prog) {
    sh->failed = true;
    Log::error("shader " + sh->name() + " does not compile: " + log);
    return nullptr;
  }
  auto p = std::make_unique<Program>();
  p->id = prog;
  p->generation = liveGeneration;
  p->matrix = glGetUniformLocation(prog, "u_matrix");
  p->mainTex = glGetUniformLocation(prog, "_MainTex");
  p->time = glGetUniformLocation(prog, "_Time");
  // Every draw samples texture unit 0: said once, the program keeps it.
  if (p->mainTex >= 0) {
    // This changes the current program in the middle of a frame. submit then finds a program other
    // than its `bound` and calls glUseProgram itself.
    glUseProgram(prog);
    glUniform1i(p->mainTex, 0);
  }
  GLint count = 0;
  glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
  for (GLint u = 0; u < count; ++u) {
    char name[128] = {};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(prog, static_cast<GLuint>(u), sizeof name, nullptr, &size, &type, name);
    const GLint loc = glGetUniformLocation(prog, name);
    // Built-in uniforms report location -1. The three the backend sets itself are left out so that
    // the reset in submit cannot zero them.
    if (loc < 0 || loc == p->matrix || loc == p->mainTex || loc == p->time) continue;
    if (type == GL_FLOAT || type == GL_FLOAT_VEC2 || type == GL_FLOAT_VEC3 || type == GL_FLOAT_VEC4)
      p->params.push_back({loc, type});
  }
  const Program* raw = p.get();
  // The shader owns the program now; `raw` is valid until its `gpu` is replaced or the shader
  // goes.
  sh->gpu = std::move(p);
  return raw;
}

// Asks what bindTexture checks before it creates or uploads, so the two must change together. A
// texture uploaded at version 3 and now at version 4 needs an upload.
bool GlBackend::needsUpload(const Texture& t) const {
  const auto* gt = dynamic_cast<const GlTexture*>(t.gpu.get());
  return !gt || gt->generation != liveGeneration || t.gpuVersion != t.version();
}

// A shader that failed needs no link: programFor would not try it again.
bool GlBackend::needsLink(const Shader& sh) const {
  if (sh.failed) return false;
  const auto* p = dynamic_cast<const Program*>(sh.gpu.get());
  return !p || p->generation != liveGeneration;
}

// Leaves `t`, which must not be null, bound to the active texture unit, creating the GL texture
// and sending the pixels when they are missing or out of date.
void GlBackend::bindTexture(const Texture* t) {
  auto* gt = dynamic_cast<GlTexture*>(t->gpu.get());
  if (!gt || gt->generation != liveGeneration) {
    auto fresh = std::make_unique<GlTexture>();
    glGenTextures(1, &fresh->id);
    fresh->generation = liveGeneration;
    gt = fresh.get();
    t->gpu = std::move(fresh);
    // Forces the upload below, which relies on version() not being 0.
    t->gpuVersion = 0;
  }
  glBindTexture(GL_TEXTURE_2D, gt->id);
  if (t->gpuVersion != t->version()) {
    // The filter is read only along with an upload. There are no mipmaps, so the minifying filter
    // must be one that needs none, and ES 2.0 samples textures whose sides are not powers of two
    // only when they clamp.
    const GLint filter = t->filter == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixelsForUpload().data());
    t->gpuVersion = t->version();
    t->uploaded();  // the GPU holds them now: pixels that can be decoded again go
  }
}

void GlBackend::submit(const FrameData& f) {
  // Kept for readPixels, which reads back an area of this size.
  fbWidth_ = static_cast<int>(f.framebuffer.x);
  fbHeight_ = static_cast<int>(f.framebuffer.y);
  // glClear obeys the scissor and the colour and stencil masks, so these are reset before it.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
  glViewport(0, 0, fbWidth_, fbHeight_);
  glClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1.0f);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (!f.hasCamera || f.commands.empty()) return;

  // Viewport y counts from the top, GL's from the bottom; sizes are rounded to whole pixels. With
  // a framebuffer 1280 high, y 100 and height 1000 give vy = 1280 - 100 - 1000 = 180.
  const int vx = static_cast<int>(f.viewport.x + 0.5f), vw = static_cast<int>(f.viewport.width + 0.5f);
  const int vh = static_cast<int>(f.viewport.height + 0.5f);
  const int vy = fbHeight_ - static_cast<int>(f.viewport.y + 0.5f) - vh;
  glViewport(vx, vy, vw, vh);

  const std::size_t bytes = f.vertices.size() * sizeof(Vertex);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // The buffer at least doubles when it grows and never shrinks: 1000 bytes asked to hold 1200
  // become 2000. Its old contents are dropped, which is fine as the whole frame is written next.
  if (bytes > vboBytes_) {
    vboBytes_ = std::max(bytes, vboBytes_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_DYNAMIC_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.vertices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  for (GLuint a : {kPosition, kUv, kColor, kLocal}) glEnableVertexAttribArray(a);
  glEnable(GL_BLEND);
  glActiveTexture(GL_TEXTURE0);

  // What GL is set to, tracked for this call only, so nothing is assumed about state left by other
  // calls such as prepare. The blend function and stencil test are set here to match the starting
  // values.
  const Program* bound = nullptr;
  const Material* lastMaterial = nullptr;
  const Texture* lastTexture = nullptr;  // bound to unit 0 by this frame's draws
  BlendMode blend = BlendMode::Alpha;
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  StencilMode stencil = StencilMode::None;
  int stencilRef = -1;
  bool pointed = false;     // the attribute pointers are set for this frame's vertices,
  std::uint32_t window = 0;  // at this quad
  glDisable(GL_STENCIL_TEST);

  for (const DrawCommand& c : f.commands) {
    // Comes before the program check, so a command that cannot be drawn still clears. The mask
    // must be opened first, as Inside and Outside close it and glClear obeys it. Leaving it open
    // does no harm to a following Inside command, whose stencil operations all keep the value.
    if (c.clearStencil) {
      glStencilMask(0xFF);
      glClear(GL_STENCIL_BUFFER_BIT);
    }
    const Program* p = programFor(c.material);
    if (!p) continue;
    if (p != bound) {
      glUseProgram(p->id);
      bound = p;
      // Uniforms belong to the program, so after a switch the material's values, the matrix and
      // the time must be sent again.
      lastMaterial = nullptr;
    }
    if (c.material != lastMaterial) {
      lastMaterial = c.material;
      glUniformMatrix4fv(p->matrix, 1, GL_FALSE, f.matrix);
      if (p->time >= 0) glUniform1f(p->time, f.time);
      if (c.material) {
        // Locations are cached on the parameter together with the program they came from, -1
        // included, so a name the shader lacks is looked up once per program. This must run before
        // setsIt, which compares locations.
        for (const auto& fp : c.material->floats())
          if (fp.locationProgram != p) {
            fp.location = glGetUniformLocation(p->id, fp.name.c_str());
            fp.locationProgram = p;
          }
        for (const auto& cp : c.material->colors())
          if (cp.locationProgram != p) {
            cp.location = glGetUniformLocation(p->id, cp.name.c_str());
            cp.locationProgram = p;
          }
      }
      // A parameter this material does not set (as the type the program has) is put back to zero;
      // those it sets are set once.
      const auto setsIt = [&](const Program::Param& u) {
        if (!c.material) return false;
        // The type must match too: a float parameter named like a vec4 uniform does not count, the
        // uniform is zeroed, and GL rejects the mismatched glUniform1f that follows. Materials set
        // no vec2 or vec3, so those end at zero.
        if (u.type == GL_FLOAT)
          for (const auto& fp : c.material->floats())
            if (fp.location == u.location) return true;
        if (u.type == GL_FLOAT_VEC4)
          for (const auto& cp : c.material->colors())
            if (cp.location == u.location) return true;
        return false;
      };
      for (const Program::Param& u : p->params) {
        if (setsIt(u)) continue;
        switch (u.type) {
          case GL_FLOAT: glUniform1f(u.location, 0); break;
          case GL_FLOAT_VEC2: glUniform2f(u.location, 0, 0); break;
          case GL_FLOAT_VEC3: glUniform3f(u.location, 0, 0, 0); break;
          default: glUniform4f(u.location, 0, 0, 0, 0); break;
        }
      }
      if (c.material) {
        for (const auto& fp : c.material->floats())
          if (fp.location >= 0) glUniform1f(fp.location, fp.value);
        for (const auto& cp : c.material->colors())
          if (cp.location >= 0) glUniform4f(cp.location, cp.value.r, cp.value.g, cp.value.b, cp.value.a);
        // Blending depends on the material alone, so it is checked only when that changes. Source
        // 0.5 at alpha 0.5 over 0.2 gives 0.25 + 0.2 = 0.45 when additive, and 0.25 + 0.1 = 0.35
        // otherwise. Additive drawing leaves the framebuffer's alpha as it was.
        const BlendMode want = c.material->blend;
        if (want != blend) {
          blend = want;
          if (blend == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
          else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
      }
    }
    if (c.stencil != stencil || c.stencilRef != stencilRef) {
      stencil = c.stencil;
      stencilRef = c.stencilRef;
      switch (stencil) {
        case StencilMode::None:
          glDisable(GL_STENCIL_TEST);
          glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
          break;
        case StencilMode::Write:
          // Stamps the reference value wherever the mask's shader keeps a fragment; with colour
          // writes off the mask itself stays invisible.
          glEnable(GL_STENCIL_TEST);
          glStencilMask(0xFF);
          glStencilFunc(GL_ALWAYS, c.stencilRef, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
          glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
          break;
        case StencilMode::Inside:
        case StencilMode::Outside:
          glEnable(GL_STENCIL_TEST);
          glStencilMask(0x00);
          // With reference 1, Inside draws where a mask stamped 1 and Outside everywhere else.
          glStencilFunc(stencil == StencilMode::Inside ? GL_EQUAL : GL_NOTEQUAL, c.stencilRef, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
          glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
          break;
      }
    }
    // The version is compared as well, because the texture already bound may have new pixels.
    if (c.texture != lastTexture || c.texture->gpuVersion != c.texture->version()) {
      bindTexture(c.texture);
      lastTexture = c.texture;
    }
    // A command before the window or past its end starts a new one. With the window at 0, quads
    // 16000 to 16499 pass 16384, so it moves to 16000; a command at quad 16500 then starts 500
    // quads in, at index byte 500 * 6 * 2 = 6000.
    if (!pointed || c.firstQuad < window || c.firstQuad + c.quadCount > window + kIndexedQuads) {
      window = c.firstQuad;
      pointed = true;
      pointAttributesAt(window);
    }
    const auto indexOffset = static_cast<std::uintptr_t>(c.firstQuad - window) * 6 * sizeof(GLushort);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.quadCount * 6), GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(indexOffset));
  }
  // Lifts the stencil test and masks the last command may have left; blending, program, buffers
  // and attribute arrays stay set.
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
}

// Reads the bound framebuffer at the size of the last submit, and gives false when there was none.
// `out` is written only on success.
bool GlBackend::readPixels(ImageRgba& out) {
  if (fbWidth_ <= 0 || fbHeight_ <= 0) return false;
  const std::size_t row = static_cast<std::size_t>(fbWidth_) * 4;
  scratch_.resize(row * static_cast<std::size_t>(fbHeight_));
  // Drops errors left by earlier calls, so the check after glReadPixels speaks for that call
  // alone.
  while (glGetError() != GL_NO_ERROR) {
  }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, fbWidth_, fbHeight_, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
  if (glGetError() != GL_NO_ERROR) return false;
  out.width = fbWidth_;
  out.height = fbHeight_;
  out.pixels.resize(scratch_.size());
  // With a height of 3, output row 0 comes from GL row 2.
  for (int y = 0; y < fbHeight_; ++y)  // GL rows run bottom up
    std::copy_n(&scratch_[static_cast<std::size_t>(fbHeight_ - 1 - y) * row], row, &out.pixels[static_cast<std::size_t>(y) * row]);
  return true;
}

}  // namespace engine
