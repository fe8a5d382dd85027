#pragma once
// What a card of the fever and mystery boards is: its level, a miniature of the level's tubes, and,
// while the player's best level is below the card's required level, a lock that says which level
// opens it. The two boards' cards (ChallengeCard, LuckyChallengeCard) differ only in their list entry
// and in what choosing them stores.
//
// The card is built inactive; its board's grid activates it when it first scrolls into view, and only
// then does it build its preview (once: later activations keep it).
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/widgets.h"
#include "game/board/catalogues.h"

namespace game {

class TubeDisplaySpawner;

class LevelCard : public engine::Component {
 public:
  // Preview columns for n tubes: 6 from 11 tubes on, 4 or 5 from 6 to 10, and 0 (the grid's own
  // setting) for 5 or fewer.
  static int32_t previewColumns(int32_t tubes);

  int32_t level = 0;
  const LevelData* levelData = nullptr;
  engine::Button* button = nullptr;
  engine::Text* requiredLevelText = nullptr;
  engine::GameObject* lockImage = nullptr;
  engine::GridLayoutGroup* grid = nullptr;
  // The card's face and its level number; the face shows `currentSprite` on the player's current card.
  engine::Image* face = nullptr;
  engine::Text* levelNumberText = nullptr;
  std::string normalSprite, currentSprite;
  // Three stars along the card's foot: the best a win of the level has earned against its par (the row
  // is hidden while none has).
  std::array<engine::Image*, 3> stars{};
  int32_t shownStars() const { return shownStars_; }

  bool locked() const { return locked_; }
  bool current() const { return current_; }
  void setCurrent(bool on);
  // The preview builder, once the card has been active.
  const TubeDisplaySpawner* previewBuilder() const { return tubeDisplaySpawner; }

  void awake() override;

 protected:
  // The shared part of startUp: level data, preview columns, lock.
  void setUp(const LevelData* data, int32_t requiredLevel);
  // Stores the card's level for `mode` and switches to that mode.
  void choose(int32_t mode);
  // Lights the best stars kept for the card's level in `mode`.
  void showStars(int32_t mode);

 private:
  TubeDisplaySpawner* tubeDisplaySpawner = nullptr;
  bool locked_ = false;
  bool current_ = false;
  int32_t shownStars_ = 0;
};

}  // namespace game
