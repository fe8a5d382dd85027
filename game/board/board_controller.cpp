#include "game/board/board_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/physics2d.h"
#include "engine/core/world.h"
#include "game/board/interact_area.h"
#include "game/board/move_recorder.h"
#include "game/board/tube_controller.h"
#include "game/board/tube_pos_ui.h"

namespace game {

void BoardController::awake() {
  if (!instance) instance = this;
}

TubeController* BoardController::createTube(const TubeData& data) {
  engine::GameObject* slot = tubePosPf ? world().instantiate(tubePosPf, tubePosGrid) : nullptr;
  engine::GameObject* obj = world().instantiate(tubePf, tubeParent);
  auto* tube = obj->getComponent<TubeController>();
  tube->instanceIndex = nextInstanceIndex++;
  tube->setBorderSprite(tubeBorderSprite);
  tube->setShaders(tubeFillShader, useWave ? waveShader : std::string());
  tube->pourParticlePf = pourParticle;
  tube->useWave = useWave;
  tube->skinID = tubeSkinID;
  tube->posPoint = slot;
  tube->startUp(data);
  return tube;
}

engine::Routine BoardController::spawnTubes() {
  const bool daily = specialTubes;
  for (const TubeData& data : levelData->tubeDatas) {
    TubeController* t = createTube(data);
    if (daily) t->setSpecialTube();
    tubes.push_back(t);
    tubeCount += 1;
  }
  for (int32_t i = 0; i < levelData->empetyTubeCount + extraTubeCount; ++i) {
    TubeController* t = createTube(*empetyTubeData);
    if (daily) t->setSpecialTube();
    tubes.push_back(t);
    tubeCount += 1;
  }
  if (!tubes.empty()) tubes.front()->preparePourRoutines(static_cast<int>(tubes.size()));
  co_await engine::endOfFrame();
  for (TubeController* t : tubes) {
    t->getOriginalPos();
    t->transform().setPosition(t->originalPos);
  }
  boardPlaced = true;
  events.boardChanged(BoardChange::Placed);  // the board's room is known now
}

engine::Routine BoardController::spawnEmpetyTube() { return joinTube(empetyTubeData, false); }

engine::Routine BoardController::spawnCustomTube(const TubeData* tubeData) {
  return joinTube(tubeData, true);
}

engine::Routine BoardController::joinTube(const TubeData* tubeData, bool mayBeSpecial) {
  TubeController* t = createTube(*tubeData);
  if (mayBeSpecial && specialTubes) t->setSpecialTube();
  engine::Ref<TubeController> ref(t);
  tubesJoining += 1;
  co_await engine::endOfFrame();
  tubesJoining -= 1;
  if (!ref) co_return;
  tubes.push_back(t);
  t->getOriginalPos();
  t->transform().setPosition(t->originalPos);
  moveTubes();
  tubeCount += 1;
  events.boardChanged(BoardChange::TubeAdded);
}

void BoardController::moveTubes() {
  for (TubeController* t : tubes) t->move();
}

void BoardController::interactTube(TubeController* tube) {
  TubeController::finishPourBacks(this);  // an undo's reverse pour still showing ends at a tap
  engine::Camera* cam = engine::Camera::main();
  engine::BoxCollider2D* hit = nullptr;
  if (cam) {
    const engine::Vec3 w = cam->screenToWorld(world().input().pointerPosition());
    hit = engine::Physics2D::overlapPoint({w.x, w.y});
  }
  if (hit && !tube) tube = hit->gameObject().getComponent<TubeController>();
  if (!tube) {
    // A tap beside every tube puts a lifted tube down again (the tutorial's hand alone taps there).
    if (TubeController* f = firstBottle.get(); f && !tutorialRunning()) {
      f->deselect();
      firstBottle = nullptr;
    }
    return;
  }
  if (!tube->interactable) return;

  // A tube that may not be lifted (completed, full of one colour awaiting its completion test, being
  // poured into, pouring, or empty) never becomes the selection: where the table would lift it, the
  // tap changes nothing.
  TubeController* f = firstBottle.get();
  if (!f) {
    if (tube->canBeLifted()) {
      firstBottle = tube;
      tube->select();
    } else {
      tube->deselect();
      firstBottle = nullptr;
    }
  } else if (tube == f) {
    f->deselect();
    firstBottle = nullptr;
  } else if (tube->isCompleted) {
    // Dropped: the lifted tube stays lifted.
  } else {
    secondBottle = tube;
    f->updateTopColorValues();
    tube->updateTopColorValues();
    if (tube->fillBottleCheck(f->topColor)) {
      f->deselect();
      f->tubeControllerRef = tube;
      firstBottle = nullptr;
      f->startColorTransfer();
    } else {
      // It cannot take that colour: it shakes its head, and the selection moves as the table says.
      tube->refuse();
      if (tube->canBeLifted()) {
        f->deselect();
        f->tubeControllerRef = tube;
        firstBottle = tube;
        tube->select(false);
      }
    }
  }
  secondBottle = nullptr;
}

bool BoardController::tapWouldLift(const TubeController& tube) const {
  if (!tube.interactable) return false;
  const TubeController* f = firstBottle.get();
  if (!f) return tube.canBeLifted();
  if (&tube == f || tube.isCompleted || f->numberOfColorsInBottle <= 0) return false;
  // As the tap refreshes the top values first: the lifted tube's top layer decides.
  const engine::Color& top = f->bottleColors[static_cast<std::size_t>(f->numberOfColorsInBottle - 1)];
  return !tube.fillBottleCheck(top) && tube.canBeLifted();
}

bool BoardController::liftable(const TubeController& tube) const {
  const engine::Camera* cam = engine::Camera::main();
  if (!cam || world().paused() || !tapWouldLift(tube)) return false;  // a paused game drops its input
  const engine::Vec2 screen = cam->worldToScreen(tube.transform().position());
  if (!dynamic_cast<const InteractArea*>(world().pointerTargetAt(screen))) return false;
  const engine::Vec3 w = cam->screenToWorld(screen);
  bool flying = false;
  for (const TubeController* t : tubes) flying = flying || t->pouringBack();
  if (!flying) {
    const engine::BoxCollider2D* hit = engine::Physics2D::overlapPoint({w.x, w.y});
    return hit && hit->gameObject().getComponent<TubeController>() == &tube;
  }
  // A tap first ends an undo's reverse pour, which puts the tube that flies it back in its place,
  // upright: the hit test then finds the tubes as they will stand. Where two hit areas overlap it is
  // not told which one a tap would find, so neither counts as liftable.
  auto covers = [&w](const TubeController& t) {
    const engine::BoxCollider2D* c = t.collider;
    if (!c || !c->isActiveAndEnabled()) return false;
    if (!t.pouringBack()) return c->overlapsPoint({w.x, w.y});
    const engine::Vec3 s = t.transform().lossyScale();
    if (s.x == 0 || s.y == 0) return false;
    const float x = (w.x - t.originalPos.x) / s.x - c->offset.x, y = (w.y - t.originalPos.y) / s.y - c->offset.y;
    return std::fabs(x) <= c->size.x / 2 && std::fabs(y) <= c->size.y / 2;
  };
  if (!covers(tube)) return false;
  for (const TubeController* t : tubes)
    if (t != &tube && covers(*t)) return false;
  return true;
}

void BoardController::addCompletedTube() {
  completedTube += 1;
  if (completedTube >= tubesToComplete) events.levelWon();
}

void BoardController::spawnExplosion(engine::Vec3 pos) {
  if (!explosionPf) return;
  engine::GameObject* e = world().instantiate(explosionPf, nullptr);
  e->transform().setLocalPosition(pos);
  e->transform().setLocalRotation(0);
}

TubeController* BoardController::getTubeByInstanceIndex(int32_t index) const {
  if (!tubeParent) return nullptr;
  for (engine::GameObject* child : tubeParent->children())
    if (auto* t = child->getComponent<TubeController>(); t && t->instanceIndex == index) return t;
  return nullptr;
}

bool BoardController::boardHasRoom() const {
  if (!tubePosGrid) return true;
  int32_t slots = 0;
  for (const engine::GameObject* slot : tubePosGrid->children()) slots += !slot->destroyPending();
  return slots < TubePosUI::kMostTubes;
}

void BoardController::position(Board& out, std::vector<engine::Color>& palette, std::vector<int>* tubeAt) const {
  palette.clear();
  if (tubeAt) tubeAt->clear();
  std::size_t n = 0;
  for (std::size_t i = 0; i < tubes.size(); ++i) {
    const TubeController* t = tubes[i];
    if (!t || t->isCompleted) continue;
    if (n == out.tubes.size()) out.tubes.emplace_back().reserve(Board::kCapacity);
    std::vector<int>& layers = out.tubes[n++];
    layers.clear();
    for (int l = 0; l < t->numberOfColorsInBottle; ++l) {
      const engine::Color& c = t->bottleColors[static_cast<std::size_t>(l)];
      std::size_t k = 0;
      while (k < palette.size() && !engine::sameColor(palette[k], c)) ++k;
      if (k == palette.size()) palette.push_back(c);
      layers.push_back(static_cast<int>(k));
    }
    if (tubeAt) tubeAt->push_back(static_cast<int>(i));
  }
  out.tubes.resize(n);
  out.tubesToComplete = tubesToComplete - completedTube;
  out.completed.clear();
  out.completionCount = 0;
}

void BoardController::removeTube(TubeController& tube) {
  std::erase(tubes, &tube);
  tubeCount -= 1;
  if (tube.posPoint) world().destroy(tube.posPoint);
  events.boardChanged(BoardChange::TubeRemoved);
}

}  // namespace game
