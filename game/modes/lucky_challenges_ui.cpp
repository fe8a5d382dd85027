/*
 * Fills the mystery board with cards whose number is their index in the level list.
 */
#include "game/modes/lucky_challenges_ui.h"

#include "game/board/database_controller.h"

namespace game {

void LuckyChallengesUI::spawnCards() {
  const LevelDatabase* db = DatabaseController::instance ? DatabaseController::instance->levelData : nullptr;
  if (!db) return;
  const auto& list = db->luckyChallengeLevels;
  cards_.reserve(list.size());
  // Entry 0 gets no card: a list of 4 gives cards 1 to 3.
  for (std::size_t i = 1; i < list.size(); ++i)
    if (auto* card = makeCard<LuckyChallengeCard>(static_cast<int32_t>(i))) {
      card->startUp(list[i]);
      cards_.push_back(card);
    }
}

}  // namespace game
