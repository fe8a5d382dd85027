/*
 * Runs one tube: its layers, its look and the animated pour into another tube. startColorTransfer
 * moves the layers in the data at once, and the routines then show it, each starting the next:
 * moveBottle, rotateBottle, rotateBottleBack, moveBottleBack. During the pour the source is locked
 * by interactable and the receiver by canMove, fillingTubes and pendingCompleteChecks, because
 * several sources may pour into one receiver. The receiver is released after the tilt and checked
 * for completion once the source is upright again. Layer counts therefore run ahead of the visible
 * fill level until the pour ends.
 */
#include "game/board/tube_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/alpha_group.h"
#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/board/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/board/pour_rules.h"
#include "game/board/pour_particle.h"
#include "game/board/pour_stream_pool.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/shell/sound_local_assets.h"
#include "game/modes/lucky_challenge_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/tube_pointer.h"
#include "game/progress/tutorial_controller.h"

namespace game {
namespace {
constexpr engine::Color kCoverGrey{0.5f, 0.5f, 0.5f, 1.0f};
bool same(const engine::Color& a, const engine::Color& b) { return engine::sameColor(a, b); }
bool luckyActive(const GameController* gc) { return gc && gc->luckyChallengeCon && gc->luckyChallengeCon->isActive; }
}  // namespace

void TubeController::startUp(const TubeData& data) {
  tubeData = &data;
  gc = GameController::instance.get();
  fillingTubes.reserve(kCapacity);  // at most one pour per layer it can take
  // Layers beyond kCapacity are ignored, which keeps the fixed arrays below within bounds.
  numberOfColorsInBottle = static_cast<int32_t>(std::min<std::size_t>(data.colorDatas.size(), kCapacity));
  // The index of the slot just below the top one: 4 layers give 2, and 2 or fewer give 0.
  blockIndex = std::max(0, numberOfColorsInBottle - 2);
  for (int i = 0; i < numberOfColorsInBottle; ++i)
    bottleColors[static_cast<std::size_t>(i)] = data.colorDatas[static_cast<std::size_t>(i)]->color;

  setSortingOrder(instanceIndex);
  setBorderSprite(borderSprite);
  if (anim) anim->setTrigger("Start");
  // fillAmounts is indexed by the number of layers, so it needs an entry for 0 as well as one for
  // a full tube.
  toFill(fillAmounts[static_cast<std::size_t>(numberOfColorsInBottle)]);
  setSarm(sarm);  // every parameter a pour sets is on the material from the start
  updateColorsOnShader();

  updateTopColorValues();

  // The lower layers are hidden; with 4 layers, slots 0 to 2 turn grey and only the top one shows.
  // bottleColors keeps the real colours, so the pour rules are not affected and uncover can
  // restore them.
  if (luckyActive(gc)) {
    for (int s = 0; s < std::min(numberOfColorsInBottle, 3); ++s) {
      if (auto* b = blocks[static_cast<std::size_t>(s)]) b->setActive(true);
      setLayerColor(s + 1, kCoverGrey);
    }
  }
}

// Must run again whenever the layers have changed. An empty tube keeps its old values, so callers
// test numberOfColorsInBottle before relying on them.
void TubeController::updateTopColorValues() {
  const int n = numberOfColorsInBottle;
  if (n == 0) return;
  topColor = bottleColors[static_cast<std::size_t>(n - 1)];
  numberOfTopColorLayers = rules::topRunLength(bottleColors.data(), n, same);
  // Picks the tilt that pours off the whole top run. With 4 layers and a run of 1 it is 1 - 4 + 3
  // = 0, and a tube emptied completely gets 3; fewer layers left means a higher index.
  rotationIndex = numberOfTopColorLayers - n + 3;
}

bool TubeController::isFullOfOneColour() const {
  return numberOfColorsInBottle == kCapacity && rules::isFullOfOneColour(bottleColors.data(), numberOfColorsInBottle, same);
}

bool TubeController::canBeLifted() const {
  if (isCompleted || numberOfColorsInBottle <= 0 || !interactable || !canMove || !fillingTubes.empty()) return false;
  // The layers count as poured before the animation ends, so a tube can already be full of one
  // colour while its completion check is still to come. Lifting it then would take layers out of a
  // tube about to complete.
  return !(pendingCompleteChecks > 0 && isFullOfOneColour());
}

bool TubeController::fillBottleCheck(const engine::Color& colorToCheck) const {
  return rules::canReceive(bottleColors.data(), numberOfColorsInBottle, colorToCheck, same);
}

// Commits the whole pour to both tubes before anything moves, so a later tap is judged on the
// final counts. From here on the routines change only the look, the locks and the completion
// state.
void TubeController::startColorTransfer() {
  // Callers check both ends; a pour from an empty tube or into a full one would break the counts.
  TubeController* target = tubeControllerRef.get();
  if (!target || target == this || numberOfColorsInBottle <= 0 ||
      rules::pourAmount(numberOfTopColorLayers, target->numberOfColorsInBottle) < 1)
    return;
  TubeController& t = *target;
  deselect();
  // Has to come before moveBottle, as rotateBottle reads the pivot and the direction chosen here.
  chooseRotationPointAndDirection();
  t.canMove = false;
  // One entry per source still pouring; releaseReceiver removes it and unlocks the receiver when
  // the list is empty.
  t.fillingTubes.push_back(this);
  t.pendingCompleteChecks += 1;

  // Worked out before either count changes. A run of 3 into a tube holding 3 layers moves only 1.
  const int k = rules::pourAmount(numberOfTopColorLayers, t.numberOfColorsInBottle);
  numberOfColorsToTransfer = k;
  const int m = t.numberOfColorsInBottle;
  for (int i = 0; i < k; ++i) {
    t.bottleColors[static_cast<std::size_t>(m + i)] = topColor;
    t.setLayerColor(m + i + 1, topColor);
  }
  // The tilt follows the layers that really move, not the whole run. From 4 layers with a run of
  // 3, moving 1 gives 1 - 4 + 3 = 0 where updateTopColorValues had set 2. It uses the count from
  // before the subtraction below.
  rotationIndex = k - numberOfColorsInBottle + 3;
  numberOfColorsInBottle -= k;
  // blockIndex only goes down here: 4 layers less 1 leaves 3 and gives 1.
  if (numberOfColorsInBottle - 2 < blockIndex) blockIndex = std::max(0, numberOfColorsInBottle - 2);
  t.numberOfColorsInBottle += k;

  if (luckyActive(gc)) {
    // Uncovers every slot above blockIndex, so the new top layer shows. With 3 layers left,
    // blockIndex is 1 and slot 2 is uncovered; with 2 left it is 0 and slots 2 and 1 are. Slot 0
    // waits for the next line, when at most one layer is left.
    if (blockIndex <= 1)
      for (int s = 2; s > blockIndex; --s) uncover(s);
    if (numberOfColorsInBottle <= 1) uncover(0);
  }

  // With 10 tubes the receiver gets order 12 and the stream, set in rotateBottle, gets 11. The
  // source takes its own index plus 100.
  setSortingOrder(instanceIndex + 100);
  t.setSortingOrder((gc ? gc->tubeCount : 0) + 2);
  interactable = false;
  setColliderEnabled(false);
  startRoutine(moveBottle());
}

// The slot counts from 0 and the layer number from 1, hence the + 1. A slot just poured off still
// holds its colour in bottleColors, so the draining liquid is drawn in the right colour.
void TubeController::uncover(int slot) {
  if (auto* b = blocks[static_cast<std::size_t>(slot)]) b->setActive(false);
  setLayerColor(slot + 1, bottleColors[static_cast<std::size_t>(slot)]);
}

namespace {
constexpr std::string_view kLayerParams[4] = {"_C1", "_C2", "_C3", "_C4"};
}

void TubeController::toFill(float f) {
  fillAmount = f;
  if (fillSR && fillSR->material) fillSR->material->setFloat("_FillAmount", f);
}

void TubeController::setSarm(float v) {
  sarm = v;
  if (fillSR && fillSR->material) fillSR->material->setFloat("_SARM", v);
}

// Changes only the look; n runs from 1 to 4 and bottleColors stays as it is. The value is also
// kept in layerColors, so it is known even when there is no material.
void TubeController::setLayerColor(int n, const engine::Color& c) {
  layerColors[static_cast<std::size_t>(n - 1)] = c;
  if (fillSR && fillSR->material) fillSR->material->setColor(kLayerParams[n - 1], c);
}

void TubeController::setSortingOrder(int order) {
  sortingOrder = order;
  if (sortingGroup) sortingGroup->sortingOrder = order;
}

void TubeController::setWaveColor(const engine::Color& c) {
  waveColor = c;
  if (waveFx)
    if (engine::GameObject* first = waveFx->child(0))
      if (auto* sr = first->getComponent<engine::SpriteRenderer>()) sr->color = c;
}

void TubeController::setBorderSprite(const std::string& path) {
  borderSprite = path;
  if (path.empty()) return;
  const engine::Sprite s = engine::Assets::shared().sprite(path);
  if (borderSR) borderSR->sprite = s;
  if (fillMask) fillMask->sprite = s;
}

void TubeController::setShaders(const std::string& fill, const std::string& wave) {
  fillShader = fill;
  waveShader = wave;
  if (fillSR && !fill.empty()) {
    if (!fillSR->material) fillSR->material = std::make_shared<engine::Material>();
    fillSR->material->setShader(engine::Assets::shared().shader(fill));
  }
  if (waveFx && !wave.empty())
    if (engine::GameObject* first = waveFx->child(0))
      if (auto* sr = first->getComponent<engine::SpriteRenderer>()) {
        if (!sr->material) sr->material = std::make_shared<engine::Material>();
        sr->material->setShader(engine::Assets::shared().shader(wave));
      }
}

// The wave's local height is the fill level itself, so it rides on the surface as the tube fills.
void TubeController::fillUp(float fillAmountToAdd) {
  toFill(fillAmount + fillAmountToAdd);
  if (waveFx) waveFx->transform().setLocalPosition({0, fillAmount + fillAmountToAdd, 0});
}

// Adds to the current angle, so callers pass the change since the last frame and not the total.
// The depth z is kept.
void TubeController::rotateAround(engine::Vec3 pivot, float degrees) {
  const engine::Vec3 p = transform().position();
  const engine::Vec2 r = engine::rotateDeg({p.x - pivot.x, p.y - pivot.y}, degrees);
  transform().setPosition({pivot.x + r.x, pivot.y + r.y, p.z});
  transform().setRotation(transform().rotation() + degrees);
}

float TubeController::pourCeilingY() const {
  const auto* area = gc && gc->pourCeiling ? gc->pourCeiling->getComponent<engine::RectTransform>() : nullptr;
  const engine::Canvas* canvas = area ? area->canvas() : nullptr;
  // With no ceiling the limit is infinite, so the excess in pourPose is negative and the pour is
  // not lowered.
  if (!canvas) return std::numeric_limits<float>::infinity();
  const engine::Rect r = area->canvasRect();
  return canvas->canvasToWorld({r.x, r.y}).y;
}

// Works out where the tube's own origin goes for the pour and how high the tilted tube will reach,
// without moving anything. It must be called while the tube is upright, since it measures from the
// current rim positions.
TubeController::PourPose TubeController::pourPose(const TubeController& receiver, int32_t tiltIndex) const {
  // The same choice of pivot as chooseRotationPointAndDirection: from the right it pours over its left
  // rim onto the receiver's right rim, otherwise over its right rim onto the receiver's left one.
  const bool fromRight = transform().position().x > receiver.transform().position().x;
  const engine::GameObject* pivot = fromRight ? leftRotationPoint : rightRotationPoint;
  const engine::GameObject* rim = fromRight ? receiver.rightRotationPoint : receiver.leftRotationPoint;
  PourPose pose;
  pose.at = rim ? rim->transform().position() : receiver.transform().position();
  pose.ceiling = pourCeilingY();
  // World distances (the board may scale its tubes), taken while the tube stands upright.
  const float pivotAbove = pivot ? pivot->transform().position().y - transform().position().y : 0.0f;
  // Tilting about one rim lifts the other by the rim's width times the sine of the full tilt.
  const float span = leftRotationPoint && rightRotationPoint
                         ? std::abs(rightRotationPoint->transform().position().x - leftRotationPoint->transform().position().x)
                         : 0.0f;
  const float tilt = rotationValues[static_cast<std::size_t>(std::clamp(tiltIndex, 0, 3))];
  // The angle is capped at 90 degrees, where the far rim is highest; a larger tilt still passes
  // through that point. With a rim 1 unit wide, a 30 degree tilt lifts it by 0.5 and a tilt of 90
  // or more by 1.
  const float reach = pivotAbove + span * std::sin(std::min(std::abs(tilt), 90.0f) * 3.14159265f / 180.0f) + kCapHeight;
  const float excess = pose.at.y + reach - pose.ceiling;
  if (excess > 0) {
    // The lowest origin that still keeps the pouring rim kLowestPour from the receiver's rim. This
    // limit wins over the ceiling, so pose.top can still end up above it.
    const float lowest = (rim ? rim->transform().position().y : pose.at.y) + kLowestPour - pivotAbove;
    pose.at.y = std::max(pose.at.y - excess, lowest);
  }
  pose.top = pose.at.y + reach;
  return pose;
}

// The way over takes 1 / (2 * moveSpeed) seconds whatever the distance; a moveSpeed of 5 would
// give 0.1. The loop ends once progress has passed 1, so the exact end is set after it.
engine::Routine TubeController::moveBottle() {
  TubeController* t = tubeControllerRef.get();
  startPosition = transform().position();
  // On the receiver's rim on its side; lower where the board's upper edge needs it.
  endPosition = pourPose(*t, rotationIndex).at;
  float progress = 0;
  while (progress <= 1) {
    transform().setPosition(engine::lerp(startPosition, endPosition, engine::clamp01(progress)));
    progress += world().time().deltaTime * moveSpeed * 2;
    co_await engine::endOfFrame();
  }
  transform().setPosition(endPosition);
  startRoutine(rotateBottle());
}

// Tilts the source about the chosen pivot and lets the liquid level follow fillAmountCurve. The
// angle a runs from 0 to A and carries the direction's sign, so the curves are read with negative
// angles when pouring to the left. The tube's rotation itself ends at -A.
engine::Routine TubeController::rotateBottle() {
  float t = 0, lastAngleValue = 0;
  const float A = directionMultiplier * rotationValues[static_cast<std::size_t>(rotationIndex)];
  PourParticle* pourParticle = nullptr;
  const engine::Vec3 at = choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position();
  if (gc && gc->pourStreams) {
    // The board keeps its streams (of the equipped look, as pourParticlePf).
    pourParticle = gc->pourStreams->take(at);
  } else if (pourParticlePf) {
    engine::GameObject* stream = world().instantiate(pourParticlePf, nullptr);
    stream->transform().setLocalPosition(at);
    stream->transform().setLocalScale({transform().lossyScale().x, transform().lossyScale().y, 1});  // as big as the tube
    pourParticle = stream->getComponentInChildren<PourParticle>();
  }
  if (pourParticle) pourParticle->setSortingOrder((gc ? gc->tubeCount : 0) + 1);
  // The stream can go away during the waits below, so it is used only through this reference from
  // here on.
  engine::Ref<PourParticle> streamRef(pourParticle);
  bool streaming = false;
  // The level before the pour. The count was already lowered, so the moved layers are added back:
  // 2 left plus 2 moved reads fillAmounts[4].
  const float sourceFill = fillAmounts[static_cast<std::size_t>(numberOfColorsToTransfer + numberOfColorsInBottle)];

  while (t < timeToRotate) {
    const float a = engine::clamp01(t / timeToRotate) * A;
    const engine::Vec3 pivot = choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position();
    rotateAround(pivot, lastAngleValue - a);
    setSarm(scaleAndRotationMultiplierCurve.evaluate(a));
    // Nothing flows until the tilt is steep enough for the curve to fall below the starting level;
    // the stream, its sound and the wave wait for that.
    if (sourceFill > fillAmountCurve.evaluate(a)) {
      // Read anew each frame, as the receiver may have gone since the last one.
      TubeController* target = tubeControllerRef.get();
      if (useWave && target && target->waveFx) {
        target->setWaveColor(topColor);
        target->waveFx->setActive(true);
      }
      if (!streaming) {
        streaming = true;
        if (streamRef) {
          streamRef->startUp(topColor);
          streamRef->play();
        }
        PlayLocalSound("pourwater");
      }
      // The receiver rises by exactly what the source lost since the previous frame (in the first frame
      // that flows the source stood at its resting level, not yet at the curve's value).
      const float before = fillAmount;
      toFill(fillAmountCurve.evaluate(a));
      if (target) target->fillUp(before - fillAmount);
    }
    // The multiplier depends on the angle, so the tilt can speed up or slow down on its way and
    // timeToRotate is the length only at a multiplier of 1.
    t += world().time().deltaTime * rotationSpeedMultiplier.evaluate(a);
    lastAngleValue = a;
    co_await engine::endOfFrame();
  }

  setSarm(scaleAndRotationMultiplierCurve.evaluate(A));
  TubeController* target = tubeControllerRef.get();
  // The tilt stops a little short of its full angle: what the source gives up in the snap to the full
  // angle reaches the receiver too, so the release finds it at its exact level and nothing jumps.
  const float rest = fillAmount - fillAmountCurve.evaluate(A);
  toFill(fillAmountCurve.evaluate(A));
  if (streaming && target && rest > 0) target->fillUp(rest);
  // The wave is hidden only by the last source still pouring. This must come before
  // releaseReceiver, which takes this tube off the list and would leave a size of 0.
  if (target && target->useWave && target->fillingTubes.size() == 1) target->startRoutine(target->hideWaveFx());
  if (streamRef) streamRef->stop();
  releaseReceiver();
  startRoutine(rotateBottleBack());
}

// Ends this tube's hold on the receiver. While other sources are still pouring, the receiver stays
// locked and keeps its running level. When the last one leaves, the level is set to the exact
// value for its layer count, which removes small errors from the frame by frame filling.
void TubeController::releaseReceiver() {
  TubeController* t = tubeControllerRef.get();
  if (!t) return;
  if (gc && gc->moveRecorder) gc->moveRecorder->record(*this, *t);
  std::erase(t->fillingTubes, this);
  if (t->fillingTubes.empty()) {
    t->toFill(t->fillAmounts[static_cast<std::size_t>(t->numberOfColorsInBottle)]);
    t->interactable = true;
    t->canMove = true;
  }
}

engine::Routine TubeController::rotateBottleBack() {
  const float A = directionMultiplier * rotationValues[static_cast<std::size_t>(rotationIndex)];
  float t = 0, lastAngleValue = A;
  while (t < timeToRotate) {
    // Runs from A back to 0, at constant speed unlike the way there.
    const float a = A + (0 - A) * engine::clamp01(t / timeToRotate);
    const engine::Vec3 pivot = choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position();
    rotateAround(pivot, lastAngleValue - a);
    setSarm(scaleAndRotationMultiplierCurve.evaluate(a));
    lastAngleValue = a;
    t += world().time().deltaTime;
    co_await engine::endOfFrame();
  }
  // The run length and tilt still describe the layers from before the pour, so they are renewed
  // before the tube can be chosen again.
  updateTopColorValues();
  // Many small turns leave a rounding error; the exact angle keeps it from growing from pour to
  // pour.
  transform().setRotation(0);
  setSarm(scaleAndRotationMultiplierCurve.evaluate(0));
  if (TubeController* target = tubeControllerRef.get()) {
    // Matches the increment in startColorTransfer, one for each pour. It comes before the check,
    // and the floor of 0 covers a counter that was cleared in the meantime.
    target->pendingCompleteChecks = std::max(0, target->pendingCompleteChecks - 1);
    // With two sources pouring, the check waits until no source is left in the list, so the tube
    // does not complete while liquid is still falling into it.
    if (target->numberOfColorsInBottle == kCapacity && target->fillingTubes.empty()) target->completeCheck();
  }
  startRoutine(moveBottleBack());
}

engine::Routine TubeController::moveBottleBack() {
  co_await engine::endOfFrame();
  startPosition = transform().position();
  // originalPos is the resting place and not where this pour began, since a selected or moving
  // tube may start elsewhere.
  endPosition = originalPos;
  float progress = 0;
  while (progress <= 1) {
    transform().setPosition(engine::lerp(startPosition, endPosition, engine::clamp01(progress)));
    progress += world().time().deltaTime * moveSpeed * 2;
    co_await engine::endOfFrame();
  }
  transform().setPosition(originalPos);
  setSortingOrder(instanceIndex);
  // Another source may still be pouring into the receiver, which then has to keep its raised
  // order; that source puts it back.
  if (TubeController* target = tubeControllerRef.get(); target && target->fillingTubes.empty())
    target->setSortingOrder(target->instanceIndex);

  interactable = true;
  const bool tutorial = GameManager::instance && GameManager::instance->userData &&
                        GameManager::instance->userData->isTutorial;
  if (tutorial) {
    // The tutorial alone taps tubes: the hand shows again (unless this pour won the level) and the
    // collider stays off.
    TutorialController* tutor = gc ? gc->tutorialController : nullptr;
    if (tutor && gc->completedTube >= gc->tubesToComplete)
      tutor->levelWon();
    else if (tutor && tutor->pointer)
      if (auto* hand = tutor->pointer->iconPointer) hand->setActive(true);
  } else {
    setColliderEnabled(true);
  }
}

engine::Routine TubeController::hideWaveFx() {
  co_await engine::seconds(0.2);
  if (waveFx) waveFx->setActive(false);
}

// Tests for completion and carries out what follows from it. Setting isCompleted first means a
// second call does nothing, so a tube scores and counts once.
void TubeController::completeCheck() {
  if (isCompleted || numberOfColorsInBottle < kCapacity) return;
  if (!rules::isFullOfOneColour(bottleColors.data(), numberOfColorsInBottle, same)) return;
  isCompleted = true;
  PlayLocalSound("complete");
  if (gc && gc->moveRecorder) gc->moveRecorder->markCompleted(instanceIndex);
  if (gc) gc->spawnExplosion(transform().position());

  if (gc && gc->dailyChallengeCon && gc->dailyChallengeCon->isActive) {
    auto* daily = gc->dailyChallengeCon;
    daily->addScore(extraScore);
    daily->timer += extraTime;
    // The tube leaves the list and the count before spawn runs, so it is not counted there any
    // more. The return below skips the done look and the win count, which belong to the other
    // modes.
    std::erase(gc->tubes, this);
    gc->tubeCount -= 1;
    if (posPoint) world().destroy(posPoint);
    daily->spawn();
    world().destroy(&gameObject());
    return;
  }
  startRoutine(showDoneLook());
  if (gc) gc->addCompletedTube();
}

// A draw of up to 10 gives the first special look and 11 to 15 the second, both worth 1000 points
// and no time. Any other draw keeps the plain border with 30 extra seconds and 100 points.
void TubeController::setSpecialTube() {
  extraTime = 30;
  extraScore = 100;
  const int r = world().random().range(1, 101);
  int look = -1;
  if (r <= 10)
    look = 0;
  else if (r <= 15)
    look = 1;
  if (look < 0) return;
  setBorderSprite(specialTubeSprites[static_cast<std::size_t>(look)]);
  extraTime = 0;
  extraScore = 1000;
}

void TubeController::select(bool withSound) {
  // Selecting a tube that is already selected makes no second sound.
  if (withSound && !selectedLook) PlayLocalSound("lift");
  selectedLook = true;
  if (anim) anim->setBool("Selected", true);
}

void TubeController::refuse() {
  PlayLocalSound("no");
  // The new serial ends a shake that is still running, so two never move the body at once.
  startRoutine(shake(++shakeSerial_));
}

engine::Routine TubeController::shake(std::uint32_t serial) {
  // A quick side to side that dies away: three swings in a quarter second. A newer shake takes over.
  constexpr float kSeconds = 0.26f, kAmplitude = 0.09f, kSwings = 3;
  float t = 0;
  while (t < kSeconds && serial == shakeSerial_) {
    if (body) {
      // The fade is squared, so the swing shrinks quickly: halfway, at 0.13 seconds, it is 0.5 and
      // the swing reaches only 0.09 * 0.25 = 0.0225.
      const float fade = 1 - t / kSeconds;
      body->transform().setLocalPositionX(kAmplitude * fade * fade * std::sin(2 * 3.14159265f * kSwings * t / kSeconds));
    }
    co_await engine::endOfFrame();
    t += world().time().deltaTime;
  }
  // An overtaken shake leaves the body alone, because the newer one is already moving it.
  if (body && serial == shakeSerial_) body->transform().setLocalPositionX(0);
}

// Creates the seven routines of a pour for up to kPreparedPours pours, all existing at once, and
// drops them on return. None is handed to startRoutine, so this must stay the case if a routine is
// added.
void TubeController::preparePourRoutines(int pours) {
  std::array<std::array<engine::Routine, 7>, kPreparedPours> made;
  for (int i = 0; i < std::min(pours, kPreparedPours); ++i)
    made[static_cast<std::size_t>(i)] = {moveBottle(), rotateBottle(), rotateBottleBack(), moveBottleBack(),
                                         hideWaveFx(), shake(0), showDoneLook()};
}

engine::Routine TubeController::showDoneLook() {
  co_await engine::seconds(kDoneLookDelay);
  // An undo during the delay may have taken the completion back.
  if (!isCompleted || !doneLook) co_return;
  const engine::Color c = bottleColors[0];
  if (doneGlow) doneGlow->color = {c.r, c.g, c.b, 0.95f};
  // Lifts each channel into 0.35 to 1, so even a black liquid gives a visible grey cap; a channel
  // of 0.5 becomes 0.675.
  if (doneCap) doneCap->color = {0.35f + 0.65f * c.r, 0.35f + 0.65f * c.g, 0.35f + 0.65f * c.b, 1};
  auto* fade = doneLook->getComponent<engine::AlphaGroup>();
  doneLook->setActive(true);
  // An undo also ends the fade early; update then hides the look.
  for (float t = 0; t < 0.3f && isCompleted; t += world().time().deltaTime) {
    if (fade) fade->alpha = t / 0.3f;
    co_await engine::endOfFrame();
  }
  if (fade) fade->alpha = 1;
}

void TubeController::deselect() {
  selectedLook = false;
  if (anim) anim->setBool("Selected", false);
}

// The slot marker decides the resting place if there is one, otherwise the tube's current position
// does. Depth is flattened to 0.
void TubeController::getOriginalPos() {
  const engine::Vec3 p = posPoint ? posPoint->transform().position() : transform().position();
  originalPos = {p.x, p.y, 0};
}

void TubeController::move() {
  getOriginalPos();
  isMoving = true;
}

// Writes all four layers, including those above the fill level, so the material has no layer
// colour left unset.
void TubeController::updateColorsOnShader() {
  for (int i = 0; i < 4; ++i) setLayerColor(i + 1, bottleColors[static_cast<std::size_t>(i)]);
}

void TubeController::chooseRotationPointAndDirection() {
  // The pivot and tilt direction follow from where the receiver stands (used by the animated pour).
  if (!tubeControllerRef) return;
  const float here = transform().position().x, there = tubeControllerRef->transform().position().x;
  // Equal x counts as standing to the left, the same choice as in pourPose; the two must agree, or
  // the tube would tilt about the wrong rim.
  if (here > there) {
    choosenRotationPoint = leftRotationPoint;
    directionMultiplier = -1;
  } else {
    choosenRotationPoint = rightRotationPoint;
    directionMultiplier = 1;
  }
}

void TubeController::setColliderEnabled(bool on) {
  if (collider) collider->setEnabled(on);
}

void TubeController::update() {
  if (doneLook && !isCompleted && doneLook->activeSelf()) doneLook->setActive(false);  // taken back by an undo
  if (!isMoving || !posPoint) return;
  // The marker is read every frame, so the tube follows it even when the layout shifts it during
  // the move.
  const engine::Vec3 p3 = posPoint->transform().position();
  const engine::Vec3 target{p3.x, p3.y, 0};
  const engine::Vec3 c = transform().position();
  engine::Vec3 next = engine::moveTowards({c.x, c.y, 0}, target, moveSpeed * world().time().deltaTime);
  next.z = 0;
  transform().setPosition(next);
  if (engine::distance(next, target) < 0.001f) isMoving = false;
}

}  // namespace game
