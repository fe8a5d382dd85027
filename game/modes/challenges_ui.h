#pragma once
// The fever board: the cards of `challengeLevels` (see LevelBoardUI).
#include "game/modes/challenge_card.h"
#include "game/modes/level_board_ui.h"

namespace game {

class ChallengesUI : public LevelBoardUI {
 public:
  GameMode mode() const override { return GameMode::Challenge; }
  void spawnCards() override;
};

}  // namespace game
