/*
 * Ties the shared card code to the mystery mode: startUp fills in level data, lock and stars, and
 * goLuckyChallenge chooses the level.
 */
#include "game/modes/lucky_challenge_card.h"

#include "game/modes/game_controller.h"

namespace game {

void LuckyChallengeCard::startUp(const LuckyChallengeLevel& challengeLevel) {
  setUp(challengeLevel.levelData, challengeLevel.requiredLevel);
  showStars(static_cast<int32_t>(GameMode::LuckyChallenge));
}
void LuckyChallengeCard::goLuckyChallenge() { choose(static_cast<int32_t>(GameMode::LuckyChallenge)); }

}  // namespace game
