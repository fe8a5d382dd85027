#pragma once
// What a panel asks of its animation controller: named triggers ("Open", "Close"). A panel finds the
// controller among its own object's components when it first starts; a panel without one simply shows
// and hides.
#include <string_view>

namespace game {

class PanelAnimator {
 public:
  virtual ~PanelAnimator() = default;
  virtual void setTrigger(std::string_view name) = 0;
};

}  // namespace game
