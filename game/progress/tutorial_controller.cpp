/*
 * Runs the tutorial as a sequence of numbered steps. StartTutorial picks the first one, and each
 * accepted tap on the pointer adds one and hands the new number to UpdateTutorialStep, which taps
 * the tube the previous step pointed at and then points at the next. Board events drive the rest:
 * a completed tube releases a hint that was held back, and a finished pour either closes the level
 * or shows the hand again.
 */
#include "game/progress/tutorial_controller.h"

#include "game/modes/game_controller.h"
#include "game/board/tube_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/tube_pointer.h"
#include "engine/ui/font.h"

namespace game {

engine::Routine TutorialController::StartTutorial() {
  co_await engine::seconds(0.1);
  const int32_t best = GameManager::instance->userData->bestLevel;
  // A best level other than 0 or 1 leaves `step` as it was.
  if (best == 1) step = 3;
  if (best == 0) step = 0;
  co_await engine::seconds(0.1);
  // The steps do not need the tube colliders, because tapCurrent reaches the tube through the game
  // controller.
  DisableAllTubeCollider();
  if (pointer) {
    pointer->gameObject().setActive(true);
    pointer->InitPointer([this] { OnClickPointer(); });
  }
  if (textHint) textHint->gameObject().setActive(true);
  UpdateTutorialStep(step);
}

bool TutorialController::pointerTakesTap() const {
  if (!pointer) return false;
  bool shown = false;
  for (engine::GameObject* icon : {pointer->iconPointer, pointer->iconTrue, pointer->iconFalse})
    if (icon && icon->activeInHierarchy()) shown = true;
  if (!shown) return false;
  // Without a game controller there are no tubes to wait for, and a visible icon is enough.
  if (GameController* gc = GameController::instance.get())
    for (const TubeController* t : gc->tubes)
      if (!t->interactable || !t->fillingTubes.empty()) return false;
  return true;
}

bool TutorialController::onTubeCompleted(TubeController&) {
  const GameController* gc = GameController::instance.get();
  if (gc && gc->tutorialRunning()) tubeCompleted();
  return false;
}

void TutorialController::onPourFinished(TubeController&) {
  const GameController* gc = GameController::instance.get();
  if (!gc || !gc->tutorialRunning()) return;
  if (gc->completedTube >= gc->tubesToComplete)
    levelWon();
  else if (pointer)
    if (auto* hand = pointer->iconPointer) hand->setActive(true);
}

void TutorialController::OnClickPointer() {
  if (!pointerTakesTap()) return;
  step += 1;
  UpdateTutorialStep(step);
}

void TutorialController::tubeCompleted() {
  // The hint is shown once: after the reset to -1, a further completion leaves the text alone.
  if (waitingHint_ < 0) return;
  UpdateHintText(waitingHint_);
  waitingHint_ = -1;
}

void TutorialController::levelWon() {
  // A win at an earlier step, such as the first level's at step 2, changes nothing here.
  if (step != 7) return;
  step = 8;
  UpdateTutorialStep(step);
}

void TutorialController::UpdateHintText(int32_t index) {
  if (textHint && index >= 0 && index < static_cast<int32_t>(hints.size())) {
    textHint->text = hints[static_cast<std::size_t>(index)];
    if (const auto& font = engine::Text::defaultFont(); font && hintPlate)
      hintPlate->setSizeDelta({font->measure(textHint->text, textHint->fontSize) + kHintPlatePadding, hintPlate->sizeDelta().y});
  }
}

void TutorialController::DisableAllTubeCollider() {
  if (GameController* gc = GameController::instance.get())
    for (TubeController* t : gc->tubes) t->setColliderEnabled(false);
}

void TutorialController::pointAt(int32_t instanceIndex) {
  GameController* gc = GameController::instance.get();
  curTube = gc ? gc->getTubeByInstanceIndex(instanceIndex) : nullptr;
  if (curTube && pointer) pointer->transform().setPosition(curTube->transform().position());
}

void TutorialController::markOver(engine::GameObject* mark, int32_t instanceIndex) {
  if (!mark) return;
  mark->setActive(true);
  GameController* gc = GameController::instance.get();
  if (TubeController* t = gc ? gc->getTubeByInstanceIndex(instanceIndex) : nullptr)
    mark->transform().setPosition(t->transform().position() + engine::Vec3{0, 0.75f, 0});
}

void TutorialController::tapCurrent() {
  if (GameController* gc = GameController::instance.get())
    if (TubeController* t = curTube.get()) gc->interactTube(t);
}

void TutorialController::UpdateTutorialStep(int32_t _step) {
  // A pour's praise waits for the tube it completes; until then the instruction that led to it stays.
  waitingHint_ = -1;
  // The hint is parked before the switch below performs the tap, so a completion reported during
  // that tap already finds it.
  if (hintWaitsForCompletion(_step))
    waitingHint_ = _step;
  else if (_step >= 0 && _step < static_cast<int32_t>(hints.size()))
    UpdateHintText(_step);
  auto hide = [](engine::GameObject* o) {
    if (o) o->setActive(false);
  };
  engine::GameObject* hand = pointer ? pointer->iconPointer : nullptr;
  engine::GameObject* yes = pointer ? pointer->iconTrue : nullptr;
  engine::GameObject* no = pointer ? pointer->iconFalse : nullptr;
  switch (_step) {
    case 0: pointAt(0); break;
    // The tap comes before pointAt, which replaces `curTube`: step 1 taps tube 0 and then selects
    // tube 1, which step 2 taps.
    case 1: tapCurrent(); pointAt(1); break;
    case 2:
      tapCurrent();
      // Turning off the whole pointer object keeps its child hand hidden even when onPourFinished
      // activates it, so no further tap is accepted.
      if (pointer) pointer->gameObject().setActive(false);
      break;
    case 3: pointAt(0); break;
    case 4:
      tapCurrent();
      pointAt(1);
      // The hand gives way to the marks, but the pointer itself has moved to tube 1, so the tap is
      // still taken there.
      hide(hand);
      markOver(yes, 1);
      markOver(no, 2);
      break;
    case 5:
      tapCurrent();
      // The hand stays hidden from step 4 until onPourFinished shows it, so no tap is taken while
      // this pour runs.
      pointAt(0);
      hide(no);
      hide(yes);
      break;
    case 6:
      // The marks swap tubes: tube 1 was the right target in step 4 and is now the wrong one.
      tapCurrent();
      pointAt(2);
      markOver(no, 1);
      markOver(yes, 2);
      break;
    case 7:
      // With every icon hidden the pointer takes no tap; a winning pour moves on to step 8 through
      // levelWon.
      tapCurrent();
      hide(hand);
      hide(no);
      hide(yes);
      break;
    case 8:
      hide(hand);
      hide(no);
      hide(yes);
      break;
    default: break;
  }
}

}  // namespace game
