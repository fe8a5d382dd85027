#include "game/modes/dead_end_watcher.h"

#include "engine/core/color.h"
#include "game/modes/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/board/tube_controller.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/progress/game_manager.h"
#include "game/shell/main_ui.h"

namespace game {
namespace {

bool oneColour(const TubeController& t) {
  for (int i = 1; i < t.numberOfColorsInBottle; ++i)
    if (!engine::sameColor(t.bottleColors[static_cast<std::size_t>(i)], t.bottleColors[0])) return false;
  return true;
}

}  // namespace

bool DeadEndWatcher::noUsefulPour(const GameController& gc) {
  for (const TubeController* a : gc.tubes) {
    if (!a || a->isCompleted || a->numberOfColorsInBottle == 0) continue;
    const engine::Color top = a->bottleColors[static_cast<std::size_t>(a->numberOfColorsInBottle - 1)];
    for (const TubeController* b : gc.tubes) {
      if (!b || b == a || b->isCompleted || !b->fillBottleCheck(top)) continue;
      // A one-colour tube poured whole into an empty one gives the same board with two tubes swapped,
      // unless it is full and so completes the receiver.
      if (b->numberOfColorsInBottle == 0 && oneColour(*a) && a->numberOfColorsInBottle < TubeController::kCapacity) continue;
      return false;
    }
  }
  return true;
}

bool DeadEndWatcher::settled(const GameController& gc) const {
  if (!gc.boardPlaced) return false;
  for (const TubeController* t : gc.tubes)
    if (!t || !t->interactable || !t->canMove || !t->fillingTubes.empty() || t->isMoving) return false;
  return true;
}

std::vector<std::vector<int>> DeadEndWatcher::position(const GameController& gc) {
  std::vector<engine::Color> palette;
  Board board;
  gc.position(board, palette);
  return board.tubes;
}

const std::vector<std::vector<int>>& DeadEndWatcher::keptPosition(const GameController& gc) const {
  gc.position(position_, palette_);
  return position_.tubes;
}

bool DeadEndWatcher::evaluate(const GameController& gc) const {
  if (noUsefulPour(gc)) return true;
  const int left = gc.tubesToComplete - gc.completedTube;
  if (!prover || left <= 0) return false;
  const std::optional<bool> winnable = prover(keptPosition(gc), left);
  return winnable.has_value() && !*winnable;
}

void DeadEndWatcher::update() {
  const GameController* gc = GameController::instance.get();
  if (!gc || !card) return;
  const bool tutorial = GameManager::instance && GameManager::instance->userData && gc->tutorialRunning();
  const bool daily = gc->dailyChallengeCon && gc->dailyChallengeCon->isActive;
  if (tutorial || daily || gc->completedTube >= gc->tubesToComplete) {
    if (deadEnd && card->isOpen()) card->closePanel();
    deadEnd = false;
    return;
  }
  if (!settled(*gc)) return;
  if (!lookAgain_) return;
  lookAgain_ = false;
  // Only a level that could be won when it began can come to a dead end ("no longer" winnable): every
  // shipped level can; a made-up board that never could is left alone.
  if (!startChecked_) {
    startChecked_ = true;
    startWinnable_ = true;
    if (prover) {
      const std::optional<bool> w = prover(keptPosition(*gc), gc->tubesToComplete - gc->completedTube);
      startWinnable_ = w.value_or(true);
    }
  }
  if (!startWinnable_) return;
  const bool dead = evaluate(*gc);
  if (dead && !deadEnd) card->openPanel();
  if (!dead && deadEnd && card->isOpen()) card->closePanel();
  deadEnd = dead;
}

}  // namespace game
