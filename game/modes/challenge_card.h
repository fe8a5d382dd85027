#pragma once
// A card of the fever board: entry `level` of the challenge list; choosing it stores the level under
// "ChallengeLevel1" and switches to the fever mode.
#include "game/modes/level_card.h"

namespace game {

class ChallengeCard : public LevelCard {
 public:
  void startUp(const ChallengeLevel& challengeLevel);
  void goChallenge();
};

}  // namespace game
