#include "game/board/tube_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/alpha_group.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/board/board_controller.h"
#include "game/board/colour_symbols.h"
#include "game/board/database_controller.h"
#include "game/board/layer_symbols.h"
#include "game/board/move_recorder.h"
#include "game/board/pour_rules.h"
#include "game/board/pour_particle.h"
#include "game/board/pour_stream_pool.h"

namespace game {
namespace {
constexpr engine::Color kCoverGrey{0.5f, 0.5f, 0.5f, 1.0f};
bool same(const engine::Color& a, const engine::Color& b) { return engine::sameColor(a, b); }
bool luckyActive(const BoardController* gc) { return gc && gc->coveredLayers; }
}  // namespace

void TubeController::playSound(std::string_view name) const {
  if (gc) gc->events.sound(name);
}

void TubeController::startUp(const TubeData& data) {
  tubeData = &data;
  gc = BoardController::instance.get();
  fillingTubes.reserve(kCapacity);  // at most one pour per layer it can take
  numberOfColorsInBottle = static_cast<int32_t>(std::min<std::size_t>(data.colorDatas.size(), kCapacity));
  blockIndex = std::max(0, numberOfColorsInBottle - 2);
  for (int i = 0; i < numberOfColorsInBottle; ++i)
    bottleColors[static_cast<std::size_t>(i)] = data.colorDatas[static_cast<std::size_t>(i)]->color;

  setSortingOrder(instanceIndex);
  setBorderSprite(borderSprite);
  if (gc && gc->boardPlaced && body) {
    // A tube added in play shows once the others have made room for it (update).
    body->setActive(false);
    appearWait_ = 0;
  } else if (anim) {
    anim->setTrigger("Start");
  }
  toFill(fillAmounts[static_cast<std::size_t>(numberOfColorsInBottle)]);
  setSarm(sarm);  // every parameter a pour sets is on the material from the start
  updateColorsOnShader();

  updateTopColorValues();
  if (symbolsSR) symbolsSR->setEnabled(false);  // shown from the first frame the player has them on
  showSymbols();

  if (luckyActive(gc)) {
    for (int s = 0; s < std::min(numberOfColorsInBottle, 3); ++s) {
      if (auto* b = blocks[static_cast<std::size_t>(s)]) b->setActive(true);
      if (auto* c = coverLooks[static_cast<std::size_t>(s)]) c->setActive(true);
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

void TubeController::startColorTransfer() {
  // Callers check both ends; a pour from an empty tube or into a full one would break the counts.
  TubeController* target = tubeControllerRef.get();
  if (!target || target == this || numberOfColorsInBottle <= 0 ||
      rules::pourAmount(numberOfTopColorLayers, target->numberOfColorsInBottle) < 1)
    return;
  TubeController& t = *target;
  finishPourBacks(gc);  // an undo's reverse pour still showing ends now
  deselect();
  chooseRotationPointAndDirection();
  t.canMove = false;
  t.fillingTubes.push_back(this);
  t.pendingCompleteChecks += 1;

  const int k = rules::pourAmount(numberOfTopColorLayers, t.numberOfColorsInBottle);
  numberOfColorsToTransfer = k;
  const int m = t.numberOfColorsInBottle;
  for (int i = 0; i < k; ++i) {
    t.bottleColors[static_cast<std::size_t>(m + i)] = topColor;
    t.setLayerColor(m + i + 1, topColor);
  }
  rotationIndex = k - numberOfColorsInBottle + 3;
  numberOfColorsInBottle -= k;
  if (numberOfColorsInBottle - 2 < blockIndex) blockIndex = std::max(0, numberOfColorsInBottle - 2);
  t.numberOfColorsInBottle += k;

  if (luckyActive(gc)) {
    if (blockIndex <= 1)
      for (int s = 2; s > blockIndex; --s) uncover(s);
    if (numberOfColorsInBottle <= 1) uncover(0);
  }

  setSortingOrder(pouringOrder());
  t.setSortingOrder(restingOrdersEnd() + 2);
  interactable = false;
  setColliderEnabled(false);
  keepClearOfOtherPours();
  if (gc) gc->events.pourStarted(*this, t);
  startRoutine(moveBottle());
}

int TubeController::restingOrdersEnd() const { return gc ? gc->nextInstanceIndex : 0; }

int TubeController::pouringOrder() const { return instanceIndex + std::max(100, restingOrdersEnd() + 3); }

void TubeController::uncover(int slot) {
  auto* b = blocks[static_cast<std::size_t>(slot)];
  if (!b || !b->activeSelf()) return;
  b->setActive(false);
  // Shown when the liquid above it has poured out (revealDue); at once where no cover is drawn.
  revealPending_[static_cast<std::size_t>(slot)] = true;
  if (!coverLooks[static_cast<std::size_t>(slot)]) revealDue(true);
}

void TubeController::revealDue(bool all) {
  for (int s = 0; s < 3; ++s) {
    if (!revealPending_[static_cast<std::size_t>(s)]) continue;
    if (!all && shownFill_ > fillAmounts[static_cast<std::size_t>(s + 1)] + 1e-4f) continue;
    revealPending_[static_cast<std::size_t>(s)] = false;
    setLayerColor(s + 1, bottleColors[static_cast<std::size_t>(s)]);
    if (coverLooks[static_cast<std::size_t>(s)] && coverLooks[static_cast<std::size_t>(s)]->activeSelf()) {
      playSound("reveal");
      startRoutine(popCover(s));
    }
  }
}

engine::Routine TubeController::popCover(int slot) {
  // The cover swells a little and fades as the colour under it shows.
  engine::GameObject* look = coverLooks[static_cast<std::size_t>(slot)];
  if (!look) co_return;
  auto* sr = look->getComponent<engine::SpriteRenderer>();
  constexpr float kSeconds = 0.22f;
  for (float t = 0; t < kSeconds; t += world().time().deltaTime) {
    const float e = t / kSeconds;
    const float grow = 1 + 0.32f * (1 - (1 - e) * (1 - e));
    look->transform().setLocalScale({grow, grow, 1});
    if (sr) sr->color.a = 1 - e * e;
    co_await engine::endOfFrame();
  }
  look->setActive(false);
  look->transform().setLocalScale({1, 1, 1});
  if (sr) sr->color.a = 1;
}

namespace {
constexpr std::string_view kLayerParams[4] = {"_C1", "_C2", "_C3", "_C4"};
}

void TubeController::toFill(float f) {
  fillAmount = f;
  showFill(f);
}

void TubeController::showFill(float f) {
  shownFill_ = f;
  if (fillSR && fillSR->material) fillSR->material->setFloat("_FillAmount", f);
  placeWave();
}

void TubeController::placeWave() {
  // The wave stands on the level (its holder's y is the fill amount in a frame spanning the inner room)
  // and flattens as the room above the level runs out, so its crest never rises over the brim.
  if (!waveFx) return;
  waveFx->transform().setLocalPosition({0, shownFill_, 0});
  const float room = std::max(0.0f, 1 - shownFill_);
  const float height = waveCrest > 0 ? std::clamp(room / waveCrest, 1e-3f, 1.0f) : 1.0f;
  waveFx->transform().setLocalScale({1, height, 1});
}

void TubeController::setSarm(float v) {
  sarm = v;
  if (fillSR && fillSR->material) fillSR->material->setFloat("_SARM", v);
}

void TubeController::setLayerColor(int n, const engine::Color& c) {
  layerColors[static_cast<std::size_t>(n - 1)] = c;
  if (fillSR && fillSR->material) fillSR->material->setColor(kLayerParams[n - 1], c);
  int symbol = -1;
  if (const DatabaseController* db = DatabaseController::instance.get(); db && db->colorData)
    for (const ColorData* d : db->colorData->colorDatas)
      if (d && same(d->color, c)) {
        symbol = d->symbol;
        break;
      }
  paletteSymbol_[static_cast<std::size_t>(n - 1)] = symbol;
  if (symbolsSR) symbolsSR->setLayer(n - 1, layerSymbol(n - 1), symbols::inkFor(c));
}

int TubeController::layerSymbol(int slot) const {
  if (slot < 0 || slot > 3) return -1;
  const auto s = static_cast<std::size_t>(slot);
  if (slot < 3 && ((blocks[s] && blocks[s]->activeSelf()) || revealPending_[s])) return -1;
  return paletteSymbol_[s];
}

void TubeController::showSymbols() {
  const bool on = LayerSymbols::switchedOn();
  if (!symbolsSR || symbolsSR->enabled() == on) return;
  if (on)
    for (int s = 0; s < 4; ++s) symbolsSR->setLayer(s, layerSymbol(s), symbols::inkFor(layerColors[static_cast<std::size_t>(s)]));
  symbolsSR->setEnabled(on);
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
  maskSprite = path;
  if (shadeSR) shadeSR->sprite = s;
  if (fillMask) fillMask->sprite = s;
}

void TubeController::setMaskSprite(const std::string& path) {
  if (path.empty()) return;
  maskSprite = path;
  if (fillMask) fillMask->sprite = engine::Assets::shared().sprite(path);
}

void TubeController::setShaders(const std::string& fill, const std::string& wave) {
  fillShader = fill;
  waveShader = wave;
  if (fillSR && !fill.empty()) {
    if (!fillSR->material) fillSR->material = engine::Material::make();
    fillSR->material->setShader(engine::Assets::shared().shader(fill));
  }
  if (waveFx && !wave.empty())
    if (engine::GameObject* first = waveFx->child(0))
      if (auto* sr = first->getComponent<engine::SpriteRenderer>()) {
        if (!sr->material) sr->material = engine::Material::make();
        sr->material->setShader(engine::Assets::shared().shader(wave));
      }
}

void TubeController::fillUp(float fillAmountToAdd) { toFill(fillAmount + fillAmountToAdd); }

// Adds to the current angle, so callers pass the change since the last frame and not the total.
// The depth z is kept.
void TubeController::rotateAround(engine::Vec3 pivot, float degrees) {
  const engine::Vec3 p = transform().position();
  const engine::Vec2 r = engine::rotateDeg({p.x - pivot.x, p.y - pivot.y}, degrees);
  transform().setPosition({pivot.x + r.x, pivot.y + r.y, p.z});
  transform().setRotation(transform().rotation() + degrees);
}

namespace {
constexpr float kPi = 3.14159265f;
float smooth(float e0, float e1, float x) {
  const float t = engine::clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
}  // namespace

// Where the tube stands (its position) when tilted by `signedDegrees` with the pivot at `pivotLocal`
// (local to the tube) on the world point `at`.
static engine::Vec3 standingFor(const engine::Transform& tr, engine::Vec3 pivotLocal, engine::Vec3 at, float signedDegrees) {
  const engine::Vec3 sc = tr.lossyScale();
  const engine::Vec2 off = engine::rotateDeg({pivotLocal.x * sc.x, pivotLocal.y * sc.y}, -signedDegrees);
  return {at.x - off.x, at.y - off.y, 0};
}

void TubeController::standPivotAt(engine::Vec3 pivot, float signedDegrees) {
  const engine::Vec3 local = choosenRotationPoint ? choosenRotationPoint->transform().localPosition() : engine::Vec3{};
  transform().setRotation(-signedDegrees);
  transform().setPosition(standingFor(transform(), local, pivot, signedDegrees));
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

namespace {
// The pour's geometry for a source over a receiver, world units.
struct PourFrame {
  float rimY, mouthX, pivotAbove, span, scale, ceiling;
  // The lowest bottom of a tube of another row standing over the mouth: the stream falls no further
  // than the receiver's rim from below it, so it never runs down in front of that tube.
  float roof = std::numeric_limits<float>::infinity();
};
}  // namespace

static PourFrame pourFrame(const TubeController& s, const TubeController& r, float dir, float ceiling) {
  PourFrame f{};
  // The receiver's rim on the source's side (it stands upright: it is not pouring while it receives).
  const engine::GameObject* rim = dir > 0 ? r.leftRotationPoint : r.rightRotationPoint;
  f.rimY = rim ? rim->transform().position().y : r.transform().position().y;
  f.scale = s.transform().lossyScale().y;
  f.mouthX = r.transform().position().x - dir * TubeController::kMouthInset * f.scale;
  const engine::GameObject* pivot = dir > 0 ? s.rightRotationPoint : s.leftRotationPoint;
  f.pivotAbove = (pivot ? pivot->transform().localPosition().y : 0) * f.scale;
  f.span = s.leftRotationPoint && s.rightRotationPoint
               ? std::abs(s.rightRotationPoint->transform().localPosition().x - s.leftRotationPoint->transform().localPosition().x) * f.scale
               : 0.0f;
  f.ceiling = ceiling;
  if (s.gc)
    for (const TubeController* o : s.gc->tubes) {
      if (o == &s || o == &r || !o->rightRotationPoint) continue;
      const float half = o->rightRotationPoint->transform().localPosition().x * f.scale;
      if (std::abs(o->originalPos.x - f.mouthX) > half + 0.1f * f.scale) continue;
      const float bottom = o->originalPos.y - o->rightRotationPoint->transform().localPosition().y * f.scale;
      if (bottom > f.rimY) f.roof = std::min(f.roof, bottom - 0.06f * f.scale);
    }
  return f;
}

// The pivot's height at the tilt `degrees`, and the highest point of the tube there (above the pivot).
static float reachAbovePivot(const PourFrame& f, float degrees) {
  return f.span * std::sin(std::clamp(degrees, 0.0f, 90.0f) * kPi / 180) + TubeController::kCapHeight;
}
static float pivotHeight(const PourFrame& f, float degrees, float lift = 0) {
  const float a = std::clamp(degrees, 0.0f, 90.0f) * kPi / 180;
  // The body hangs below the pivot by its length times the cosine of the tilt, on the side away from the
  // receiver: above the caps of the receiver's row by a margin (and higher by `lift`, a lane clear of
  // another pour).
  const float clear = 2 * f.pivotAbove * std::cos(a) + TubeController::kCapHeight + TubeController::kCapClearance * f.scale;
  float y = f.rimY + std::max(TubeController::kLowestPour, clear) + lift;
  y = std::min(y, f.roof);
  y = std::min(y, f.ceiling - reachAbovePivot(f, degrees));
  return std::max(y, f.rimY + TubeController::kLowestPour);
}

engine::Vec3 TubeController::pourPivot(const TubeController& receiver, float degrees) const {
  const float dir = choosenRotationPoint ? directionMultiplier
                                         : (transform().position().x > receiver.transform().position().x ? -1.0f : 1.0f);
  const PourFrame f = pourFrame(*this, receiver, dir, pourCeilingY());
  return {f.mouthX, pivotHeight(f, degrees, poseLift_), 0};
}

namespace {
// The board's rows (from the tubes' slots, top first) and the lanes between them: lane k lies over row k,
// from its caps up to the bottom of row k - 1 (lane 0 up to the board's upper edge).
struct Rows {
  static constexpr int kMost = 8;
  std::array<float, kMost> y{};  // the rows' centres
  int count = 0;
  float half = 0;   // half a tube's length
  float width = 0;  // a tube's width
  int rowOf(float at) const {
    int best = 0;
    for (int k = 1; k < count; ++k)
      if (std::abs(y[static_cast<std::size_t>(k)] - at) < std::abs(y[static_cast<std::size_t>(best)] - at)) best = k;
    return best;
  }
  // Where the chosen pivot of an upright tube travels in lane k: the body just over row k's caps.
  float travel(int k, float pivotAbove, float scale) const {
    return y[static_cast<std::size_t>(k)] + half + TubeController::kCapHeight + TubeController::kCapClearance * scale +
           2 * pivotAbove;
  }
};

Rows rowsOf(const BoardController* gc, const TubeController& self) {
  Rows rows;
  const float scale = self.transform().lossyScale().y;
  if (self.rightRotationPoint) {
    rows.half = self.rightRotationPoint->transform().localPosition().y * scale;
    rows.width = 2 * self.rightRotationPoint->transform().localPosition().x * scale;
  }
  auto add = [&rows](float y) {
    for (int k = 0; k < rows.count; ++k)
      if (std::abs(rows.y[static_cast<std::size_t>(k)] - y) < rows.half * 0.5f) return;
    if (rows.count == Rows::kMost) return;
    int k = rows.count++;
    for (; k > 0 && rows.y[static_cast<std::size_t>(k - 1)] < y; --k) rows.y[static_cast<std::size_t>(k)] = rows.y[static_cast<std::size_t>(k - 1)];
    rows.y[static_cast<std::size_t>(k)] = y;
  };
  add(self.originalPos.y);
  if (gc)
    for (const TubeController* t : gc->tubes) add(t->originalPos.y);
  return rows;
}

// The x (of a tube's centre) nearest the way from `a` to `b` where an upright tube passes through row k
// without touching a tube of it (its own slot, empty while it is away, counts as a gap) and without
// leaving the screen; or NaN.
float gapIn(const BoardController* gc, const TubeController& self, const Rows& rows, int k, float a, float b) {
  const float need = rows.width + TubeController::kGapMargin;
  const float y = rows.y[static_cast<std::size_t>(k)];
  // On the screen (the reference screen's width: the board is letterboxed on every shape).
  const float edge = engine::kReferenceWidth / engine::kPixelsPerUnit / 2 - rows.width / 2;
  auto clear = [&](float x) {
    if (std::abs(x) > edge) return false;
    if (!gc) return true;
    for (const TubeController* t : gc->tubes)
      if (t != &self && std::abs(t->originalPos.y - y) < rows.half * 0.5f && std::abs(t->originalPos.x - x) < need) return false;
    return true;
  };
  float best = std::numeric_limits<float>::quiet_NaN(), cost = std::numeric_limits<float>::infinity();
  auto consider = [&](float x) {
    const float c = std::abs(x - a) + std::abs(x - b);
    if (c < cost && clear(x)) {
      best = x;
      cost = c;
    }
  };
  // Straight on, midway between two neighbours of the row, or just beyond either of them.
  consider(a);
  consider(b);
  if (std::abs(self.originalPos.y - y) < rows.half * 0.5f) consider(self.originalPos.x);
  if (gc)
    for (const TubeController* t : gc->tubes) {
      if (t == &self || std::abs(t->originalPos.y - y) >= rows.half * 0.5f) continue;
      consider(t->originalPos.x - need);
      consider(t->originalPos.x + need);
      for (const TubeController* u : gc->tubes)
        if (u != t && u != &self && std::abs(u->originalPos.y - y) < rows.half * 0.5f && u->originalPos.x > t->originalPos.x)
          consider((t->originalPos.x + u->originalPos.x) / 2);
    }
  return best;
}
}  // namespace

TubeController::PourArea TubeController::poseArea(const TubeController& receiver, float dir, float lift) const {
  // The box the tilted body sweeps between the tilt the glide ends at and the full tilt.
  const PourFrame f = pourFrame(*this, receiver, dir, pourCeilingY());
  const float full = rotationValues[static_cast<std::size_t>(std::clamp(rotationIndex, 0, 3))];
  const float sourceFill = fillAmounts[static_cast<std::size_t>(std::clamp(numberOfColorsToTransfer + numberOfColorsInBottle, 0, 4))];
  PourArea area{f.mouthX, std::numeric_limits<float>::infinity(), f.mouthX, -std::numeric_limits<float>::infinity(), true};
  const float from = tiltWhereItFlows(sourceFill, full);
  for (float d : {from, (from + full) / 2, full}) {
    const float a = d * kPi / 180, y = pivotHeight(f, d, lift), length = 2 * f.pivotAbove;
    const float far = f.mouthX - dir * (length * std::sin(a) + f.span * std::cos(a));
    area.x0 = std::min(area.x0, far);
    area.x1 = std::max(area.x1, far);
    area.y0 = std::min(area.y0, y - length * std::cos(a));
    area.y1 = std::max(area.y1, y + f.span * std::sin(a) + kCapHeight);
  }
  return area;
}

void TubeController::keepClearOfOtherPours() {
  // Two pours at once never cross: where the body would sweep through another pour's, this one pours
  // from the receiver's other side, or else a lane higher.
  TubeController* t = tubeControllerRef.get();
  pourArea_.valid = false;
  poseLift_ = 0;
  static std::uint32_t pours = 0;
  pourSerial_ = ++pours;
  if (!t || !gc) return;
  auto clear = [&](const PourArea& mine) {
    for (const TubeController* o : gc->tubes)
      if (o != this && o->pourArea_.valid && mine.x0 < o->pourArea_.x1 && o->pourArea_.x0 < mine.x1 &&
          mine.y0 < o->pourArea_.y1 && o->pourArea_.y0 < mine.y1)
        return false;
    return true;
  };
  const float scale = transform().lossyScale().y;
  // A higher lane only where the lane over the receiver's row has room for it.
  const Rows rows = rowsOf(gc, *this);
  const int row = rows.rowOf(t->originalPos.y);
  const float roof = row == 0 ? pourCeilingY() : rows.y[static_cast<std::size_t>(row - 1)] - rows.half;
  // The tilted body on the screen, where either side allows it (a tube at the row's end pouring into
  // its neighbour pours from the neighbour's other side rather than hang over the screen's edge).
  const float edge = engine::kReferenceWidth / engine::kPixelsPerUnit / 2;
  for (bool onScreen : {true, false})
    for (int lane = 0; lane < 4; ++lane) {
      for (float dir : {directionMultiplier, -directionMultiplier}) {
        const PourArea area = poseArea(*t, dir, kPoseLane * scale * static_cast<float>(lane));
        if (!clear(area) || (lane > 0 && area.y1 > roof)) continue;
        if (onScreen && (area.x0 < -edge || area.x1 > edge)) continue;
        if (dir != directionMultiplier) {
          directionMultiplier = dir;
          choosenRotationPoint = dir > 0 ? rightRotationPoint : leftRotationPoint;
        }
        poseLift_ = kPoseLane * scale * static_cast<float>(lane);
        pourArea_ = area;
        return;
      }
    }
  pourArea_ = poseArea(*t, directionMultiplier, 0);
}

TubeController::PourPose TubeController::pourPose(const TubeController& receiver, int32_t tiltIndex) const {
  // The same choice of pivot as chooseRotationPointAndDirection.
  const float dir = transform().position().x > receiver.transform().position().x ? -1.0f : 1.0f;
  PourPose pose;
  pose.ceiling = pourCeilingY();
  const PourFrame f = pourFrame(*this, receiver, dir, pose.ceiling);
  const float full = std::abs(rotationValues[static_cast<std::size_t>(std::clamp(tiltIndex, 0, 3))]);
  pose.top = -std::numeric_limits<float>::infinity();
  for (float d = 0;; d = std::min(full, d + 1.0f)) {
    pose.top = std::max(pose.top, pivotHeight(f, d) + reachAbovePivot(f, d));
    if (d >= full) break;
  }
  pose.at = {f.mouthX, pivotHeight(f, full), 0};
  return pose;
}

float TubeController::tiltWhereItFlows(float fill, float fullTilt) const {
  // The fill curve falls as the tilt grows: the last whole degree at which nothing flows yet.
  float d = 0;
  while (d + 1 <= fullTilt && fillAmountCurve.evaluate(d + 1) >= fill) d += 1;
  return std::max(0.0f, d - 1);
}

bool TubeController::pathBlocked(engine::Vec3 to) const {
  if (!gc) return false;
  const engine::Vec3 from = choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position();
  const float scale = transform().lossyScale().y;
  const float length = 2 * (rightRotationPoint ? rightRotationPoint->transform().localPosition().y : 0) * scale;
  const float span = leftRotationPoint && rightRotationPoint
                         ? (rightRotationPoint->transform().localPosition().x - leftRotationPoint->transform().localPosition().x) * scale
                         : 0.0f;
  // The way there, for the pivot: up out of its row, across, down to the pour; the body hangs below it
  // and to its side (a box round all of that).
  const float x0 = std::min(from.x, to.x) - span * 1.2f, x1 = std::max(from.x, to.x) + span * 1.2f;
  const float y0 = std::min(from.y, to.y) - length;
  const float y1 = std::max(from.y + length + kCapHeight + kCapClearance * scale, to.y) + kGlideLift * scale + kCapHeight;
  const float half = length / 2 + 0.15f * scale;  // round a gliding tube's centre, turned any way
  for (const TubeController* o : gc->tubes) {
    // Only a pour that began earlier holds this one up (two never wait for each other).
    if (o == this || (o->pourArea_.valid && o->pourSerial_ > pourSerial_)) continue;
    if (o->pourArea_.valid && x0 < o->pourArea_.x1 && o->pourArea_.x0 < x1 && y0 < o->pourArea_.y1 && o->pourArea_.y0 < y1)
      return true;
    if (o->gliding_) {
      const engine::Vec3 c = o->transform().position();
      if (x0 < c.x + half && c.x - half < x1 && y0 < c.y + half && c.y - half < y1) return true;
    }
  }
  return false;
}


TubeController::Glide TubeController::planGlide(engine::Vec3 to, float fromDegrees, float toDegrees, bool tiltLate) const {
  Glide g;
  g.fromDegrees = fromDegrees;
  g.toDegrees = toDegrees;
  g.tiltLate = tiltLate;
  const engine::Vec3 from = choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position();
  const float scale = transform().lossyScale().y;
  const engine::Vec3 pivotLocal = choosenRotationPoint ? choosenRotationPoint->transform().localPosition() : engine::Vec3{};
  const float pivotAbove = pivotLocal.y * scale, pivotSide = pivotLocal.x * scale;
  const Rows rows = rowsOf(gc, *this);
  auto push = [&g](engine::Vec3 p) {
    p.z = 0;
    if (g.count > 0 && engine::distance(p, g.points[static_cast<std::size_t>(g.count - 1)]) < 1e-4f) return;
    if (g.count < Glide::kMostPoints) g.points[static_cast<std::size_t>(g.count++)] = p;
  };
  push(from);
  // To a pour the way starts in this tube's row and ends over the receiver's; home, the other way round.
  const TubeController* other = tubeControllerRef.get();
  const int own = rows.rowOf(originalPos.y);
  const int far = other ? rows.rowOf(other->originalPos.y) : own;
  int lane = tiltLate ? own : far;
  const int last = tiltLate ? far : own;
  if (rows.count > 0) {
    // Out of the row (or, home, up from the pour's place) into the lane.
    float x = from.x;
    push({x, std::max(from.y, rows.travel(lane, pivotAbove, scale)), 0});
    while (lane != last) {
      // Up through row lane - 1, or down through row `lane`, between its tubes.
      const int through = last < lane ? lane - 1 : lane;
      const float gap = gapIn(gc, *this, rows, through, x - pivotSide, to.x - pivotSide);
      const int next = last < lane ? lane - 1 : lane + 1;
      if (!std::isnan(gap)) {
        x = gap + pivotSide;
        push({x, rows.travel(lane, pivotAbove, scale), 0});
      }
      lane = next;
      push({x, rows.travel(lane, pivotAbove, scale), 0});
    }
    const float travel = rows.travel(lane, pivotAbove, scale);
    if (tiltLate) {
      // Along the lane to a little short of the pour, then on, turning, to it.
      const float lead = std::min(std::abs(to.x - x), 1.0f * scale);
      push({to.x - (to.x > x ? lead : -lead), std::max(travel, to.y), 0});
    } else {
      push({to.x, std::max(travel, to.y), 0});
    }
  }
  // The turn runs over the last run of the way.
  for (int i = 1; i < g.count; ++i) g.length += engine::distance(g.points[static_cast<std::size_t>(i - 1)], g.points[static_cast<std::size_t>(i)]);
  g.turnFrom = g.length;
  push(to);
  if (g.count >= 2) g.length += engine::distance(g.points[static_cast<std::size_t>(g.count - 2)], g.points[static_cast<std::size_t>(g.count - 1)]);
  if (!tiltLate) g.turnFrom = 0;
  return g;
}

float TubeController::glideSeconds(const Glide& g) const {
  const float reach = kGlideReach * transform().lossyScale().y;
  return kGlideSeconds * std::clamp(g.length / std::max(reach, 1e-3f), 1.0f, kLongestGlide);
}

namespace {
// The point `d` along a way of straight runs whose corners are rounded (a quadratic curve from a
// little before each corner to a little after it).
struct Way {
  const engine::Vec3* points;
  int count;
};
engine::Vec3 alongWay(const Way& g, float d, float round) {
  if (g.count == 0) return {};
  if (g.count == 1) return g.points[0];
  auto at = [&g](int i) { return g.points[i]; };
  float walked = 0;
  for (int i = 1; i < g.count; ++i) {
    const engine::Vec3 a = at(i - 1), b = at(i);
    const float run = engine::distance(a, b);
    if (d <= walked + run || i == g.count - 1) {
      const float t = run > 0 ? std::clamp((d - walked) / run, 0.0f, 1.0f) : 1.0f;
      const engine::Vec3 p = engine::lerp(a, b, t);
      // Within `r` of a corner at either end of this run, blend towards the rounded corner.
      auto corner = [&](int c, float into) -> engine::Vec3 {
        const engine::Vec3 prev = at(c - 1), here = at(c), next = at(c + 1);
        const float r = std::min({round, engine::distance(prev, here) / 2, engine::distance(here, next) / 2});
        if (r <= 1e-4f) return here;
        const engine::Vec3 in = here + (prev - here) * (r / engine::distance(prev, here));
        const engine::Vec3 out = here + (next - here) * (r / engine::distance(here, next));
        const float s = std::clamp(into, 0.0f, 1.0f);
        return in * ((1 - s) * (1 - s)) + here * (2 * s * (1 - s)) + out * (s * s);
      };
      const float fromEnd = (1 - t) * run, fromStart = t * run;
      if (i < g.count - 1) {
        const float r = std::min({round, run / 2, engine::distance(b, at(i + 1)) / 2});
        if (fromEnd < r) return corner(i, 0.5f - fromEnd / (2 * r));
      }
      if (i > 1) {
        const float r = std::min({round, run / 2, engine::distance(at(i - 2), a) / 2});
        if (fromStart < r) return corner(i - 1, 0.5f + fromStart / (2 * r));
      }
      return p;
    }
    walked += run;
  }
  return at(g.count - 1);
}
}  // namespace

void TubeController::glideStep(const Glide& g, float u) {
  const float scale = transform().lossyScale().y;
  const float d = g.length * smooth(0, 1, u);
  engine::Vec3 p = alongWay(Way{g.points.data(), g.count}, d, 0.3f * scale);
  float a = g.fromDegrees;
  if (g.tiltLate) {
    const float turn = g.length > g.turnFrom ? smooth(g.turnFrom, g.length, d) : (u >= 1 ? 1.0f : 0.0f);
    a = engine::lerp(g.fromDegrees, g.toDegrees, turn);
    // Turning over the receiver's row: never lower than the pose for that angle.
    if (const TubeController* t = tubeControllerRef.get(); t && turn > 0) p.y = std::max(p.y, pourPivot(*t, std::abs(a)).y);
  } else {
    a = engine::lerp(g.fromDegrees, g.toDegrees, smooth(0, 0.3f, u));
  }
  standPivotAt(p, a);
  setSarm(scaleAndRotationMultiplierCurve.evaluate(a));
}

engine::Vec3 TubeController::surfaceUnder(float x) const {
  const engine::GameObject* frame = waveFx ? waveFx->parent() : nullptr;
  const engine::Vec3 p = frame ? frame->transform().transformPoint({0, shownFill_, 0}) : transform().position();
  return {x, p.y, 0};
}

void TubeController::aimStream(PourParticle* stream) const {
  const TubeController* t = tubeControllerRef.get();
  if (!stream || !choosenRotationPoint) return;
  const engine::Vec3 from = choosenRotationPoint->transform().position();
  stream->aim(from, t ? t->surfaceUnder(from.x) : from + engine::Vec3{0, -1, 0});
}

engine::Routine TubeController::moveBottle() {
  TubeController* t = tubeControllerRef.get();
  startPosition = transform().position();
  // Up, across and down to pour with the mouth just inside the receiver's, tilting on the way as far
  // as the liquid allows without flowing, so the stream starts on arrival.
  const float full = rotationValues[static_cast<std::size_t>(rotationIndex)];
  const float sourceFill = fillAmounts[static_cast<std::size_t>(numberOfColorsToTransfer + numberOfColorsInBottle)];
  preTilt_ = directionMultiplier * tiltWhereItFlows(sourceFill, full);
  const engine::Vec3 at = t ? pourPivot(*t, std::abs(preTilt_)) : transform().position();
  // Another pour in the way (its tube gliding, or tilting where this one would pass or pour): this one
  // waits, still lifted, until the way is clear, so two pours never cross.
  for (float waited = 0; pathBlocked(at) && waited < kLongestWait; waited += world().time().deltaTime) {
    if (anim) anim->setBool("Selected", true);
    co_await engine::endOfFrame();
  }
  if (anim) anim->setBool("Selected", false);
  const Glide g = planGlide(at, 0, preTilt_, true);
  const float glideTime = glideSeconds(g);
  endPosition = standingFor(transform(), choosenRotationPoint ? choosenRotationPoint->transform().localPosition() : engine::Vec3{},
                            at, preTilt_);
  gliding_ = true;
  float progress = 0;
  while (progress < 1) {
    glideStep(g, progress);
    progress += world().time().deltaTime * moveSpeed / (4 * glideTime);
    co_await engine::endOfFrame();
  }
  glideStep(g, 1);
  gliding_ = false;
  startRoutine(rotateBottle());
}

engine::Routine TubeController::rotateBottle() {
  const float A = directionMultiplier * rotationValues[static_cast<std::size_t>(rotationIndex)];
  // The glide has tilted the tube part of the way already.
  const float from = std::abs(A) > 0 ? std::clamp(preTilt_ / A, 0.0f, 1.0f) : 0.0f;
  float t = from * timeToRotate, lastAngleValue = from * A;
  // What is left of the tilt (the part that pours) runs slower when it is short, so even one layer
  // from a nearly empty tube streams for a moment a player can follow.
  const float pace = std::min(1.0f, (1 - from) / kShortestPourShare);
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
  if (pourParticle) pourParticle->setSortingOrder(restingOrdersEnd() + 1);
  engine::Ref<PourParticle> streamRef(pourParticle);
  bool streaming = false;
  const float sourceFill = fillAmounts[static_cast<std::size_t>(numberOfColorsToTransfer + numberOfColorsInBottle)];

  while (t < timeToRotate) {
    const float a = engine::clamp01(t / timeToRotate) * A;
    // Over the receiver's mouth, sinking towards its rim as the tilt lifts the body clear of its row.
    if (TubeController* target = tubeControllerRef.get())
      standPivotAt(pourPivot(*target, std::abs(a)), a);
    else
      rotateAround(choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position(), lastAngleValue - a);
    setSarm(scaleAndRotationMultiplierCurve.evaluate(a));
    if (sourceFill > fillAmountCurve.evaluate(a)) {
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
        playSound("pourwater");
      }
      // The receiver rises by exactly what the source lost since the previous frame (in the first frame
      // that flows the source stood at its resting level, not yet at the curve's value).
      const float before = fillAmount;
      toFill(fillAmountCurve.evaluate(a));
      if (target) target->fillUp(before - fillAmount);
      revealDue();  // a covered layer shows as the liquid above it leaves
    }
    aimStream(streamRef.get());  // from the mouth down to the receiver's surface, every frame
    t += world().time().deltaTime * rotationSpeedMultiplier.evaluate(a) * pace;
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
  revealDue();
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
    const float a = A + (0 - A) * engine::clamp01(t / timeToRotate);
    // Rising as it turns upright, so the body stays clear of the receiver's row.
    if (TubeController* target = tubeControllerRef.get())
      standPivotAt(pourPivot(*target, std::abs(a)), a);
    else
      rotateAround(choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position(), lastAngleValue - a);
    setSarm(scaleAndRotationMultiplierCurve.evaluate(a));
    lastAngleValue = a;
    t += world().time().deltaTime;
    co_await engine::endOfFrame();
  }
  updateTopColorValues();
  revealDue(true);  // whatever the tilt showed
  rotateAround(choosenRotationPoint ? choosenRotationPoint->transform().position() : transform().position(),
               -transform().rotation());  // exactly upright, about the pivot
  setSarm(scaleAndRotationMultiplierCurve.evaluate(0));
  if (TubeController* target = tubeControllerRef.get()) {
    target->pendingCompleteChecks = std::max(0, target->pendingCompleteChecks - 1);
    if (target->numberOfColorsInBottle == kCapacity && target->fillingTubes.empty()) target->completeCheck();
  }
  startRoutine(moveBottleBack());
}

engine::Routine TubeController::moveBottleBack() {
  co_await engine::endOfFrame();
  pourArea_.valid = false;  // out of the way of other pours from here on
  poseLift_ = 0;
  startPosition = transform().position();
  endPosition = originalPos;
  // Across above the board and down into its slot.
  const engine::Vec3 pivotLocal = choosenRotationPoint ? choosenRotationPoint->transform().localPosition() : engine::Vec3{};
  const engine::Vec3 sc = transform().lossyScale();
  const Glide g = planGlide(originalPos + engine::Vec3{pivotLocal.x * sc.x, pivotLocal.y * sc.y, 0}, 0, 0, false);
  const float glideTime = glideSeconds(g);
  gliding_ = true;
  float progress = 0;
  while (progress < 1) {
    glideStep(g, progress);
    progress += world().time().deltaTime * moveSpeed / (4 * glideTime);
    co_await engine::endOfFrame();
  }
  gliding_ = false;
  transform().setRotation(0);
  transform().setPosition(originalPos);
  setSortingOrder(instanceIndex);
  if (TubeController* target = tubeControllerRef.get(); target && target->fillingTubes.empty())
    target->setSortingOrder(target->instanceIndex);

  interactable = true;
  // While the tutorial runs its hand alone taps tubes: the collider stays off.
  if (!gc || !gc->tutorialRunning()) setColliderEnabled(true);
  if (gc) gc->events.pourFinished(*this);
}

namespace {
bool atRest(const TubeController& t) {
  return t.interactable && t.canMove && !t.isMoving && !t.selectedLook && t.fillingTubes.empty() && t.transform().rotation() == 0 &&
         engine::distance(t.transform().position(), t.originalPos) < 1e-4f;
}
}  // namespace

void TubeController::finishPourBacks(const BoardController* gc) {
  if (!gc) return;
  for (TubeController* t : gc->tubes)
    if (t->pourBackActive_) t->finishPourBack();
}

void TubeController::pourBack(TubeController& into, float shownFrom, float intoShownFrom) {
  finishPourBacks(gc);
  pourBackInto_ = &into;
  pourBackFlies_ = atRest(*this) && atRest(into) && &into != this;
  poseLift_ = 0;
  pourBackActive_ = true;
  showFill(shownFrom);
  into.showFill(intoShownFrom);
  if (pourBackFlies_) {
    // It stays tappable: a tap, a pour or another undo ends the reverse pour at once (finishPourBacks).
    tubeControllerRef = &into;
    chooseRotationPointAndDirection();
    // Its tilted body on the screen, as a pour's (from the other side where this side leaves it).
    const float edge = engine::kReferenceWidth / engine::kPixelsPerUnit / 2;
    auto offScreen = [&](float dir) {
      const PourArea a = poseArea(into, dir, 0);
      return a.x0 < -edge || a.x1 > edge;
    };
    if (offScreen(directionMultiplier) && !offScreen(-directionMultiplier)) {
      directionMultiplier = -directionMultiplier;
      choosenRotationPoint = directionMultiplier > 0 ? rightRotationPoint : leftRotationPoint;
    }
    setSortingOrder(pouringOrder());
    into.setSortingOrder(restingOrdersEnd() + 2);
  }
  pourBackId_ = startRoutine(pourBackRoutine(shownFrom, intoShownFrom));
}

engine::Routine TubeController::pourBackRoutine(float shownFrom, float intoShownFrom) {
  TubeController* into = pourBackInto_.get();
  if (!into) co_return;
  const float speed = moveSpeed / 4;  // the speed-up doubles it
  const float gone = shownFrom - fillAmount;  // what goes back
  auto clock = [this, speed](float& u, float seconds) { u += world().time().deltaTime * speed / seconds; };
  if (!pourBackFlies_) {
    // Only the levels: this one runs down while the other rises by as much.
    for (float u = 0; u < 1; clock(u, kPourBackSeconds * 0.5f)) {
      const float e = smooth(0, 1, u);
      showFill(shownFrom - gone * e);
      into->showFill(intoShownFrom + gone * e);
      co_await engine::endOfFrame();
    }
    endPourBack();
    co_return;
  }
  // The tilt at which the layers that go back have run out (the fill curve meets the level it keeps).
  int keeps = 0;
  while (keeps < kCapacity && fillAmounts[static_cast<std::size_t>(keeps)] < fillAmount - 1e-5f) ++keeps;
  const float full = directionMultiplier * rotationValues[static_cast<std::size_t>(std::clamp(3 - keeps, 0, 3))];
  const float flows = directionMultiplier * tiltWhereItFlows(shownFrom, std::abs(full));
  // Up, over and tilting on the way.
  const Glide there = planGlide(pourPivot(*into, std::abs(flows)), 0, flows, true);
  for (float u = 0; u < 1; clock(u, kPourBackSeconds * 0.25f * glideSeconds(there) / kGlideSeconds)) {
    glideStep(there, u);
    co_await engine::endOfFrame();
  }
  glideStep(there, 1);
  // The stream: the layers leave this tube as the tilt lets them and land in the other.
  PourParticle* stream = gc && gc->pourStreams ? gc->pourStreams->take(choosenRotationPoint->transform().position()) : nullptr;
  pourBackStream_ = stream;
  const engine::Color color = layerColors[static_cast<std::size_t>(std::clamp(keeps, 0, 3))];
  if (stream) {
    stream->setSortingOrder(restingOrdersEnd() + 1);
    stream->startUp(color);
    stream->play();
  }
  playSound("pourwater");
  for (float u = 0; u < 1; clock(u, kPourBackSeconds * 0.32f)) {
    const float a = engine::lerp(flows, full, smooth(0, 1, u));
    standPivotAt(pourPivot(*into, std::abs(a)), a);
    setSarm(scaleAndRotationMultiplierCurve.evaluate(a));
    const float level = std::clamp(fillAmountCurve.evaluate(a), fillAmount, shownFrom);
    showFill(level);
    into->showFill(intoShownFrom + (shownFrom - level));
    aimStream(pourBackStream_.get());
    co_await engine::endOfFrame();
  }
  showFill(fillAmount);
  into->showFill(into->fillAmount);
  if (PourParticle* s = pourBackStream_.get()) s->stop();
  pourBackStream_ = nullptr;
  // Upright, rising clear of the row, and home.
  for (float u = 0; u < 1; clock(u, kPourBackSeconds * 0.18f)) {
    const float a = full * (1 - smooth(0, 1, u));
    standPivotAt(pourPivot(*into, std::abs(a)), a);
    setSarm(scaleAndRotationMultiplierCurve.evaluate(a));
    co_await engine::endOfFrame();
  }
  standPivotAt(pourPivot(*into, 0), 0);
  const engine::Vec3 pivotLocal = choosenRotationPoint ? choosenRotationPoint->transform().localPosition() : engine::Vec3{};
  const engine::Vec3 sc = transform().lossyScale();
  const Glide home = planGlide(originalPos + engine::Vec3{pivotLocal.x * sc.x, pivotLocal.y * sc.y, 0}, 0, 0, false);
  for (float u = 0; u < 1; clock(u, kPourBackSeconds * 0.25f * glideSeconds(home) / kGlideSeconds)) {
    glideStep(home, u);
    co_await engine::endOfFrame();
  }
  endPourBack();
}

void TubeController::finishPourBack() {
  if (!pourBackActive_) return;
  stopRoutine(pourBackId_);
  endPourBack();
}

void TubeController::endPourBack() {
  pourBackActive_ = false;
  if (PourParticle* s = pourBackStream_.get(); s && s->isPlaying) s->stop();
  pourBackStream_ = nullptr;
  showFill(fillAmount);
  TubeController* into = pourBackInto_.get();
  if (into) into->showFill(into->fillAmount);
  pourBackInto_ = nullptr;
  if (!pourBackFlies_) return;
  transform().setRotation(0);
  transform().setPosition(originalPos);
  setSarm(scaleAndRotationMultiplierCurve.evaluate(0));
  setSortingOrder(instanceIndex);
  if (into && into->fillingTubes.empty()) into->setSortingOrder(into->instanceIndex);
}

engine::Routine TubeController::hideWaveFx() {
  co_await engine::seconds(0.2);
  if (waveFx) waveFx->setActive(false);
}

void TubeController::completeCheck() {
  if (isCompleted || numberOfColorsInBottle < kCapacity) return;
  if (!rules::isFullOfOneColour(bottleColors.data(), numberOfColorsInBottle, same)) return;
  isCompleted = true;
  playSound("complete");
  if (gc && gc->moveRecorder) gc->moveRecorder->markCompleted(*this);
  if (gc) gc->spawnExplosion(transform().position());

  // A listener may take the tube away (the daily run does, for its reward).
  if (gc && gc->events.tubeCompleted(*this)) {
    world().destroy(&gameObject());
    return;
  }
  // A finished tube holds one colour from top to bottom, so nothing of it is hidden any more: a cover
  // still over its bottom (a run poured onto a covered layer of the same colour) comes off now.
  if (luckyActive(gc)) {
    for (int s = 0; s < 3; ++s) uncover(s);
    revealDue(true);
  }
  startRoutine(showDoneLook());
  if (gc) gc->addCompletedTube();
}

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
  setBorderSprite(std::string(specialTubeSprites[static_cast<std::size_t>(look)]));
  setMaskSprite(std::string(specialTubeMasks[static_cast<std::size_t>(look)]));  // its halo is no place for liquid
  extraTime = 0;
  extraScore = 1000;
}

void TubeController::select(bool withSound) {
  if (withSound && !selectedLook) playSound("lift");
  selectedLook = true;
  if (anim) anim->setBool("Selected", true);
}

void TubeController::refuse() {
  playSound("no");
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

void TubeController::preparePourRoutines(int pours) {
  std::array<std::array<engine::Routine, 9>, kPreparedPours> made;
  for (int i = 0; i < std::min(pours, kPreparedPours); ++i)
    made[static_cast<std::size_t>(i)] = {moveBottle(), rotateBottle(), rotateBottleBack(), moveBottleBack(),
                                         hideWaveFx(), shake(0), showDoneLook(), pourBackRoutine(0, 0), popCover(0)};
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

void TubeController::getOriginalPos() {
  const engine::Vec3 p = posPoint ? posPoint->transform().position() : transform().position();
  originalPos = {p.x, p.y, 0};
  fitHitArea();
}

void TubeController::fitHitArea() {
  // A tube drawn small keeps a hit area a finger can find: as large as at kSmallestHitScale, and no
  // wider than kWidestHit (world units), so the hit areas of a row stay apart.
  if (!collider) return;
  if (hitSize_.x <= 0) hitSize_ = collider->size;
  const float scale = std::max(transform().lossyScale().x, 1e-3f);
  const float grow = std::max(1.0f, kSmallestHitScale / scale);
  collider->size = {std::min(hitSize_.x * grow, kWidestHit / scale), hitSize_.y * grow};
}

void TubeController::move() {
  finishPourBack();  // a reverse pour ends before the tube glides to a new slot
  getOriginalPos();
  isMoving = true;
  slotFrom_ = transform().position();
  slotProgress_ = 0;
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

void TubeController::appearWhenRoomIsMade() {
  // The others start for their new slots a frame after this tube was made; it pops in when they are
  // there, or after kSlotGlideSeconds at the most.
  bool othersMoving = false;
  if (gc)
    for (const TubeController* t : gc->tubes) othersMoving |= t != this && t->isMoving;
  ++appearWait_;
  const int most = static_cast<int>(std::lround(kSlotGlideSeconds * 60)) + 2;
  if (appearWait_ < 2 || (othersMoving && appearWait_ < most)) return;
  appearWait_ = -1;
  if (body) body->setActive(true);
  if (anim) anim->setTrigger("Start");
}

void TubeController::update() {
  showSymbols();
  if (doneLook && !isCompleted && doneLook->activeSelf()) doneLook->setActive(false);  // taken back by an undo
  if (appearWait_ >= 0) appearWhenRoomIsMade();
  if (!isMoving || !posPoint) return;
  // A tube in a pour holds its place: the pouring one until it is back home, the receiver until the
  // last pour into it is released. Then it glides to its slot from where it stands, wherever the slot
  // has gone meanwhile.
  if (!interactable || !fillingTubes.empty()) {
    heldInPour_ = true;
    return;
  }
  if (heldInPour_) {
    heldInPour_ = false;
    slotFrom_ = transform().position();
    slotProgress_ = 0;
  }
  // To the slot (where the grid has it now) in kSlotGlideSeconds, eased; a tube that changes rows
  // lifts over the others on an arc, drawn in front of them, so no two tubes pass through each other.
  const engine::Vec3 p3 = posPoint->transform().position();
  const engine::Vec3 target{p3.x, p3.y, 0};
  slotProgress_ = std::min(1.0f, slotProgress_ + world().time().deltaTime * moveSpeed / (4 * kSlotGlideSeconds));
  const float e = smooth(0, 1, slotProgress_);
  const float scale = transform().lossyScale().y;
  const bool otherRow = std::abs(target.y - slotFrom_.y) > kRowChange * scale;
  engine::Vec3 next = engine::lerp(engine::Vec3{slotFrom_.x, slotFrom_.y, 0}, target, e);
  if (otherRow) next.y += kSlotLift * scale * std::sin(kPi * e);
  transform().setPosition(next);
  const bool lifted = otherRow && slotProgress_ < 1;
  if (lifted != liftingOver_ && (interactable && fillingTubes.empty())) {
    liftingOver_ = lifted;
    setSortingOrder(lifted ? instanceIndex + std::max(kLiftOverOrder, restingOrdersEnd()) : instanceIndex);
  }
  if (slotProgress_ >= 1) {
    transform().setPosition(target);
    isMoving = false;
    if (liftingOver_) {
      liftingOver_ = false;
      if (interactable && fillingTubes.empty()) setSortingOrder(instanceIndex);
    }
  }
}

}  // namespace game
