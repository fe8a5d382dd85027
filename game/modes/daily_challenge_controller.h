#pragma once
// The timed daily run: its mode flag, clock and score, and the refill of the board.
//
// While `isActive` the clock counts `timer` down by the frame time and shows it as "mm:ss" (minutes
// floored, seconds rounded half to even; a rounding up to 60 seconds carries into the minutes, so the
// clock never reads 01:60). When it reaches 0 the level-result flow runs once and the run is over.
// In the last kWarningSeconds the clock turns `warningColour`, ticks ("tick") and swells once a second;
// the moment it runs out "timeup" plays.
// Every tube completed in the run pays its reward (`addScore`, time) and leaves the board; `spawn` then
// refills it with a batch of tubes in colours that are not on the board.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"
#include "game/board/board_events.h"
#include "game/board/catalogues.h"

namespace game {

class GameController;
class TubeController;

class DailyChallengeController : public engine::Component, public BoardEvents {
 public:
  GameController* gc = nullptr;
  int32_t minSpawnCount = 2;
  int32_t maxSpawnCount = 4;
  int32_t spawnCount = 0;
  bool isActive = false;
  float timer = 150;
  float minutes = 0;
  float seconds = 0;
  engine::Text* timerText = nullptr;          // configured
  engine::Ref<engine::Button> startButton;    // configured: the daily start card's button
  bool isAvailable = false;
  int32_t score = 0;
  engine::Text* scoreText = nullptr;          // configured
  engine::Text* hScoreText = nullptr;         // configured
  std::vector<SpecialTube> specialTubes;
  int32_t spawnSpace = 0;
  // Configured: the clock and score strip, shown while the daily mode is played (the run and its end).
  engine::GameObject* hud = nullptr;
  // Configured: what swells with each tick of the last seconds (the clock's chip), and the clock's
  // colours.
  engine::GameObject* clockChip = nullptr;
  engine::Color clockColour{1, 1, 1, 1};
  engine::Color warningColour{1, 0.42f, 0.42f, 1};
  static constexpr float kWarningSeconds = 10;
  static constexpr float kPulseScale = 1.12f;   // the chip's size at a tick
  static constexpr float kPulseSeconds = 0.35f;  // back to its size after a tick

  // The run is in its last seconds (the clock shows red and ticks).
  bool clockWarning() const { return isActive && timer <= kWarningSeconds; }

  void addScore(int32_t amount);
  // Refills the board after a completed tube left it. Refill or not, every tube then goes to its
  // re-laid slot a frame later, so no two tubes ever stand on one place.
  void spawn();
  // While the run is on, every completed tube pays its reward and leaves the board, and new tubes
  // come (spawn): the board is told the tube is taken.
  bool onTubeCompleted(TubeController& tube) override;
  // The day's run is used up.
  void startButtonOnClick();
  // The clock text of `timer`.
  static void formatClock(float timer, float& minutes, float& seconds, char (&out)[16]);

  // The best daily score on the strip (again after the result panel raised it).
  void showBestScore();

  void start() override;
  void update() override;

 private:
  void showScore();
  void showClock();
  int32_t lastTick_ = -1;  // the whole second last ticked (its ceiling), -1 outside the last seconds
  engine::Routine closeGap();
  // The records of the spawned tubes, which keep their addresses for the tubes' whole life.
  std::deque<TubeData> spawnedTubeDatas_;
};

}  // namespace game
