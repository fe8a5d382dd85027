#pragma once
// An opacity for a whole object tree: everything drawn on the object and below it has its alpha
// multiplied by `alpha` (nested groups multiply). Animators fade objects through it.
#include "engine/core/object.h"

namespace engine {

class AlphaGroup : public Component {
 public:
  AlphaGroup();
  ~AlphaGroup() override;
  float alpha = 1;

  // The product of the enabled groups on `o` and its ancestors (1 when there are none). Cheap when no
  // group exists anywhere.
  static float effectiveAlpha(const GameObject& o);

  // Drawables keep the groups above them; a group that comes or goes tells them to look again.
  void awake() override { bumpLinkEpoch(); }
  void onDestroy() override { bumpLinkEpoch(); }
};

}  // namespace engine
