#pragma once
// What a won level does: progress advances, a result panel opens with the victory sound and effects,
// an interstitial may show, the result is logged. A control of the panel reloads the scene (the mode
// panels' control leaves the mode).
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"
#include "game/board/board_events.h"

namespace game {

class GameController;
class MainUI;

class GameResultController : public engine::Component, public BoardEvents {
 public:
  GameController* gc = nullptr;
  MainUI* levelCompleteUI = nullptr;
  MainUI* levelCompleteAllUI = nullptr;
  MainUI* challengeCompleteUI = nullptr;
  MainUI* dailyChallengeCompleteUI = nullptr;
  MainUI* luckyChallengeCompleteUI = nullptr;
  MainUI* customCompleteUI = nullptr;  // a board of the player's own: Play again, Edit, Back
  // Labels on the result panels that name the level just won ("Level " and its number).
  std::vector<engine::Text*> levelNumberTexts;
  // Configured: cards that a won level puts away (a booster's hint left open under the result card).
  std::vector<MainUI*> closeOnWin;

  // Times the flow ran in this load: once at most. A completion after the win (a pour still running,
  // a late tube of the daily run) finds the level won already and changes nothing.
  int levelCompleteCount = 0;

  void levelComplete();
  // The board has reached its target: levelComplete.
  void onLevelWon() override { levelComplete(); }
  void start() override;
  // "victory", `delay` seconds from now (when the result card shows).
  engine::Routine playVictory(float delay);
  void update() override;

  // The win moment: from a won level until its result card has been in sight, uncovered by any other
  // panel or a full-screen ad, for kCardSeenSeconds after it arrived. Nothing else should cover it in
  // that time (the change-skin interstitial waits for it).
  bool winCardUnseen() const { return winPanel_ != nullptr; }
  static constexpr double kCardSeenSeconds = 0.75;

  // The mode panel a win opens in place of the level panels: the fever panel in Challenge mode, the
  // mystery panel in LuckyChallenge mode chosen as a mode ("GameMode" stored as 3); else none (the
  // main levels, the daily run).
  MainUI* modeResultPanel() const;

  // The remote configuration's integer values: when set, stands in for the remote configuration (tests);
  // unset, the value is read through the analytics manager.
  static inline std::function<std::optional<int32_t>(std::string_view)> remoteInt;
  // The best level from which a won level shows an interstitial: "LevelToShowInterstitial", 5 when
  // that is 0 or missing.
  static int32_t interstitialThreshold();

 private:
  bool coveredByAnother() const;

  MainUI* winPanel_ = nullptr;
  double sinceWin_ = 0;   // game time since the win: the card arrives after its delay
  double inSight_ = 0;    // real seconds the arrived card has been uncovered
};

}  // namespace game
