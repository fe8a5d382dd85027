/*
 * Makes the enabled drawables under a region look up their clip region again.
 */
#include "engine/render/clip_region.h"

#include "engine/render/drawable.h"

namespace engine {

void ClipRegion::onEnable() { Drawable::refreshSortingGroupsUnder(&gameObject()); }
void ClipRegion::onDisable() { Drawable::refreshSortingGroupsUnder(&gameObject()); }

}  // namespace engine
