/*
 * Runs a hint as a small state machine stepped once a frame: a request waits until the board has
 * settled, the position is then copied and searched in slices, and the finished plan becomes
 * either a shown pour or a note. Board events drop what is shown and send a running search back to
 * waiting, so a plan is not applied to a position it was not made for. Tube numbers in a plan
 * belong to the copied position and must be mapped back before they index the board's tubes.
 */
#include "game/progress/hint_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/camera.h"
#include "engine/core/color.h"
#include "engine/anim/animator.h"
#include "engine/render/assets.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/dead_end_watcher.h"
#include "game/modes/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/board/tube_controller.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/lucky_challenge_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"
#include "services/analytics.h"

namespace game {

namespace {

// ---- tuning ------------------------------------------------------------------------------------------
constexpr engine::Color kGlowColour{1.0f, 0.88f, 0.52f, 1};  // warm gold round the source
constexpr float kGlowLow = 0.6f, kGlowHigh = 1.0f;             // its alpha pulses between these
constexpr float kGlowScale = 1.0f;  // the halo hugs the glass as a completed tube's does
// One pulse lasts 0.625 s; the hand's bob and the glow's alpha share this rate and the same clock,
// so they rise and fall together.
constexpr float kPulsePerSecond = 1.6f;
// From the receiver's centre: the fingertip on it, the hand to its right (to its left, mirrored, for a
// receiver right of the middle, so the hand stays on the screen).
constexpr engine::Vec3 kHandAt{0.3f, -0.9f, 0};
constexpr float kHandBob = 0.09f;                // world units up and down
constexpr float kHandGrowOnSmallTubes = 1.4f;    // its size: this times the tubes' scale, at most full
constexpr int kHandOrder = 2000;                 // over the board, as the tutorial's hand
constexpr float kNoteFromTop = -320;             // canvas units below the top edge
constexpr engine::Vec2 kNoteSize{1000, 88};
constexpr float kNoteFont = 46;
constexpr engine::Vec2 kThinkingSize{190, 190};  // round the button's disc, as the speed-up's glow
constexpr int kThinkingOrder = 902;

// One tube in any of these states is enough to hold the search back.
bool busy(const TubeController& t) {
  return !t.interactable || !t.canMove || t.isMoving || !t.fillingTubes.empty() || t.pouringBack();
}

}  // namespace

// The first controller registers and a later one does not replace it.
void HintController::awake() {
  if (!instance) instance = this;
  words_.reserve(64);
}

// Only the registered controller clears the reference, so destroying a second one leaves the first
// reachable.
void HintController::onDestroy() {
  if (instance.get() == this) instance = nullptr;
}

bool HintController::available() const {
  const GameController* gc = GameController::instance.get();
  if (!gc) return false;
  return !(gc->dailyChallengeCon && gc->dailyChallengeCon->isActive) && gc->gameMode != GameMode::DailyChallenge;
}

// An empty slot in the tube list counts as unsettled too, so a request keeps waiting instead of
// reading a half-built board.
bool HintController::settled(const GameController& gc) const {
  if (!gc.boardPlaced || gc.tubesJoining > 0) return false;
  for (const TubeController* t : gc.tubes)
    if (!t || busy(*t)) return false;
  return true;
}

bool HintController::anyCovered(const GameController& gc) const {
  if (!gc.luckyChallengeCon || !gc.luckyChallengeCon->isActive) return false;
  for (const TubeController* t : gc.tubes) {
    if (!t || t->isCompleted) continue;
    // Looks at no more than the first three slots, and only at filled ones: a tube holding 2
    // colours has slots 0 and 1 checked. An active block object means that the layer is still
    // covered.
    for (int s = 0; s < 3 && s < t->numberOfColorsInBottle; ++s)
      if (const engine::GameObject* b = t->blocks[static_cast<std::size_t>(s)]; b && b->activeSelf()) return true;
  }
  return false;
}

// The search itself is not told to stop: it is simply no longer stepped, and the next begin()
// starts it on the new position. A request still waiting stays as it is.
void HintController::boardMoved() {
  if (shown_ || noted_) clear();
  if (searching_) {
    searching_ = false;
    pending_ = true;
  }
}

void HintController::onPourStarted(TubeController&, TubeController&) { boardMoved(); }

void HintController::onBoardChanged(BoardChange change) {
  // Placing the board is not a move, so a hint requested before that event is kept.
  if (change != BoardChange::Placed) boardMoved();
}

// Both flags must go, or update() would start or continue a search on the won board.
void HintController::onLevelWon() {
  clear();
  pending_ = searching_ = false;
  if (thinking) thinking->setActive(false);
}

void HintController::readPosition(const GameController& gc) { gc.position(position_, palette_, &tubeAt_); }

bool HintController::request() {
  GameController* gc = GameController::instance.get();
  if (!gc || !available()) return false;
  // Set before the refusals below, so that pressing the button again while a hint shows does not
  // make update() clear that hint.
  ignoreTaps_ = true;  // this press's release is not a tap elsewhere
  if (shown_ || searching()) return false;
  if (gc->completedTube >= gc->tubesToComplete) return false;
  if (anyCovered(*gc)) {
    say(kCoveredNote);
    return false;
  }
  pending_ = true;
  if (thinking) thinking->setActive(true);
  return true;
}

// With no search installed, the default plan is of kind Unknown, so the request ends in the
// "nothing found" note and costs nothing.
void HintController::beginSearch(const GameController& gc) {
  pending_ = false;
  readPosition(gc);
  if (!search) {
    settle(Plan{});
    return;
  }
  search->begin(position_.tubes, position_.tubesToComplete);
  searching_ = true;
}

void HintController::settle(const Plan& plan) {
  // Cleared before the refresh at the end, because the button's display reads searching() to
  // decide whether it takes presses.
  searching_ = false;
  if (thinking) thinking->setActive(false);
  // Completed tubes are left out of the searched position, so its indexes can differ from the
  // board's: with tubeAt_ = {0, 2, 3}, position 1 is board tube 2. Anything out of range gives -1.
  const auto tubeOf = [this](int p) { return p >= 0 && p < static_cast<int>(tubeAt_.size()) ? tubeAt_[static_cast<std::size_t>(p)] : -1; };
  switch (plan.kind) {
    case Plan::Kind::Shortest:
    case Plan::Kind::Good: {
      const int from = tubeOf(plan.from), to = tubeOf(plan.to);
      if (from < 0 || to < 0) {
        say(kNothingNote);
        break;
      }
      if (plan.kind == Plan::Kind::Good) {
        words_ = kGoodMoveNote;
      } else {
        // The plan's count includes the pour being shown: 1 leaves 0 and reads "it wins", 4 leaves
        // "3 more to the win".
        const int left = plan.pours - 1;
        words_ = left == 0 ? "Best pour: it wins" : "Best pour: " + std::to_string(left) + " more to the win";
      }
      show(from, to, words_);
      // This is the only path that spends; the notes for a lost or unanswered position leave the
      // allowance alone.
      spend();
      break;
    }
    case Plan::Kind::Lost:
      say(kLostNote);
      if (deadEnd && deadEnd->card && !deadEnd->card->isOpen()) {
        deadEnd->card->openPanel();
        deadEnd->deadEnd = true;  // the watcher takes the card away once the position has changed
      }
      break;
    case Plan::Kind::Unknown:
      say(kNothingNote);
      break;
  }
  if (toolZone) toolZone->RefreshUI();
}

// The Hint row has no named fields in the record, so its count is reached through allowance().
// Without a loaded record the event is still logged.
void HintController::spend() {
  if (GameManager::instance && GameManager::instance->userData)
    GameManager::instance->userData->allowance(booster(BoosterId::Hint)) -= 1;
  services::AnalyticsService::current().logEvent("Hint");
}

void HintController::say(const std::string& words) {
  if (note) {
    note->text = words;
    note->gameObject().setActive(true);
  }
  // Set even when there is no label, so the next tap or board change still goes through clear().
  noted_ = true;
}

// Both numbers index the board's tubes without a check here; the caller has already rejected
// negative ones.
void HintController::show(int from, int to, const std::string& words) {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  from_ = from;
  to_ = to;
  source_ = gc->tubes[static_cast<std::size_t>(from)];
  receiver_ = gc->tubes[static_cast<std::size_t>(to)];
  shown_ = true;
  bob_ = 0;
  TubeController* s = source_.get();
  // A tube the player had lifted meanwhile goes down: the hint starts from its source.
  if (TubeController* lifted = gc->firstBottle.get(); lifted && lifted != s) {
    // If it stayed in firstBottle, update() would take it for a new choice by the player and clear
    // this hint on its next pass.
    lifted->deselect();
    gc->firstBottle = nullptr;
  }
  if (s && s->anim) s->anim->setBool("Raised", true);
  if (glow && s && s->body) {
    // Parented first, since the local position and scale that follow are relative to the tube's
    // body; the glow then moves with the raised tube.
    glow->setParent(s->body);
    glow->transform().setLocalPosition({0, 0, 0});
    glow->transform().setLocalScale({kGlowScale, kGlowScale, 1});
    glow->setActive(true);
  }
  if (hand) hand->setActive(true);
  // Places the hand and sets the glow's colour at once, without advancing the clock.
  follow(0);
  say(words);
}

// Harmless when nothing shows, as the references are then null. It leaves pending_ and searching_
// alone, so a search under way goes on.
void HintController::clear() {
  if (TubeController* s = source_.get(); s && s->anim) s->anim->setBool("Raised", false);
  if (glow) {
    glow->setActive(false);
    // Back under this object, so the glow does not stay a child of a tube that may be destroyed.
    glow->setParent(&gameObject());
  }
  if (hand) hand->setActive(false);
  if (note) note->gameObject().setActive(false);
  shown_ = false;
  noted_ = false;
  source_ = nullptr;
  receiver_ = nullptr;
  from_ = to_ = -1;
}

void HintController::follow(float dt) {
  bob_ += dt;
  const TubeController* r = receiver_.get();
  if (hand && r) {
    const engine::Vec3 at = r->transform().position();
    const engine::Camera* cam = engine::Camera::main();
    // -1 mirrors both the hand's offset and its image; without a camera the hand stays on the
    // right.
    const float side = cam && at.x > cam->transform().position().x ? -1.0f : 1.0f;
    // With the tubes: the board scales them down when it holds many (the hand less so, to stay easy to see).
    const float k = std::min(1.0f, kHandGrowOnSmallTubes * std::abs(r->transform().lossyScale().y));
    // The sine is shifted to run from 0 to 1, so the hand only rises from its base. A tube scale
    // of 0.5 gives k = 0.7 and a rise of up to 0.063 units; a scale of 0.8 would give 1.12 and is
    // capped at 1.
    const float lift = k * kHandBob * 0.5f * (1 + std::sin(bob_ * kPulsePerSecond * 2 * 3.14159265f));
    hand->transform().setPosition({at.x + side * k * kHandAt.x, at.y + k * kHandAt.y + lift, 0});
    hand->transform().setLocalScale({side * k, k, 1});
  }
  if (glow) {
    // The wave runs from 0 to 1, taking alpha from 0.6 to 1.0; it starts at 0.5, which is alpha
    // 0.8.
    const float wave = 0.5f * (1 + std::sin(bob_ * kPulsePerSecond * 2 * 3.14159265f));
    const engine::Color c{kGlowColour.r, kGlowColour.g, kGlowColour.b, kGlowLow + (kGlowHigh - kGlowLow) * wave};
    if (auto* sr = glow->getComponent<engine::SpriteRenderer>()) sr->color = c;
    // The second halo is a child of the first and has its own renderer, so it needs the colour as
    // well.
    for (engine::GameObject* layer : glow->children())
      if (auto* sr = layer->getComponent<engine::SpriteRenderer>()) sr->color = c;
  }
}

// Counts releases, not presses. When only a note shows, both tube references are null and any
// release counts as elsewhere.
bool HintController::tapElsewhere(const GameController&) const {
  if (ignoreTaps_) return false;
  const engine::Camera* cam = engine::Camera::main();
  for (const engine::PointerEvent& e : world().input().framePointerEvents()) {
    if (e.type != engine::PointerEvent::Type::Up) continue;
    // Without a camera the release cannot be placed on the board, so it is treated as elsewhere.
    if (!cam) return true;
    const engine::Vec3 p = cam->screenToWorld(e.screen);
    bool onOne = false;
    for (const TubeController* t : {source_.get(), receiver_.get()})
      if (t && t->collider && t->collider->overlapsPoint({p.x, p.y})) onOne = true;
    if (!onOne) return true;
  }
  return false;
}

void HintController::update() {
  gc_ = GameController::instance.get();
  if (!gc_) return;
  // The stored value starts at -1, which matches neither 0 nor 1, so the first pass always
  // refreshes the button; later passes do so only on a change.
  if (const int now = available() ? 1 : 0; now != wasAvailable_) {
    wasAvailable_ = now;
    if (toolZone) toolZone->refresh(booster(BoosterId::Hint));
  }
  if (shown_) {
    const TubeController* s = source_.get();
    const TubeController* r = receiver_.get();
    const TubeController* lifted = gc_->firstBottle.get();
    // A destroyed tube ends the hint, as does lifting any tube but the source; lifting the source
    // keeps it, since that is the hinted pour's first step.
    if (!s || !r || (lifted && lifted != s) || tapElsewhere(*gc_))
      clear();
    else
      follow(world().time().deltaTime);
  } else if (noted_ && tapElsewhere(*gc_)) {
    clear();
  }
  // An unsettled board leaves the request pending for the next frame. Once begun, the search gets
  // its first slice on the line below in the same frame.
  if (pending_ && settled(*gc_)) beginSearch(*gc_);
  if (searching_ && search && search->step(kExpansionsPerFrame)) settle(search->plan());
  // Reset last, after both tap checks have used it, so it shields just one frame.
  ignoreTaps_ = false;
}

HintController* buildHintController(engine::World& w, engine::GameObject* root, engine::GameObject* ui,
                                    UIToolZone* toolZone, DeadEndWatcher* deadEnd) {
  engine::GameObject* o = w.createObject("Hint", root);
  auto* hint = o->addComponent<HintController>();
  hint->toolZone = toolZone;
  hint->deadEnd = deadEnd;
  // The button's icon glows while the search runs (as the speed-up's does while it runs).
  const engine::Button* button = toolZone ? toolZone->widgetsOf(BoosterId::Hint).button : nullptr;
  // Without a tool zone, button or icon the mark is not built; `thinking` stays null, which its
  // users check for.
  if (engine::GameObject* icon = button ? button->gameObject().findChild("Icon") : nullptr) {
    engine::GameObject* mark = panels::centred(w, icon, "HintThinking", kThinkingSize, 0);
    auto* image = mark->addComponent<engine::Image>();
    image->sprite = "images/booster_glow.png";
    image->sortingOrder = kThinkingOrder;
    mark->setActive(false);
    hint->thinking = mark;
  }

  // A completed tube's halo, twice over: brighter than the completed tubes' own.
  engine::GameObject* glow = w.createObject("HintGlow", o);
  // The second layer hangs under the first, so activating or reparenting `glow` carries both.
  for (engine::GameObject* layer : {glow, w.createObject("HintGlowOver", glow)}) {
    auto* sr = layer->addComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Assets::shared().sprite("images/done_glow.png");
    sr->color = kGlowColour;
    sr->sortingOrder = -1;  // behind the glass, inside the tube's own drawing order
  }
  glow->setActive(false);
  hint->glow = glow;

  engine::GameObject* hand = w.createObject("HintHand", o);
  auto* handSr = hand->addComponent<engine::SpriteRenderer>();
  handSr->sprite = engine::Assets::shared().sprite("images/hand.png");
  handSr->sortingOrder = kHandOrder;
  hand->setActive(false);
  hint->hand = hand;

  engine::GameObject* noteObj = w.createObject("HintNote", ui);
  auto* rect = noteObj->addComponent<engine::RectTransform>();
  rect->setAnchors({0.5f, 1}, {0.5f, 1});
  rect->setPivot({0.5f, 0.5f});
  rect->setSizeDelta(kNoteSize);
  rect->setAnchoredPosition({0, kNoteFromTop});
  panels::plate(w, noteObj, "HintNotePlate", kNoteSize);
  hint->note = panels::label(noteObj, "", kNoteFont);
  noteObj->setActive(false);
  return hint;
}

}  // namespace game
