/*
 * Passes board events on to listeners by direct calls, in list order. Entries are added and
 * removed by listener address, but told only while their owner lives. A dead owner's entry stays
 * listed and is skipped.
 */
#include "game/board/board_events.h"

#include <algorithm>

namespace game {

// Adding a listener again changes nothing, even with another owner: its first owner and place
// stay.
void BoardEventList::add(engine::Component& owner, BoardEvents& events) {
  for (const Listener& l : listeners_)
    if (l.events == &events) return;
  listeners_.push_back({engine::Ref<engine::Component>(&owner), &events});
}

void BoardEventList::remove(const BoardEvents& events) {
  std::erase_if(listeners_, [&events](const Listener& l) { return l.events == &events; });
}

// The size is read afresh each step, so a listener added during an event hears that event too.
template <class F>
void BoardEventList::each(F&& f) {
  // By index: a listener may put another on the list while it is told.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i].owner) f(*listeners_[i].events);
}

void BoardEventList::pourStarted(TubeController& source, TubeController& receiver) {
  each([&](BoardEvents& e) { e.onPourStarted(source, receiver); });
}

void BoardEventList::pourRecorded(const TubeMoveRecord& record) {
  each([&](BoardEvents& e) { e.onPourRecorded(record); });
}

bool BoardEventList::tubeCompleted(TubeController& tube) {
  // A loop of its own, since each cannot stop early: if the second of three claims, it returns at
  // index 1.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i].owner && listeners_[i].events->onTubeCompleted(tube)) return true;
  return false;
}

void BoardEventList::pourFinished(TubeController& source) {
  each([&](BoardEvents& e) { e.onPourFinished(source); });
}

void BoardEventList::levelWon() {
  each([](BoardEvents& e) { e.onLevelWon(); });
}

void BoardEventList::boardChanged(BoardChange change) {
  each([change](BoardEvents& e) { e.onBoardChanged(change); });
}

void BoardEventList::sound(std::string_view name) {
  each([name](BoardEvents& e) { e.onSound(name); });
}

}  // namespace game
