#pragma once
// The timed daily run: its mode flag, clock and score.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/board/catalogues.h"

namespace game {

class GameController;

class DailyChallengeController : public engine::Component {
 public:
  GameController* gc = nullptr;
  int32_t minSpawnCount = 2;
  int32_t maxSpawnCount = 4;
  int32_t spawnCount = 0;
  bool isActive = false;
  float timer = 150;
  float minutes = 0;
  float seconds = 0;
  engine::Text* timerText = nullptr;
  engine::Ref<engine::Button> startButton;  // the mode set-up may remove it
  bool isAvailable = false;
  int32_t score = 0;
  engine::Text* scoreText = nullptr;
  engine::Text* hScoreText = nullptr;
  std::vector<SpecialTube> specialTubes;
  int32_t spawnSpace = 0;

  void addScore(int32_t amount) { score += amount; }
  // Refills the board after a completed tube left it (the daily spawner).
  void spawn();

  void start() override;
};

}  // namespace game
