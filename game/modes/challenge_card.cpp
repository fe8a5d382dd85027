/*
 * Sets a card up from a challenge entry's level data and required level, with stars and choice
 * under GameMode::Challenge.
 */
#include "game/modes/challenge_card.h"

#include "game/modes/game_controller.h"

namespace game {

void ChallengeCard::startUp(const ChallengeLevel& challengeLevel) {
  setUp(challengeLevel.levelData, challengeLevel.requiredLevel);
  showStars(static_cast<int32_t>(GameMode::Challenge));
}
void ChallengeCard::goChallenge() { choose(static_cast<int32_t>(GameMode::Challenge)); }

}  // namespace game
