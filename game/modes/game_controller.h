#pragma once
// The level scene's central component: chooses mode and level at start, creates the tubes, turns taps
// into selections and pours, counts completed tubes and reloads the scene for the next level.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/texture.h"
#include "engine/ui/widgets.h"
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

class GameController : public engine::Component {
 public:
  static inline engine::Ref<GameController> instance;

  int32_t level = 0;
  const LevelData* levelData = nullptr;
  const TubeData* empetyTubeData = nullptr;  // configured
  // Tubes may leave the board (the daily run removes completed ones), so both are weak references.
  engine::Ref<TubeController> firstBottle;
  engine::Ref<TubeController> secondBottle;
  ObjectTemplate tubePf;  // configured
  int32_t tubeCount = 0;
  // The instance index the next tube gets. Every tube of a load has one of its own: the level's tubes
  // are 0, 1, 2, ... in slot order, and later ones (extra tubes, daily refills) count on from there,
  // even when several are made in one frame or tubes have left the board.
  int32_t nextInstanceIndex = 0;
  // Tubes made by spawnEmpetyTube or spawnCustomTube that join `tubes` (and `tubeCount`) at the end of
  // the frame: the slot layout counts them.
  int32_t tubesJoining = 0;
  // Every tube of the level stands on its slot (set at the end of the first frame of a load); until then
  // the screen keeps showing the previous frame.
  bool boardPlaced = false;
  int32_t tubesToComplete = 0;
  std::vector<TubeController*> tubes;
  engine::GameObject* tubeParent = nullptr;   // configured
  engine::GameObject* tubePosGrid = nullptr;  // configured
  // A UI rectangle whose lower edge is the top of the board's room: a pouring tube stays under it.
  engine::GameObject* pourCeiling = nullptr;  // configured
  ObjectTemplate tubePosPf;                   // configured
  int32_t completedTube = 0;
  GameResultController* gameResultCon = nullptr;
  TubePosUI* tubePosUI = nullptr;
  MoveRecorder* moveRecorder = nullptr;
  SpeedUpController* speedUpCon = nullptr;
  TutorialController* tutorialController = nullptr;
  DailyChallengeController* dailyChallengeCon = nullptr;
  LuckyChallengeController* luckyChallengeCon = nullptr;
  ItemSaveData* itemSaveData = nullptr;
  ObjectTemplate explosionPf;
  GameMode gameMode = GameMode::Default;
  // This load plays the main progression (the tutorial levels, then the mystery list at the best
  // level), not a mode or card the player chose.
  bool mainProgression = false;
  engine::Image* background = nullptr;
  std::string tubeBorderSprite;
  std::string tubeFillShader;
  std::string waveShader;
  ObjectTemplate pourParticle;
  PourStreamPool* pourStreams = nullptr;  // configured: the board's streams, of pourParticle's look
  bool useWave = false;
  std::string backgroundSprite;
  int32_t tubeSkinID = 0;      // the item the skin values above came from
  int32_t backgroundID = 0;    // the item backgroundSprite came from
  std::string pourLook;        // the stream template the board pours with (pourParticle's name)
  int32_t maxTubeCount = 12;
  int32_t extraTubeCount = 0;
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

  // One tap: on `tube`, or with none given on whatever the pointer is over. A tap that finds no tube
  // puts the lifted tube down (outside the tutorial).
  void interactTube(TubeController* tube);
  // Whether a tap handled by interactTube on `tube` now would make it the lifted tube (the tap rules
  // alone: with nothing lifted, a tube that may be lifted; with another lifted, a tube that cannot
  // take its colour and may be lifted itself).
  bool tapWouldLift(const TubeController& tube) const;
  // Whether a press and release at `tube`'s centre now would lift it: the game is not paused, the board
  // takes the press there (no panel, control or tutorial hand above it), the hit test finds this very
  // tube, and the tap rules lift it.
  bool liftable(const TubeController& tube) const;
  engine::Routine spawnTubes();
  engine::Routine spawnEmpetyTube();
  engine::Routine spawnCustomTube(const TubeData* tubeData);
  void addCompletedTube();
  void spawnExplosion(engine::Vec3 pos);
  void ReloadScene();
  TubeController* getTubeByInstanceIndex(int32_t index) const;
  void reset();
  void moveTubes();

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
  // Whether the slot grid has room for one more tube: a board holds at most TubePosUI::kMostTubes (three
  // rows of six), counting slots made this frame whose tubes join the board in the next.
  bool boardHasRoom() const;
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
  bool tutorialRunning() const;
  void switchGameMode(int32_t index);
  void goDefaultGameMode();
  engine::Routine checkLoginDate();

  void awake() override;
  void start() override;
  void update() override;

 private:
  TubeController* createTube(const TubeData& data);
  // Reads the equipped items into the skin values (tube skin, background).
  void takeEquippedSkin();
  void setUpMode(GameMode mode);
  void logLevelEvent(const char* name);

  std::shared_ptr<engine::Texture> bgSpriteTex;
  float timeCheckResetToolInterval = kResetToolCheckSeconds;
};

}  // namespace game
