#pragma once
// The speed-up booster: every tube on the board tilts in half the time and travels at twice the speed,
// and new pour streams run twice as fast, for whole levels. Started while the best level is B, it runs
// through the levels played at best levels B and B + 1 and ends in the first frame after the best
// level passes B + 1. The record keeps it (`isSpeedingUp`, `maxAvailableLevelSpeedingUp`, saved at
// once), so it resumes at the next level start after a reload or a relaunch with the end it was given.
//
// Starting also closes the panel on this object (when it is open) and disables `speedUpButton`; the
// button takes presses again when the speed-up ends. Tubes added while it runs keep the normal speed,
// and only the tubes it sped up are slowed again when it ends.
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/board/board_events.h"

namespace game {

class GameController;
class TubeController;

class SpeedUpController : public engine::Component, public BoardEvents {
 public:
  static constexpr float kRotateFactor = 0.5f;
  static constexpr float kMoveFactor = 2.0f;

  bool isActive = false;
  engine::Button* speedUpButton = nullptr;  // configured
  // Configured, optional: shown while the speed-up is applied (a glow around the disabled button).
  engine::GameObject* runningMark = nullptr;

  // At level start, once the tubes are placed: resumes a running speed-up.
  void startUp();
  // The board's tubes are placed: startUp.
  void onBoardChanged(BoardChange change) override {
    if (change == BoardChange::Placed) startUp();
  }
  // Starts the speed-up; does nothing while it is already applied to this board.
  void startSpeedUp();
  // Gives the tubes it sped up their normal speed again.
  void stopSpeedUp();

  void start() override;
  void update() override;

 private:
  GameController* controller();

  engine::Ref<GameController> gc;
  std::vector<engine::Ref<TubeController>> spedUp_;
};

}  // namespace game
