#pragma once
// A material: a shader plus named float and colour parameters, bound to the shader's uniforms of the
// same names each time something is drawn with it. A parameter the shader does not declare is kept
// (and can be read back) but has no effect. Setting an existing parameter never allocates.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/color.h"
#include "engine/render/shader.h"

namespace engine {

enum class BlendMode { Alpha, Additive };

class Material {
 public:
  struct FloatParam {
    std::string name;
    float value = 0;
    mutable int location = -2;  // backend cache: uniform location in `locationProgram`
    mutable const void* locationProgram = nullptr;
  };
  struct ColorParam {
    std::string name;
    Color value{};
    mutable int location = -2;
    mutable const void* locationProgram = nullptr;
  };

  explicit Material(std::shared_ptr<Shader> shader = nullptr);

  // A new material in the block pool (a board built again takes no heap for its materials).

  static std::shared_ptr<Material> make(std::shared_ptr<Shader> shader = nullptr);
  // A copy with the same shader and parameters (a renderer's own instance of a shared material).
  std::shared_ptr<Material> clone() const;

  const std::shared_ptr<Shader>& shader() const { return shader_; }
  void setShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

  void setFloat(std::string_view name, float value);
  // 0 when never set.
  float getFloat(std::string_view name) const;
  bool hasFloat(std::string_view name) const;
  void setColor(std::string_view name, const Color& value);
  // Transparent black when never set.
  Color getColor(std::string_view name) const;
  bool hasColor(std::string_view name) const;

  // How its pixels combine with what is already drawn.
  BlendMode blend = BlendMode::Alpha;

  // In the block pool: the materials of a board built again take no heap.
  using FloatList = std::vector<FloatParam, PoolAllocator<FloatParam>>;
  using ColorList = std::vector<ColorParam, PoolAllocator<ColorParam>>;
  const FloatList& floats() const { return floats_; }
  const ColorList& colors() const { return colors_; }

 private:
  std::shared_ptr<Shader> shader_;
  FloatList floats_;
  ColorList colors_;
};

}  // namespace engine
