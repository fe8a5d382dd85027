#include "engine/render/sorting_group.h"

#include "engine/render/drawable.h"

namespace engine {
namespace {
std::uint64_t nextGroupSerial = 1;

bool isUnder(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Drawables below `root` look their group up again (this one came or went).
void refreshUnder(const GameObject* root) {
  for (Drawable* d : Drawable::enabledDrawables())
    if (isUnder(&d->gameObject(), root)) d->refreshSortingGroup();
}
}  // namespace

SortingGroup::SortingGroup() : serial_(nextGroupSerial++) {}

void SortingGroup::onEnable() { refreshUnder(&gameObject()); }
void SortingGroup::onDisable() { refreshUnder(&gameObject()); }

}  // namespace engine
