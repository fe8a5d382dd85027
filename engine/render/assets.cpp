#include "engine/render/assets.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

Assets::Assets(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}

Assets& Assets::shared() {
  static Assets assets;
  return assets;
}

void Assets::setRoot(std::filesystem::path contentRoot) {
  root_ = std::move(contentRoot);
  clear();
}

void Assets::clear() {
  textures_.clear();
  shaders_.clear();
  imports_.clear();
  importsLoaded_ = false;
}

std::shared_ptr<Texture> Assets::texture(std::string_view path) {
  if (auto it = textures_.find(path); it != textures_.end()) return it->second;
  ImageRgba img;
  std::string error;
  std::shared_ptr<Texture> tex;
  if (readPng((root_ / std::filesystem::path(std::string(path))).string(), img, &error))
    tex = std::make_shared<Texture>(std::move(img), std::string(path));
  else
    Log::error("image " + std::string(path) + " not loaded: " + error);
  textures_.emplace(std::string(path), tex);
  return tex;
}

void Assets::loadImports() {
  importsLoaded_ = true;
  std::ifstream in(root_ / "images" / "sprites.json");
  if (!in) return;
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (!doc.is_object()) {
    Log::error("images/sprites.json is not a JSON object; sprites use the default settings");
    return;
  }
  for (const auto& [key, v] : doc.items()) {
    if (!v.is_object()) continue;
    Import imp;
    if (auto p = v.find("pixelsPerUnit"); p != v.end() && p->is_number() && p->get<float>() > 0)
      imp.pixelsPerUnit = p->get<float>();
    if (auto p = v.find("pivot"); p != v.end() && p->is_array() && p->size() == 2 && (*p)[0].is_number() &&
                                  (*p)[1].is_number())
      imp.pivot = {(*p)[0].get<float>(), (*p)[1].get<float>()};
    imports_[key] = imp;
  }
}

Sprite Assets::sprite(std::string_view path) {
  if (!importsLoaded_) loadImports();
  Import imp;
  if (auto it = imports_.find(path); it != imports_.end()) imp = it->second;
  return Sprite::whole(texture(path), imp.pivot, imp.pixelsPerUnit);
}

std::shared_ptr<Shader> Assets::shader(std::string_view name) {
  if (auto it = shaders_.find(name); it != shaders_.end()) return it->second;
  std::string error;
  auto sh = Shader::load(root_, name, &error);
  if (!sh) Log::error("shader " + std::string(name) + " not loaded: " + error);
  shaders_.emplace(std::string(name), sh);
  return sh;
}

std::shared_ptr<Material> Assets::newMaterial(std::string_view shaderName) {
  return std::make_shared<Material>(shader(shaderName));
}

}  // namespace engine
