#pragma once
// Watches the board for a dead end: once every pour has settled, when no pour can change the position
// (or, with a prover installed, when the position can provably no longer be won), it opens a small
// card that says so and offers Undo and Restart. It never opens while a pour is in flight, and closes
// itself when the position is live again (after an undo, an extra tube). The daily run and the
// tutorial are left alone, and so is a board that could not be won from its start.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "game/board/board.h"
#include "game/board/board_events.h"

namespace game {

class GameController;
class MainUI;

class DeadEndWatcher : public engine::Component, public BoardEvents {
 public:
  // The position as colour indexes (layers bottom first), the tubes still to complete. True: it can
  // still be won; false: proved lost; none: not known in the prover's budget. Installed by the app.
  using Prover = std::function<std::optional<bool>(const std::vector<std::vector<int>>& tubes, int toComplete)>;
  static inline Prover prover;

  MainUI* card = nullptr;  // configured
  bool deadEnd = false;    // the card is up for the current position

  void update() override;
  // The position changes only through a pour, a completion, an undo or a tube joining or leaving: the
  // watcher looks again once the board has settled after one of them.
  void onPourRecorded(const TubeMoveRecord&) override { lookAgain_ = true; }
  bool onTubeCompleted(TubeController&) override {
    lookAgain_ = true;
    return false;
  }
  void onBoardChanged(BoardChange) override { lookAgain_ = true; }

  // No pour changes the position: every legal one is the whole of a one-colour tube, not full, into an
  // empty tube.
  static bool noUsefulPour(const GameController& gc);

  // The board without its completed tubes, colours as indexes in order of first appearance.
  static std::vector<std::vector<int>> position(const GameController& gc);

 private:
  // The board's position (BoardController::position) into a board kept from one look to the next (a
  // look after every move allocates nothing).
  const std::vector<std::vector<int>>& keptPosition(const GameController& gc) const;
  mutable std::vector<engine::Color> palette_;
  mutable Board position_;
  bool startChecked_ = false, startWinnable_ = false;
  bool settled(const GameController& gc) const;
  bool evaluate(const GameController& gc) const;
  bool lookAgain_ = true;
};

}  // namespace game
