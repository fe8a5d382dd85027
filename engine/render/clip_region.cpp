#include "engine/render/clip_region.h"

#include "engine/render/drawable.h"

namespace engine {
namespace {

bool isUnder(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

// Drawables below `root` look their region up again (this one came or went).
void refreshUnder(const GameObject* root) {
  for (Drawable* d : Drawable::enabledDrawables())
    if (isUnder(&d->gameObject(), root)) d->refreshSortingGroup();
}

}  // namespace

void ClipRegion::onEnable() { refreshUnder(&gameObject()); }
void ClipRegion::onDisable() { refreshUnder(&gameObject()); }

}  // namespace engine
