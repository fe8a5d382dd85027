/*
 * Numbers groups as they are constructed and refreshes the sorting groups under the object on
 * enable and disable.
 */
#include "engine/render/sorting_group.h"

#include "engine/render/drawable.h"

namespace engine {
namespace {
// Starts at 1 because the renderer's items use 0 for no group.
std::uint64_t nextGroupSerial = 1;
}  // namespace

SortingGroup::SortingGroup() : serial_(nextGroupSerial++) {}

void SortingGroup::onEnable() { Drawable::refreshSortingGroupsUnder(&gameObject()); }
void SortingGroup::onDisable() { Drawable::refreshSortingGroupsUnder(&gameObject()); }

}  // namespace engine
