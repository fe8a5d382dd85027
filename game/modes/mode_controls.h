#pragma once
// Where every mode control of the level scene leads:
//   SelectModeButton            the mode popup
//   DailyChallengeButton        the daily start card (the popup's Daily entry too); below the daily
//                               run's unlock level (best level 8) the mode popup, which shows its lock
//   ChallengeButton / Fever     the fever board; LuckyChallengeButton / Mystery: the mystery board
//   DailyStartButton            uses up today's run and switches to the daily mode
//   the three quit buttons      back to the main levels (goDefaultGameMode)
// A board that is not given (empty opener) is stood in for: the top bar's entry opens the popup, the
// popup's entry plays that mode's stored level.
#include <functional>

#include "game/modes/daily_panels.h"
#include "game/modes/select_mode_panel.h"
#include "game/modes/top_menu_panel.h"
#include "game/shell/house_links.h"

namespace game {

class GameController;

struct ModeBoards {
  std::function<void()> openFever;
  std::function<void()> openMystery;
  engine::GameObject* feverHolder = nullptr;  // the boards' own objects, to draw them in front
  engine::GameObject* mysteryHolder = nullptr;
};

void wireModeControls(GameController& gc, const TopMenuParts& row, const SelectModePopupParts& popup,
                      const DailyPanelsParts& daily, const ModeBoards& boards = {});

// The house ads' links to the modes: "mode/daily" opens the daily start card, "mode/fever" and
// "mode/mystery" their boards; a mode the best level has not unlocked yet opens the mode popup, which
// shows its lock. What they offer: an open mode is promoted; of the locked ones only the next to open,
// saying when ("Fever mode opens at level 10"); the daily run once today's is used, as opening
// tomorrow.
void addModeLinks(HouseLinks& links, const SelectModePopupParts& popup, const DailyPanelsParts& daily,
                  const ModeBoards& boards);

}  // namespace game
