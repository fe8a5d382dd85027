/*
 * Numbers sorting groups from 1 in order of creation, asks Drawable to refresh those under a group
 * when it is enabled or disabled, and finds the group an object belongs to for presses.
 */
#include "engine/render/sorting_group.h"

#include "engine/render/drawable.h"

namespace engine {
namespace {
std::uint64_t nextGroupSerial = 1;
}  // namespace

SortingGroup::SortingGroup() : serial_(nextGroupSerial++) {}

PointerLayer pointerLayerOf(const GameObject& o) {
  // Starts at the object itself, so the innermost enabled group wins.
  for (const GameObject* at = &o; at; at = at->parent())
    for (const auto& c : at->components())
      if (const auto* g = dynamic_cast<const SortingGroup*>(c.get()); g && !g->destroyPending() && g->isActiveAndEnabled())
        return {g->sortingOrder, g->serial()};
  return {};
}

void SortingGroup::onEnable() { Drawable::refreshSortingGroupsUnder(&gameObject()); }
void SortingGroup::onDisable() { Drawable::refreshSortingGroupsUnder(&gameObject()); }

}  // namespace engine
