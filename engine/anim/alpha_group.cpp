/*
 * Multiplies the alphas of the enabled groups from an object up to its root; a count of living
 * groups skips the walk while there are none.
 */
#include "engine/anim/alpha_group.h"

namespace engine {
namespace {
int liveGroups = 0;
}

AlphaGroup::AlphaGroup() { ++liveGroups; }
AlphaGroup::~AlphaGroup() { --liveGroups; }

float AlphaGroup::effectiveAlpha(const GameObject& o) {
  if (liveGroups == 0) return 1;
  float a = 1;
  for (const GameObject* p = &o; p; p = p->parent())
    for (const auto& c : p->components())
      if (const auto* g = dynamic_cast<const AlphaGroup*>(c.get()); g && g->enabled()) a *= g->alpha;
  return a;
}

}  // namespace engine
