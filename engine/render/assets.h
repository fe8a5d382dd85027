#pragma once
// Loaded content for drawing: textures by content path ("images/tube_classic.png"), sprites with their
// import settings, and shaders by name ("shaders/liquid"). Each is loaded once and shared.
//
// Import settings live in images/sprites.json under the content root, keyed by content path:
//   { "images/tube_classic.png": { "pixelsPerUnit": 200, "pivot": [0.5, 0.5] }, ... }
// An image without an entry is a whole-texture sprite at 100 pixels per unit, pivot in the centre.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace engine {

class Assets {
 public:
  explicit Assets(std::filesystem::path contentRoot = {});

  // The process's assets; the application points it at its content folder once at start-up.
  static Assets& shared();

  // Changes the content folder and forgets everything loaded from the old one.
  void setRoot(std::filesystem::path contentRoot);
  const std::filesystem::path& root() const { return root_; }

  // Null when the file cannot be read or decoded (said once per path in the error log).
  std::shared_ptr<Texture> texture(std::string_view path);
  // The image as a sprite with its import settings; an empty sprite when the image is unreadable.
  Sprite sprite(std::string_view path);
  // Null when the sources cannot be read (said once per name in the error log).
  std::shared_ptr<Shader> shader(std::string_view name);
  // A new material of its own with the named shader.
  std::shared_ptr<Material> newMaterial(std::string_view shaderName);

  void clear();

 private:
  struct Import {
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
  };
  void loadImports();

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders_;
  std::map<std::string, Import, std::less<>> imports_;
  bool importsLoaded_ = false;
};

}  // namespace engine
