#pragma once
// The pour stream: emitters coloured like the liquid, further emitters that keep their own colour, and
// a line drawn as the falling liquid. One instance per pour, removed a second after it stops.
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"

namespace game {

class GameController;

class PourParticle : public engine::Component {
 public:
  bool isPlaying = false;
  GameController* gc = nullptr;
  engine::Color lineColor{1, 1, 1, 1};
  bool lineVisible = false;
  int sortingOrder = 0;

  void startUp(const engine::Color& color);
  void play();
  void stop();
  void setSortingOrder(int order) { sortingOrder = order; }
};

}  // namespace game
