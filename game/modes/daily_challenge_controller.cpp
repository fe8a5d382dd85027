#include "game/modes/daily_challenge_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "game/board/database_controller.h"
#include "game/modes/game_controller.h"
#include "game/board/tube_controller.h"
#include "game/board/tube_pos_ui.h"
#include "game/modes/game_result_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/preference_keys.h"
#include "game/shell/sound_local_assets.h"

namespace game {

void DailyChallengeController::start() {
  gc = GameController::instance.get();
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (store && store->getInt(PreferenceKeys::keys().dailyChAvailable, 0) == 1) {
    if (engine::Button* b = startButton.get()) b->interactable = true;
    isAvailable = true;
  }
  char text[16];
  formatClock(timer, minutes, seconds, text);
  if (timerText) timerText->text = text;
  showScore();
  showBestScore();
}

void DailyChallengeController::startButtonOnClick() {
  if (engine::PreferenceStore* store = engine::PreferenceStore::current())
    store->setInt(PreferenceKeys::keys().dailyChAvailable, 0);
}

void DailyChallengeController::addScore(int32_t amount) {
  score += amount;
  showScore();
}

void DailyChallengeController::showScore() {
  if (scoreText) scoreText->text = std::to_string(score);
}

void DailyChallengeController::showBestScore() {
  if (hScoreText && GameManager::instance && GameManager::instance->userData)
    hScoreText->text = std::to_string(GameManager::instance->userData->bestScoreDailyChallenge);
}

void DailyChallengeController::formatClock(float t, float& mins, float& secs, char (&out)[16]) {
  mins = std::floor(t / 60);
  secs = std::nearbyint(std::fmod(t, 60.0f));  // the default rounding: halves to the even neighbour
  if (secs >= 60) {
    mins += 1;
    secs = 0;
  }
  std::snprintf(out, sizeof out, "%02d:%02d", static_cast<int>(mins), static_cast<int>(secs));
}

void DailyChallengeController::update() {
  // The strip shows for the whole daily load: during the run and under its result panel.
  const bool daily = gc && gc->gameMode == GameMode::DailyChallenge;
  if (hud && hud->activeSelf() != daily) hud->setActive(daily);
  if (!isActive) return;

  timer = std::max(0.0f, timer - world().time().deltaTime);
  char text[16];
  formatClock(timer, minutes, seconds, text);
  if (timerText && timerText->text != text) timerText->text = text;
  if (timer <= 0) {
    PlayLocalSound("timeup");
    if (gc && gc->gameResultCon) gc->gameResultCon->levelComplete();
    isActive = false;
    if (gc) gc->specialTubes = false;
  } else if (timer <= kWarningSeconds) {
    // One tick as each of the last whole seconds begins (10, 9, ... 1 left).
    const auto second = static_cast<int32_t>(std::ceil(timer));
    if (second != lastTick_) {
      lastTick_ = second;
      PlayLocalSound("tick");
    }
  } else {
    lastTick_ = -1;  // time was added: the next last seconds tick again
  }
  showClock();
}

void DailyChallengeController::showClock() {
  const bool warning = clockWarning();
  if (timerText) timerText->color = warning ? warningColour : clockColour;
  if (!clockChip) return;
  float scale = 1;
  if (warning) {
    // Swells at each tick and settles back within kPulseSeconds.
    const float since = std::ceil(timer) - timer;  // seconds since this second's tick
    const float k = std::clamp(1 - since / kPulseSeconds, 0.0f, 1.0f);
    scale = 1 + (kPulseScale - 1) * k * k;
  }
  if (clockChip->transform().localScale().x != scale) clockChip->transform().setLocalScale({scale, scale, 1});
}

engine::Routine DailyChallengeController::closeGap() {
  co_await engine::endOfFrame();  // the slot grid has laid out the slots left by then
  if (gc) gc->moveTubes();
}

bool DailyChallengeController::onTubeCompleted(TubeController& tube) {
  if (!isActive) return false;
  if (!gc) gc = GameController::instance.get();
  if (!gc) return false;
  addScore(tube.extraScore);
  timer += tube.extraTime;
  gc->removeTube(tube);
  spawn();
  return true;
}

void DailyChallengeController::spawn() {
  if (!gc) gc = GameController::instance.get();
  if (!gc) return;
  startRoutine(closeGap());
  if (!DatabaseController::instance || !DatabaseController::instance->colorData) return;
  engine::Random& random = world().random();

  // 1. Room for a batch, keeping the reserve free; the reserve for the next test is drawn anew.
  if (gc->tubeCount >= gc->maxTubeCount - spawnSpace) return;
  spawnSpace = random.range(0, maxSpawnCount);

  // 2. Colours on no tube of the board, each tube judged by the first-filled entries of its record.
  std::vector<const ColorData*> free = DatabaseController::instance->colorData->colorDatas;
  for (const TubeController* t : gc->tubes) {
    if (!t || !t->tubeData || t->tubeData->colorDatas.empty()) continue;
    const auto& record = t->tubeData->colorDatas;
    const std::size_t filled = std::min(record.size(), static_cast<std::size_t>(std::max(0, t->numberOfColorsInBottle)));
    for (std::size_t j = 0; j < filled; ++j)
      if (record[j]) std::erase(free, record[j]);
  }

  // 3. The batch, capped by the room left; a single tube is not worth a batch.
  spawnCount = random.range(minSpawnCount, maxSpawnCount);
  if (gc->tubeCount + spawnCount > gc->maxTubeCount) spawnCount = gc->maxTubeCount - gc->tubeCount;
  if (spawnCount < 2) return;

  // 4. One new colour per tube, 4 layers of each.
  struct Pick {
    const ColorData* colour;
    int stock;
  };
  std::vector<Pick> picked;
  for (int32_t i = 0; i < spawnCount; ++i) {
    std::erase_if(free, [&](const ColorData* c) {
      return std::any_of(picked.begin(), picked.end(), [c](const Pick& p) { return p.colour == c; });
    });
    if (free.empty()) return;
    picked.push_back({free[static_cast<std::size_t>(random.range(0, static_cast<int32_t>(free.size())))], 4});
  }

  // 5
  if (gc->tubePosUI) gc->tubePosUI->prepare(spawnCount);

  // 6. Each picked colour's four layers spread over the batch at random.
  const std::size_t first = spawnedTubeDatas_.size();
  for (int32_t i = 0; i < spawnCount; ++i) {
    TubeData& record = spawnedTubeDatas_.emplace_back();
    for (int k = 0; k < 4; ++k) {
      std::vector<Pick*> stocked;
      for (Pick& p : picked)
        if (p.stock > 0) stocked.push_back(&p);
      Pick* p = stocked[static_cast<std::size_t>(random.range(0, static_cast<int32_t>(stocked.size())))];
      record.colorDatas.push_back(p->colour);
      p->stock -= 1;
    }
  }

  // 7. No tube arrives already sorted: a single-coloured one trades its bottom layer with another.
  const auto batch = static_cast<std::size_t>(spawnCount);
  for (std::size_t i = 0; i < batch; ++i) {
    auto& colours = spawnedTubeDatas_[first + i].colorDatas;
    if (std::all_of(colours.begin(), colours.end(), [&](const ColorData* c) { return c == colours[0]; }))
      std::swap(colours[0], spawnedTubeDatas_[first + (i == 0 ? 1 : 0)].colorDatas[0]);
  }

  // 8
  for (std::size_t i = 0; i < batch; ++i) startRoutine(gc->spawnCustomTube(&spawnedTubeDatas_[first + i]));
}

}  // namespace game
