#pragma once
// The mystery board: the cards of `luckyChallengeLevels` (see LevelBoardUI).
#include "game/modes/level_board_ui.h"
#include "game/modes/lucky_challenge_card.h"

namespace game {

class LuckyChallengesUI : public LevelBoardUI {
 public:
  GameMode mode() const override { return GameMode::LuckyChallenge; }
  void spawnCards() override;
};

}  // namespace game
