#pragma once
// The board of one level: creates the tubes from the level's records, turns taps into selections and
// pours, counts completed tubes, and tells its listeners what happened (board_events.h). It stands on
// the engine alone; the game controller (game/modes) is a board that adds the modes, the boosters and
// the skins around it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/board/board.h"
#include "game/board/board_events.h"
#include "game/board/catalogues.h"
#include "game/board/templates.h"

namespace game {

class TubeController;
class PourStreamPool;
class TubePosUI;
class MoveRecorder;

class BoardController : public engine::Component {
 public:
  // The board of the running level (its game controller); the first one made registers.
  static inline engine::Ref<BoardController> instance;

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
  TubePosUI* tubePosUI = nullptr;
  MoveRecorder* moveRecorder = nullptr;
  ObjectTemplate explosionPf;
  // The equipped skin every new tube gets.
  std::string tubeBorderSprite;
  std::string tubeFillShader;
  std::string waveShader;
  ObjectTemplate pourParticle;
  PourStreamPool* pourStreams = nullptr;  // configured: the board's streams, of pourParticle's look
  bool useWave = false;
  int32_t tubeSkinID = 0;  // the item the skin values above came from
  // Empty tubes the extra-tube booster has added to this level (they come back on a restart).
  int32_t extraTubeCount = 0;

  // The rules the mode in play puts on the board.
  bool coveredLayers = false;  // every layer below the top starts covered (the mystery mode)
  bool specialTubes = false;   // every tube made gets a daily look and reward (setSpecialTube)
  bool fastPours = false;      // the speed-up runs: pour streams flow faster
  bool stripOverBoard = false; // a strip under the top bars (the daily run's clock) takes the board's top

  BoardEventList events;
  // Puts `listener` on the board's list of listeners (once); it is passed over once `owner` is gone.
  void listen(engine::Component& owner, BoardEvents& listener) { events.add(owner, listener); }
  template <class C>
  void listen(C& listener) {
    listen(static_cast<engine::Component&>(listener), static_cast<BoardEvents&>(listener));
  }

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
  // Counts a completed tube; at the level's target the listeners hear that the level is won.
  void addCompletedTube();
  void spawnExplosion(engine::Vec3 pos);
  TubeController* getTubeByInstanceIndex(int32_t index) const;
  void moveTubes();
  // Takes `tube` off the board: out of `tubes` and `tubeCount`, its slot destroyed (the tube object is
  // the caller's to destroy).
  void removeTube(TubeController& tube);
  // Whether the slot grid has room for one more tube: a board holds at most TubePosUI::kMostTubes (three
  // rows of six), counting slots made this frame whose tubes join the board in the next.
  bool boardHasRoom() const;
  // The position as a board value, for the solver: the tubes not yet completed in board order, colours
  // as indexes in order of first appearance (`palette` gets the colours), and the completions still to
  // go as its target. `tubeAt`, when given, gets each of its tubes' index in `tubes`. The lists keep
  // their room, so a look after every move allocates nothing once they have grown.
  void position(Board& out, std::vector<engine::Color>& palette, std::vector<int>* tubeAt = nullptr) const;
  // The tutorial's script runs this board: taps come from its hand alone.
  virtual bool tutorialRunning() const { return false; }

  void awake() override;

 protected:
  TubeController* createTube(const TubeData& data);
  // Makes a tube of `tubeData` (in the daily run's look where `mayBeSpecial` and the board has special
  // tubes) and lets it join the board at the end of the frame.
  engine::Routine joinTube(const TubeData* tubeData, bool mayBeSpecial);
};

}  // namespace game
