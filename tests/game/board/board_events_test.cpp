// The board's list of listeners: told in the order they were put on it, once each, never after their
// component is gone, and a completed tube claimed by one listener is not told to the ones after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/board/board_events.h"
#include "game/board/tube_controller.h"

namespace {

struct Listener : engine::Component, game::BoardEvents {
  std::vector<std::string>* heard = nullptr;
  std::string name;
  bool claims = false;
  bool onTubeCompleted(game::TubeController&) override {
    heard->push_back(name + " completed");
    return claims;
  }
  void onLevelWon() override { heard->push_back(name + " won"); }
  void onBoardChanged(game::BoardChange) override { heard->push_back(name + " changed"); }
};

class BoardEventsTest : public ::testing::Test {
 protected:
  Listener& add(const std::string& name, bool claims = false) {
    auto* l = w.createObject(name)->addComponent<Listener>();
    l->heard = &heard;
    l->name = name;
    l->claims = claims;
    list.add(*l, *l);
    return *l;
  }
  game::TubeController& someTube() { return *w.createObject("Tube")->addComponent<game::TubeController>(); }

  engine::World w;
  game::BoardEventList list;
  std::vector<std::string> heard;
};

TEST_F(BoardEventsTest, ListenersHearInTheirOrderAndAClaimStopsTheCompletion) {
  add("daily", true);
  add("tutorial");
  EXPECT_TRUE(list.tubeCompleted(someTube()));
  list.levelWon();
  EXPECT_EQ(heard, (std::vector<std::string>{"daily completed", "daily won", "tutorial won"}));
}

TEST_F(BoardEventsTest, AListenerWithoutAClaimLetsEveryOneHearIt) {
  add("tutorial");
  add("watcher");
  EXPECT_FALSE(list.tubeCompleted(someTube()));
  EXPECT_EQ(heard, (std::vector<std::string>{"tutorial completed", "watcher completed"}));
}

TEST_F(BoardEventsTest, AListenerIsOnTheListOnceAndNotAfterItIsGoneOrRemoved) {
  Listener& a = add("a");
  list.add(a, a);  // again: still once
  Listener& b = add("b");
  Listener& c = add("c");
  list.boardChanged(game::BoardChange::Placed);
  EXPECT_EQ(heard, (std::vector<std::string>{"a changed", "b changed", "c changed"}));

  heard.clear();
  w.destroy(&b.gameObject());
  w.step(1.0 / 60);  // the destroy happens at the frame's end
  list.remove(c);
  list.boardChanged(game::BoardChange::TubeAdded);
  EXPECT_EQ(heard, (std::vector<std::string>{"a changed"}));
}

}  // namespace
