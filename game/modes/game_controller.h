#pragma once
// The level scene's central component: chooses mode and level at start, takes the equipped skin, runs
// the boosters' refills and reloads the scene for the next level. It is the level's board
// (BoardController: the tubes, the taps and pours, the completions) and puts the mode's rules on it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "engine/ui/widgets.h"
#include "game/board/board_controller.h"
#include "game/board/catalogues.h"
#include "game/board/templates.h"

namespace game {

class TubeController;
class PourStreamPool;
class GameResultController;
class TubePosUI;
class MoveRecorder;
class SpeedUpController;
class TutorialController;
class DailyChallengeController;
class LuckyChallengeController;
class ItemSaveData;
class UIToolZone;
class TopMenuUI;

// Custom: a board of the player's own (CustomBoard), never stored as the mode to resume.
enum class GameMode : int32_t { Default = 0, Challenge = 1, DailyChallenge = 2, LuckyChallenge = 3, Custom = 4 };
const char* gameModeName(GameMode m);

class GameController : public BoardController, public BoardEvents {
 public:
  static inline engine::Ref<GameController> instance;

  int32_t level = 0;
  GameResultController* gameResultCon = nullptr;
  SpeedUpController* speedUpCon = nullptr;
  TutorialController* tutorialController = nullptr;
  DailyChallengeController* dailyChallengeCon = nullptr;
  LuckyChallengeController* luckyChallengeCon = nullptr;
  ItemSaveData* itemSaveData = nullptr;
  GameMode gameMode = GameMode::Default;
  // This load plays the main progression (the tutorial levels, then the mystery list at the best
  // level), not a mode or card the player chose.
  bool mainProgression = false;
  engine::Image* background = nullptr;
  std::string backgroundSprite;
  int32_t backgroundID = 0;    // the item backgroundSprite came from
  std::string pourLook;        // the stream template the board pours with (pourParticle's name)
  int32_t maxTubeCount = 12;
  UIToolZone* toolZone = nullptr;
  TopMenuUI* topMenuUI = nullptr;
  engine::Text* levelText = nullptr;
  // The mode set-up removes some of these, so they are weak references.
  engine::Ref<engine::GameObject> challengeButton;
  engine::GameObject* challengeQuitButton = nullptr;
  engine::Ref<engine::GameObject> dailyChallengeButton;
  engine::GameObject* dailyChallengeQuitButton = nullptr;
  engine::Ref<engine::GameObject> luckyChallengeButton;
  engine::GameObject* luckyChallengeQuitButton = nullptr;
  engine::GameObject* skipButton = nullptr;
  engine::Button* undoButton = nullptr;
  engine::Button* restartButton = nullptr;

  void ReloadScene();
  void reset();

  // Boosters. Every ~5 s of play: when two hours have passed since the last refill (at every launch
  // the first check refills), each allowance is set to exactly its maximum.
  void CheckResetToolChance();
  // A standalone copy of the background sprite's own pixels, shown by the background image.
  // Spends a skip, makes the next level the best one and reloads; logs "Level_Skip" for the skipped
  // level. The allowance is not checked here (the button does).
  void SkipLevel();
  // Starts the speed-up (a running one is left as it is) and logs "SpeedUp".
  void SpeedUp();
  void AddExtraTubeChance();
  // Adds one empty tube to the board, at most 5 per level: spends an allowance, stores the count for
  // the mode (a restart brings the tubes back, a win clears them), re-lays the grid and logs
  // "AddExtraTube". Past the limit it does nothing.
  void AddExtraTubeAddExtraTube();
  static constexpr int32_t kMaxExtraTubes = 5;
  static constexpr float kResetToolCheckSeconds = 5;
  static constexpr double kResetToolIntervalSeconds = 2 * 60 * 60;
  void SetBgSpriteTex();
  const std::shared_ptr<engine::Texture>& BgSpriteTex() const { return bgSpriteTex; }
  // Takes the equipped tube skin, background and pour effect from the player record and puts them on
  // every tube and on the background at once. The pour effect's stream replaces the skin's own (the
  // default effect keeps each skin's); when the stream changes, the board's ready streams are made anew.
  void reloadSkin();
  // reloadSkin, then an interstitial once the player's best level is 5 or more, unless a won level's
  // result card is still to be seen.
  void changeSkinButtonOnClick();
  // The tutorial's script runs this board (a board of the player's own never does).
  bool tutorialRunning() const override;
  void switchGameMode(int32_t index);
  void goDefaultGameMode();
  engine::Routine checkLoginDate();

  void awake() override;
  void start() override;
  void update() override;

 private:
  // The board's sounds, from the sound table.
  void onSound(std::string_view name) override;
  // Reads the equipped items into the skin values (tube skin, background).
  void takeEquippedSkin();
  void setUpMode(GameMode mode);
  void logLevelEvent(const char* name);

  std::shared_ptr<engine::Texture> bgSpriteTex;
  float timeCheckResetToolInterval = kResetToolCheckSeconds;
};

}  // namespace game
