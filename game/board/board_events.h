#pragma once
// What the board tells the rest of the game. The board knows nothing above it: the daily run, the
// tutorial, the result flow, the dead-end watcher, the boosters and the sound table each implement
// the events they care about, and the scene puts them on the board's list (BoardController::listen).
// Listeners are told in the order they were put on the list; every event is told on the main thread,
// at the moment it happens, and none allocates.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace game {

class TubeController;
struct TubeMoveRecord;

// Why the board's set of tubes or their contents changed (other than by a pour, which has events of
// its own).
enum class BoardChange {
  Placed,      // the level's tubes stand in their slots (the end of the first frame of a load)
  TubeAdded,   // a tube made in play has joined the board
  TubeRemoved, // a tube has left the board (removeTube)
  PourUndone,  // the newest pour was taken back
};

class BoardEvents {
 public:
  // A pour has begun: the counts and colours of both tubes are settled already.
  virtual void onPourStarted(TubeController& /*source*/, TubeController& /*receiver*/) {}
  // A pour's stream has stopped and the move recorder holds it (its newest record).
  virtual void onPourRecorded(const TubeMoveRecord& /*record*/) {}
  // A tube has just been completed. A listener that returns true claims it: the tube leaves the board
  // (the claimer has taken it off with removeTube), it is not counted, and the listeners after it are
  // not told.
  virtual bool onTubeCompleted(TubeController& /*tube*/) { return false; }
  // A pour's source is back in its slot, upright.
  virtual void onPourFinished(TubeController& /*source*/) {}
  // The completions have reached the level's target (told at every completion from then on).
  virtual void onLevelWon() {}
  virtual void onBoardChanged(BoardChange /*change*/) {}
  // The board wants a sound of the named sound table played ("lift", "no", "pourwater", "reveal",
  // "complete").
  virtual void onSound(std::string_view /*name*/) {}

 protected:
  ~BoardEvents() = default;
};

// The board's listeners, each with the component it lives on: a listener whose component has been
// destroyed is passed over.
class BoardEventList {
 public:
  static constexpr std::size_t kReserved = 16;
  BoardEventList() { listeners_.reserve(kReserved); }

  void add(engine::Component& owner, BoardEvents& events);
  void remove(const BoardEvents& events);

  void pourStarted(TubeController& source, TubeController& receiver);
  void pourRecorded(const TubeMoveRecord& record);
  // True when a listener claimed the tube.
  bool tubeCompleted(TubeController& tube);
  void pourFinished(TubeController& source);
  void levelWon();
  void boardChanged(BoardChange change);
  void sound(std::string_view name);

 private:
  struct Listener {
    engine::Ref<engine::Component> owner;
    BoardEvents* events = nullptr;
  };
  template <class F>
  void each(F&& f);
  std::vector<Listener> listeners_;
};

}  // namespace game
