#pragma once
// The daily run's panels, built in code under the scene's canvas:
//
//   DailyHud                  hidden unless the daily mode is played: three chips under the mode row
//     ScoreChip   "Score" and "ScoreText"
//     ClockChip   the stopwatch and "TimerText"
//     BestChip    "Best" and "BestScoreText"
//   DailyStartCard            a modal card (DailyStartUI): the rules, today's availability
//                             ("DailyStatusText"), the best score, "DailyStartButton" (not interactable
//                             until the run is available) and "DailyCloseButton"
//   DailyChallengeComplete    the modal result panel (UIDailyChallengeComplete): "Time's up!", the score,
//                             the new-best star ("NewBestMarker"), the best score, "ReplayButton" (with
//                             the advertisement mark) and "DailyQuitButton"
//
// The controller's and the panels' fields are set here; what the buttons do is wired by the scene.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/daily_start_ui.h"
#include "game/modes/ui_daily_challenge_complete.h"
#include "game/shell/explosion_spawner.h"

namespace game {

// The strip's lower edge, canvas units down from the top of the screen: the daily board stands under it.
inline constexpr float kDailyHudBottom = 425;

struct DailyPanelsParts {
  DailyStartUI* startCard = nullptr;
  engine::Button* startButton = nullptr;
  engine::Button* startCloseButton = nullptr;
  UIDailyChallengeComplete* result = nullptr;
  engine::Button* replayButton = nullptr;
  engine::Button* quitButton = nullptr;
};

// Builds the strip and both panels and sets `daily`'s clock, labels, strip and start button.
// `sparkles` (may be empty) bursts above the result panel while it shows.
DailyPanelsParts buildDailyPanels(engine::World& world, engine::GameObject* canvas, DailyChallengeController& daily,
                                  const ObjectTemplate& sparkles);

}  // namespace game
