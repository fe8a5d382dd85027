#pragma once
// The Hint booster's work: the first pour of a shortest win from the position on the board now. A
// press (with an allowance left) asks for a hint; once every pour has settled, the exact shortest
// search of the position runs a slice of expanded states each frame, so no frame waits for it. Then:
//  - a proved shortest win: its first pour shows, the source tube raised a little in a glow and the
//    hand over the receiver, with "Best pour: N to the win" above the board; one allowance is spent;
//  - the search's budget ran out: the first pour of a win the depth-first proof finds shows the same
//    way, as "A good move" (not proved shortest); one allowance is spent;
//  - the position cannot be won: "No win from here" and the dead-end card (Undo, Tube, Restart);
//    nothing is spent;
//  - no answer within either budget: "No hint found", nothing spent.
// The hint shows until the player pours, taps anything but the two tubes, or the board changes (an
// undo, an extra tube): it listens to the board's events. The solver never sees under a cover: in the mystery mode, while a layer on the
// board is still covered, the hint only says "Uncover every layer for a hint" and spends nothing. The
// daily run has no hint (its board changes as tubes leave and arrive): the button takes no presses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/widgets.h"
#include "game/board/board.h"
#include "game/board/board_events.h"

namespace game {

class GameController;
class DeadEndWatcher;
class TubeController;
class UIToolZone;
class UserData;

class HintController : public engine::Component, public BoardEvents {
 public:
  // What the search made of a position (tube positions are the searched position's).
  struct Plan {
    enum class Kind { Shortest, Good, Lost, Unknown };
    Kind kind = Kind::Unknown;
    int from = -1, to = -1;  // the pour, for Shortest and Good
    int pours = 0;           // Shortest: the pours of the shortest win, this one included
  };
  // The search, installed by the app (the solver lives outside the game's own code): the sliced exact
  // shortest search, and, when its budget runs out, the depth-first proof once for a good move.
  class Search {
   public:
    virtual ~Search() = default;
    // Starts a search of `tubes` (colour indexes, bottom first) with `toComplete` completions to go.
    virtual void begin(const std::vector<std::vector<int>>& tubes, int toComplete) = 0;
    // Runs at most `expansions` expanded states; true once the search has finished.
    virtual bool step(std::int64_t expansions) = 0;
    virtual Plan plan() const = 0;
  };
  static inline std::shared_ptr<Search> search;
  static inline engine::Ref<HintController> instance;

  static constexpr std::int64_t kExpansionsPerFrame = 500;  // about a millisecond of a frame
  static constexpr std::uint64_t kStateBudget = 150'000;

  // The texts of the note above the board.
  static constexpr const char* kCoveredNote = "Uncover every layer for a hint";
  static constexpr const char* kGoodMoveNote = "A good move";
  static constexpr const char* kLostNote = "No win from here";
  static constexpr const char* kNothingNote = "No hint found";

  // All configured.
  engine::Text* note = nullptr;                // "HintNote", shown with the hint's words
  engine::GameObject* glow = nullptr;          // "HintGlow": round the source, moved onto its body
  engine::GameObject* hand = nullptr;          // "HintHand": points at the receiver
  engine::GameObject* thinking = nullptr;      // "HintThinking": on the button while the search runs
  DeadEndWatcher* deadEnd = nullptr;           // its card offers undo on a lost position
  UIToolZone* toolZone = nullptr;

  // A press with an allowance left: a hint of the position once it has settled. True when one will be
  // looked for (false: the covers say no, or the board has nothing to hint).
  bool request();
  // The hint on the board, in `GameController::tubes` positions; none while no hint shows.
  int shownFrom() const { return shown_ ? from_ : -1; }
  int shownTo() const { return shown_ ? to_ : -1; }
  bool showing() const { return shown_; }
  bool searching() const { return pending_ || searching_; }
  // Takes the hint away (the note too).
  void clear();
  // The hint may be asked for now: a level is being played outside the daily run.
  bool available() const;

  void awake() override;
  void onDestroy() override;
  void update() override;

  // The board moved on: a hint or a note of the old position goes, a running search starts again on
  // the new one once it settles.
  void onPourStarted(TubeController& source, TubeController& receiver) override;
  void onBoardChanged(BoardChange change) override;
  void onLevelWon() override;

 private:
  bool settled(const GameController& gc) const;
  // The position without completed tubes, and where each of its tubes stands in gc.tubes.
  void readPosition(const GameController& gc);
  bool anyCovered(const GameController& gc) const;
  void boardMoved();
  void beginSearch(const GameController& gc);
  void settle(const Plan& plan);
  void show(int from, int to, const std::string& words);
  void say(const std::string& words);
  bool tapElsewhere(const GameController& gc) const;
  void spend();
  void follow(float dt);
  int wasAvailable_ = -1;  // -1 until the first look

  GameController* gc_ = nullptr;
  bool pending_ = false;    // asked for, waiting for the board to settle
  bool searching_ = false;
  bool shown_ = false;
  bool ignoreTaps_ = false;  // the press that asked is in this frame's taps
  int from_ = -1, to_ = -1;
  engine::Ref<TubeController> source_, receiver_;
  bool noted_ = false;  // the note shows (for the position on the board)
  float bob_ = 0;
  Board position_;  // the board's position, as the search gets it
  std::vector<int> tubeAt_;  // position index -> gc.tubes index
  std::vector<engine::Color> palette_;
  std::string words_;
};

// The hint in the level scene: the glow and the hand on the board (under `root`), the note under the
// top bar (under `ui`, the level screen's canvas) and the mark on the booster's button while it
// thinks, all hidden; the dead-end card of `deadEnd` offers undo on a lost position.
HintController* buildHintController(engine::World& w, engine::GameObject* root, engine::GameObject* ui,
                                    UIToolZone* toolZone, DeadEndWatcher* deadEnd);

}  // namespace game
