/*
 * Fades a message strip in, holds it and fades it out, driven by one clock, shownFor_. show() sets
 * the text, restarts the clock and activates the strip through the registered instance; update()
 * then advances the clock and derives the opacity from it until the strip is hidden again.
 * buildSaveNotice() makes the objects and leaves the strip inactive.
 */
#include "game/shell/save_notice.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {
// Above every panel, card and ad the game draws.
constexpr int kNoticeOrder = 9000;
// The guide card's glass, warmed to a muted red: something needs the player's eye, nothing is broken.
constexpr engine::Color kStripColour{1.0f, 0.5f, 0.55f, 0.97f};
}  // namespace

bool SaveNotice::show(const std::string& text) {
  SaveNotice* n = instance.get();
  if (!n || !n->strip || !n->message) return false;
  n->message->text = text;
  // A call while a notice is up replaces its text and starts the fade again from zero.
  n->shownFor_ = 0;
  n->setAlpha(0);
  n->strip->gameObject().setActive(true);
  return true;
}

void SaveNotice::awake() {
  if (!instance) instance = this;
}

void SaveNotice::setAlpha(float a) {
  if (strip) strip->color.a = kStripColour.a * a;
  if (message) message->color.a = a;
}

void SaveNotice::update() {
  if (shownFor_ < 0 || !strip) return;
  shownFor_ += world().time().unscaledDeltaTime;
  const float fadeOutAt = kFadeInSeconds + kShownSeconds;
  if (shownFor_ >= fadeOutAt + kFadeOutSeconds) {
    shownFor_ = -1;
    strip->gameObject().setActive(false);
    return;
  }
  // The fade out begins at 0.25 + 6 = 6.25 s; at 6.5 the result is 1 - 0.25 / 0.5 = 0.5, and from
  // 6.75 the branch above hides the strip.
  setAlpha(shownFor_ < kFadeInSeconds   ? shownFor_ / kFadeInSeconds
           : shownFor_ < fadeOutAt      ? 1.0f
                                        : 1.0f - (shownFor_ - fadeOutAt) / kFadeOutSeconds);
}

SaveNotice* buildSaveNotice(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* root = w.createObject("SaveNoticeCanvas", parent);
  root->addComponent<engine::RectTransform>();
  root->addComponent<engine::Canvas>();
  auto* notice = root->addComponent<SaveNotice>();
  engine::GameObject* stripObject = w.createObject("SaveNotice", root);
  panels::rectAt(stripObject, {0.5f, 0.5f}, {0, -430}, {1000, 190});
  notice->strip = stripObject->addComponent<engine::Image>();
  notice->strip->sprite = "images/guide_card.png";
  notice->strip->color = kStripColour;
  notice->strip->sortingOrder = kNoticeOrder;
  notice->message = panels::label(stripObject, "", 38);
  notice->message->sortingOrder = kNoticeOrder + 1;
  // Switches off the child only; the component sits on the root, so it can still register itself
  // and bring the strip back.
  stripObject->setActive(false);
  return notice;
}

}  // namespace game
