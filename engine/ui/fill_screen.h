#pragma once
// Stretches its object past its canvas to the whole screen: for what runs edge to edge behind a canvas
// that keeps to the safe area or to a portrait column (a background, a modal's backdrop). The object's
// RectTransform is anchored to its parent's corners (stretched over it, pivot in the middle); each frame
// the screen, the safe area or the parent's rectangle changed, its size and position are set so that
// its rectangle is the screen's.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class FillScreen : public Component {
 public:
  void start() override { fit(); }
  void update() override { fit(); }

 private:
  void fit();
  Rect screen_{};
  Rect parent_{};
};

}  // namespace engine
