/*
 * Keeps the pours as a stack and reverses the newest. record pushes a pour with both tubes'
 * completion flags as they stand, markCompleted corrects the receiver's flag afterwards, and Undo
 * uses the flags to restore the tubes and the board's completed count. Undo settles the counts at
 * once and leaves the returning liquid to pourBack, which is display.
 */
#include "game/board/move_recorder.h"

#include "game/board/board_controller.h"
#include "game/board/tube_controller.h"

namespace game {

void MoveRecorder::start() {
  gc = BoardController::instance.get();
  moveList.reserve(kMovesReserved);
}

void MoveRecorder::record(TubeController& source, TubeController& receiver) {
  moveList.push_back({source.instanceIndex, receiver.instanceIndex, source.topColor,
                      source.numberOfColorsToTransfer, source.isCompleted, receiver.isCompleted,
                      &source, &receiver});
  if (gc) gc->events.pourRecorded(moveList.back());
}

void MoveRecorder::markCompleted(const TubeController& receiver) {
  // Searched from the newest back, since a pour between other tubes may have been recorded after
  // the one into this receiver.
  for (auto it = moveList.rbegin(); it != moveList.rend(); ++it)
    if (it->secondTube.get() == &receiver) {
      it->secondTubeIsCompleted = true;
      return;
    }
}

void MoveRecorder::Undo() {
  if (moveList.empty() || !undoAllowed || !gc) return;
  if (!undoOffered) return;
  for (auto* t : gc->tubes)
    if (!t->fillingTubes.empty()) return;
  // Checked before the pop, so a refused undo leaves the list as it was.
  if (!moveList.back().firstTube || !moveList.back().secondTube) return;
  undoAllowed = false;
  // An earlier undo's reverse pour still showing ends at once.
  TubeController::finishPourBacks(gc);
  // A lifted tube is put down first: the undo may change what it holds (even empty it).
  if (TubeController* lifted = gc->firstBottle.get()) lifted->deselect();
  gc->firstBottle = nullptr;
  // A copy, because pop_back destroys the element.
  const TubeMoveRecord rec = moveList.back();
  moveList.pop_back();

  TubeController* source = rec.firstTube.get();
  TubeController* receiver = rec.secondTube.get();
  // The levels shown until the layers have gone back (the counts settle now).
  const float sourceShown = source ? source->shownFill() : 0, receiverShown = receiver ? receiver->shownFill() : 0;
  if (TubeController* s = source) {
    s->toFill(s->fillAmounts[static_cast<std::size_t>(std::min(TubeController::kCapacity, rec.colorAmount + s->numberOfColorsInBottle))]);
    // Uses the old count, so it must run before the count is raised: with 1 layer left and 2
    // coming back, slots 1 and 2 take the colour and the count becomes 3.
    for (int i = 0; i < rec.colorAmount && s->numberOfColorsInBottle + i < TubeController::kCapacity; ++i)
      s->bottleColors[static_cast<std::size_t>(s->numberOfColorsInBottle + i)] = rec.color;
    s->numberOfColorsInBottle = std::min(TubeController::kCapacity, s->numberOfColorsInBottle + rec.colorAmount);
    s->updateColorsOnShader();
    s->updateTopColorValues();
    s->isCompleted = rec.firstTubeIsCompleted;
    if (rec.firstTubeIsCompleted) gc->completedTube += 1;
  }
  if (TubeController* t = receiver) {
    t->toFill(t->fillAmounts[static_cast<std::size_t>(std::max(0, t->numberOfColorsInBottle - rec.colorAmount))]);
    t->numberOfColorsInBottle = std::max(0, t->numberOfColorsInBottle - rec.colorAmount);
    t->updateColorsOnShader();
    t->updateTopColorValues();
    t->isCompleted = false;
    // The count drops just when the receiver was marked completed for this pour.
    if (rec.secondTubeIsCompleted) gc->completedTube -= 1;
  }
  // The layers pour back from the receiver into the source.
  if (source && receiver && source != receiver) receiver->pourBack(*source, receiverShown, sourceShown);
  // Sent after both tubes are settled; undoAllowed is still false, so a listener calling Undo gets
  // nothing.
  gc->events.boardChanged(BoardChange::PourUndone);
  undoAllowed = true;
}

}  // namespace game
