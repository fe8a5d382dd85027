/*
 * Fills in a level card and sends the player into a mode when the card is chosen. setUp and
 * showStars read the progress from GameManager's user data, and both use `level`, so that must be
 * set first. awake hands the level data to the preview spawner, so setUp has to run before the
 * card is first activated.
 */
#include "game/modes/level_card.h"

#include <algorithm>

#include "engine/platform/preference_store.h"
#include "game/modes/game_controller.h"
#include "game/progress/par_tracker.h"
#include "game/board/tube_display_spawner.h"
#include "game/progress/game_manager.h"
#include "game/progress/preference_keys.h"

namespace game {

int32_t LevelCard::previewColumns(int32_t n) {
  if (n >= 11) return 6;
  // Half the tubes, rounded up, held to 4 or 5: 6 tubes give 3, raised to 4, and 9 give 5.
  if (n >= 6) return std::clamp((n + 1) / 2, 4, 5);
  return 0;
}

void LevelCard::setUp(const LevelData* data, int32_t requiredLevel) {
  levelData = data;
  const int32_t n = data ? static_cast<int32_t>(data->tubeDatas.size()) + data->empetyTubeCount : 0;
  if (const int32_t columns = previewColumns(n); columns > 0 && grid) grid->setConstraintCount(columns);
  if (levelNumberText) levelNumberText->text = std::to_string(level);
  const UserData* user = GameManager::instance ? GameManager::instance->userData.get() : nullptr;
  const int32_t best = user ? user->bestLevel : 0;
  // Without user data the best level counts as 0, so a card that requires level 1 or more is
  // locked.
  if (best < requiredLevel) {
    locked_ = true;
    if (lockImage) lockImage->setActive(true);
    if (requiredLevelText) requiredLevelText->text = "Level " + std::to_string(requiredLevel);
    if (button) button->interactable = false;
  }
}

void LevelCard::showStars(int32_t mode) {
  const UserData* user = GameManager::instance ? GameManager::instance->userData.get() : nullptr;
  shownStars_ = user ? ParTracker::bestStars(*user, static_cast<GameMode>(mode), level) : 0;
  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    stars[i]->gameObject().setActive(shownStars_ > 0);
    stars[i]->color = static_cast<int32_t>(i) < shownStars_ ? engine::Color{1, 1, 1, 1} : engine::Color{0.16f, 0.18f, 0.30f, 0.85f};
  }
}

void LevelCard::setCurrent(bool on) {
  current_ = on;
  if (face) face->sprite = on && !currentSprite.empty() ? currentSprite : normalSprite;
}

void LevelCard::awake() {
  tubeDisplaySpawner = gameObject().getComponent<TubeDisplaySpawner>();
  if (!tubeDisplaySpawner) return;
  tubeDisplaySpawner->levelData = levelData;
  tubeDisplaySpawner->spawn();
}

void LevelCard::choose(int32_t mode) {
  // The level is stored before the switch, so it is already in place when the mode changes.
  if (auto* store = engine::PreferenceStore::current())
    store->setInt(PreferenceKeys::keys().levelGameMode + std::to_string(mode), level);
  if (GameController* gc = GameController::instance.get()) gc->switchGameMode(mode);
}

}  // namespace game
