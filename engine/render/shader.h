#pragma once
// A shader program's sources (GLSL ES 1.00), loaded by name from the content folder: "shaders/liquid"
// reads shaders/liquid.vert and shaders/liquid.frag. The backend compiles it when first drawn with.
//
// What every shader gets from the renderer:
//   attribute vec2 a_position;   world position of the vertex
//   attribute vec2 a_uv;         texture coordinate (0,0 = top-left of the texture)
//   attribute vec4 a_color;      the renderer's tint (sprite colour, particle colour, line colour)
//   attribute vec4 a_local;      xy: position across the sprite's rectangle, 0..1 from its bottom-left
//                                corner; zw: the vertex's world offset from the rectangle's centre
//                                divided by the rectangle's world height (so w is "height above the
//                                middle", level with the world whatever the owner's rotation)
//   uniform mat4 u_matrix;       world -> clip space of the camera
//   uniform sampler2D _MainTex;  the sprite's texture (white when the renderer has none)
//   uniform float _Time;         game time in seconds
// plus every float ("uniform float NAME") and colour ("uniform vec4 NAME") of its material, by name.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class Shader {
 public:
  struct Uniform {
    std::string type;  // "float", "vec4", "mat4", "sampler2D", ...
    std::string name;
  };

  Shader(std::string name, std::string vertexSource, std::string fragmentSource);
  // Reads NAME.vert and NAME.frag under `contentRoot`. Null (with the reason in `error`) when either
  // file is missing or empty.
  static std::shared_ptr<Shader> load(const std::filesystem::path& contentRoot, std::string_view name,
                                      std::string* error = nullptr);

  const std::string& name() const { return name_; }
  const std::string& vertexSource() const { return vertex_; }
  const std::string& fragmentSource() const { return fragment_; }
  // Uniforms declared by either stage, in order of first appearance.
  const std::vector<Uniform>& uniforms() const { return uniforms_; }
  bool declares(std::string_view uniform) const;

  // Backend bookkeeping: the compiled program, or the fact that compiling failed (drawn as nothing).
  mutable std::unique_ptr<GpuResource> gpu;
  mutable bool failed = false;

 private:
  void scanUniforms(const std::string& src);
  std::string name_, vertex_, fragment_;
  std::vector<Uniform> uniforms_;
};

}  // namespace engine
