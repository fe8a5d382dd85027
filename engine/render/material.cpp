/*
 * Keeps a material's named floats and colours in two lists that are searched from front to back by
 * name. Setters overwrite a match in place and append otherwise, so a name stands at most once in
 * a list. Getters and the has-checks use the same search and fall back to a default when it finds
 * nothing.
 */
#include "engine/render/material.h"

namespace engine {
namespace {
template <class P, class A>
P* find(std::vector<P, A>& v, std::string_view name) {
  for (auto& p : v)
    if (p.name == name) return &p;
  return nullptr;
}
template <class P, class A>
const P* find(const std::vector<P, A>& v, std::string_view name) {
  for (const auto& p : v)
    if (p.name == name) return &p;
  return nullptr;
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::make(std::shared_ptr<Shader> shader) {
  return std::allocate_shared<Material>(PoolAllocator<Material>{}, std::move(shader));
}

std::shared_ptr<Material> Material::clone() const {
  // The copied entries bring their cached uniform location and its program along as a pair.
  auto m = make(shader_);
  m->floats_ = floats_;
  m->colors_ = colors_;
  m->blend = blend;
  return m;
}

void Material::setFloat(std::string_view name, float value) {
  if (auto* p = find(floats_, name)) {
    p->value = value;
    return;
  }
  // Growing the list may move its entries, so pointers into floats() do not outlive a new name.
  floats_.push_back({std::string(name), value});
}

float Material::getFloat(std::string_view name) const {
  const auto* p = find(floats_, name);
  return p ? p->value : 0.0f;
}

bool Material::hasFloat(std::string_view name) const { return find(floats_, name) != nullptr; }

void Material::setColor(std::string_view name, const Color& value) {
  if (auto* p = find(colors_, name)) {
    p->value = value;
    return;
  }
  colors_.push_back({std::string(name), value});
}

Color Material::getColor(std::string_view name) const {
  const auto* p = find(colors_, name);
  return p ? p->value : Color{};
}

bool Material::hasColor(std::string_view name) const { return find(colors_, name) != nullptr; }

}  // namespace engine
