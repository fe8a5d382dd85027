#pragma once
// A card of the mystery board: entry `level` of the lucky-challenge list; choosing it stores the level
// under "ChallengeLevel3" and switches to the mystery mode.
#include "game/modes/level_card.h"

namespace game {

class LuckyChallengeCard : public LevelCard {
 public:
  void startUp(const LuckyChallengeLevel& challengeLevel);
  void goLuckyChallenge();
};

}  // namespace game
