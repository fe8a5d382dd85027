#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_quads.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// A critically damped approach of `target` over about `smoothTime` seconds, never overshooting.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

bool rectHas(const RectTransform& rt, Vec2 p) { return rt.canvasRect().contains(p); }

// The deepest active Button or Toggle under `p` in `o`'s tree, the last drawn (last child) first.
Button* findButton(const GameObject& o, Vec2 p) {
  const auto& kids = o.children();
  for (std::size_t i = kids.size(); i-- > 0;) {
    const GameObject& c = *kids[i];
    if (!c.activeSelf() || c.destroyPending()) continue;
    const auto* rt = c.getComponent<RectTransform>();
    if (!rt || !rectHas(*rt, p)) continue;
    if (Button* b = findButton(c, p)) return b;
    if (auto* b = c.getComponent<Button>()) return b;
  }
  return nullptr;
}

}  // namespace

RectTransform* ScrollView::viewport() const { return gameObject().getComponent<RectTransform>(); }

Canvas* ScrollView::canvasOf() const {
  const RectTransform* rt = viewport();
  return rt ? rt->canvas() : nullptr;
}

float ScrollView::viewportHeight() const {
  const RectTransform* rt = viewport();
  return rt ? rt->size().y : 0;
}

float ScrollView::contentHeight() const { return content ? content->sizeDelta().y : 0; }

float ScrollView::maxOffset() const { return std::max(0.0f, contentHeight() - viewportHeight()); }

float ScrollView::offsetCentring(float contentY) const {
  return std::clamp(contentY - viewportHeight() / 2, 0.0f, maxOffset());
}

float ScrollView::stretched(float raw) const {
  const float lo = 0, hi = maxOffset();
  const float view = std::max(1.0f, viewportHeight());
  auto soft = [view](float over) {
    const float a = std::fabs(over);
    return (1 - 1 / (a * 0.55f / view + 1)) * view * (over < 0 ? -1.0f : 1.0f);
  };
  if (raw < lo) return lo + soft(raw - lo);
  if (raw > hi) return hi + soft(raw - hi);
  return raw;
}

void ScrollView::setOffset(float y) {
  offset_ = rawOffset_ = std::clamp(y, 0.0f, maxOffset());
  velocity_ = springVelocity_ = 0;
  apply();
}

void ScrollView::dragBy(float dy) {
  rawOffset_ = std::clamp(offset_, 0.0f, maxOffset()) + dy;
  offset_ = stretched(rawOffset_);
  velocity_ = springVelocity_ = 0;
  apply();
}

void ScrollView::fling(float speed) {
  velocity_ = speed;
  springVelocity_ = 0;
}

void ScrollView::apply() {
  if (content && offset_ != appliedOffset_) {
    appliedOffset_ = offset_;
    // Only the content moves: it and its rows shift without a layout pass of the whole canvas.
    const Vec2 at{content->anchoredPosition().x, offset_};
    if (Canvas* canvas = content->canvas())
      canvas->layoutSystem().moveSubtree(*content, at);
    else
      content->setAnchoredPosition(at);
  }
  const float view = viewportHeight(), total = contentHeight();
  if (scrollbarHandle) {
    const RectTransform* track = scrollbarHandle->parentRect();
    const float trackLength = track ? track->size().y : view;
    const bool shown = total > view + 0.5f;
    if (scrollbarHandle->gameObject().activeSelf() != shown) scrollbarHandle->gameObject().setActive(shown);
    if (shown) {
      // Past an end the handle shortens, as the view shows less of the content.
      const float over = offset_ < 0 ? -offset_ : std::max(0.0f, offset_ - maxOffset());
      const float length = std::clamp(trackLength * (view - over) / total, std::min(scrollbarMinLength, trackLength), trackLength);
      const float at = maxOffset() > 0 ? std::clamp(offset_ / maxOffset(), 0.0f, 1.0f) : 0;
      // Its length changes only past an end or with the content; its place every scrolled frame, moved
      // without a layout pass of the whole canvas.
      scrollbarHandle->setSizeDelta({scrollbarHandle->sizeDelta().x, length});
      const Vec2 place{scrollbarHandle->anchoredPosition().x, -(trackLength - length) * at};
      if (Canvas* canvas = scrollbarHandle->canvas())
        canvas->layoutSystem().moveSubtree(*scrollbarHandle, place);
      else
        scrollbarHandle->setAnchoredPosition(place);
    }
  }
  if (onViewChanged && (offset_ != notifiedOffset_ || view != notifiedHeight_ || total != notifiedContent_)) {
    notifiedOffset_ = offset_;
    notifiedHeight_ = view;
    notifiedContent_ = total;
    onViewChanged(offset_, view);
  }
}

PointerLayer ScrollView::pointerLayer() const { return pointerLayerOf(gameObject()); }

bool ScrollView::hitTestScreen(Vec2 screen) const {
  const RectTransform* rt = viewport();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  return canvas && isActiveAndEnabled() && rt->canvasRect().contains(canvas->screenToCanvas(screen));
}

Button* ScrollView::buttonAt(Vec2 p) const {
  if (!content) return nullptr;
  const RectTransform* rt = viewport();
  if (!rt || !rt->canvasRect().contains(p)) return nullptr;
  return findButton(content->gameObject(), p);
}

void ScrollView::onPointerDown(const PointerEvent& e) {
  const Canvas* canvas = canvasOf();
  if (!canvas) return;
  held_ = true;
  dragging_ = false;
  pressAt_ = lastAt_ = canvas->screenToCanvas(e.screen);
  sampleCount_ = sampleNext_ = 0;
  // A press catches a flying list.
  velocity_ = springVelocity_ = 0;
  rawOffset_ = offset_;
  pressedButton_ = buttonAt(pressAt_);
  if (Button* b = pressedButton_.get(); b && b->interactable) b->pressed = true;
}

void ScrollView::onPointerMove(const PointerEvent& e) {
  const Canvas* canvas = canvasOf();
  if (!held_ || !canvas) return;
  const Vec2 p = canvas->screenToCanvas(e.screen);
  if (!dragging_) {
    if (std::fabs(p.y - pressAt_.y) < dragThreshold && std::fabs(p.x - pressAt_.x) < dragThreshold) return;
    dragging_ = true;
    lastAt_ = p;  // the drag starts here, without a jump
    if (Button* b = pressedButton_.get()) b->pressed = false;
    pressedButton_ = nullptr;
    rawOffset_ = offset_;
    sample(e.time);
    return;
  }
  // Canvas y grows upwards: a finger moving up shows what lies further down.
  const float dy = p.y - lastAt_.y;
  lastAt_ = p;
  rawOffset_ += dy;
  offset_ = stretched(rawOffset_);
  sample(e.time);
  velocity_ = fingerSpeed(e.time);
  apply();
}

void ScrollView::sample(double time) {
  samples_[sampleNext_] = {time, rawOffset_};
  sampleNext_ = (sampleNext_ + 1) % kSamples;
  sampleCount_ = std::min(sampleCount_ + 1, kSamples);
}

// The distance the finger moved over the window ending at `now`, over that time; where the window
// starts between two samples the position there is taken on the line between them. A finger held
// still for the whole window has no speed.
float ScrollView::fingerSpeed(double now) const {
  if (sampleCount_ < 2) return 0;
  const auto at = [this](int back) -> const Sample& { return samples_[(sampleNext_ - 1 - back + 2 * kSamples) % kSamples]; };
  const Sample& newest = at(0);
  const double from = now - kFlickWindow;
  double startTime = at(sampleCount_ - 1).time;
  float startOffset = at(sampleCount_ - 1).offset;
  for (int back = 0; back + 1 < sampleCount_; ++back) {
    const Sample& later = at(back);
    const Sample& earlier = at(back + 1);
    if (earlier.time <= from) {
      if (later.time <= from) {
        startTime = from;
        startOffset = later.offset;
      } else {
        const double f = (from - earlier.time) / (later.time - earlier.time);
        startTime = from;
        startOffset = earlier.offset + static_cast<float>(f) * (later.offset - earlier.offset);
      }
      break;
    }
  }
  const double span = now - startTime;
  return span > 1e-4 ? static_cast<float>((newest.offset - startOffset) / span) : 0.0f;
}

void ScrollView::release() {
  held_ = false;
  dragging_ = false;
  if (Button* b = pressedButton_.get()) b->pressed = false;
  pressedButton_ = nullptr;
}

void ScrollView::onPointerUp(const PointerEvent& e) {
  const bool tap = held_ && !dragging_;
  if (held_ && dragging_) velocity_ = fingerSpeed(e.time);  // the flight starts at the finger's speed
  Ref<Button> target = pressedButton_;
  release();
  if (!tap) return;  // a drag ends in flight with the speed it had
  const Canvas* canvas = canvasOf();
  if (!canvas) return;
  // The click goes to what is under the release, if it is what the press was on.
  Button* under = buttonAt(canvas->screenToCanvas(e.screen));
  if (under && under == target.get()) under->click();
}

bool ScrollView::onScroll(const PointerEvent& e) {
  if (e.scroll.y == 0 || maxOffset() <= 0) return e.scroll.y != 0;
  const float base = std::clamp(offset_, 0.0f, maxOffset());
  setOffset(base - e.scroll.y * wheelStep);
  return true;
}

bool ScrollView::worldClipRect(Rect& out) const {
  // Once a frame: the viewport does not move while the frame is drawn.
  const std::int64_t frame = world().time().frameCount;
  if (frame != clipFrame_ || world().screenSize() != clipScreen_) {
    const RectTransform* rt = viewport();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    if (!canvas) return false;
    const Rect r = drawnRect(*rt);  // a panel growing into place scales its viewport too
    const Canvas::WorldMap& m = canvas->drawMap();
    const Vec2 a = m.apply({r.x, r.y}), b = m.apply({r.x + r.width, r.y + r.height});
    clipRect_ = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    clipFrame_ = frame;
    clipScreen_ = world().screenSize();
  }
  out = clipRect_;
  return true;
}

void ScrollView::onEnable() {
  ClipRegion::onEnable();
  world().addPointerTarget(this);
  notifiedOffset_ = notifiedHeight_ = notifiedContent_ = -1;
}

void ScrollView::onDisable() {
  ClipRegion::onDisable();
  world().removePointerTarget(this);
  release();
  velocity_ = springVelocity_ = 0;
  offset_ = std::clamp(offset_, 0.0f, maxOffset());
  rawOffset_ = offset_;
}

void ScrollView::update() {
  const float dt = world().time().unscaledDeltaTime;
  if (dt <= 0) return;
  const float hi = maxOffset();
  if (!held_) {
    if (offset_ < 0 || offset_ > hi) {
      // Past an end: spring back. A flight running into it keeps some of its speed, capped, so the
      // list bounces softly a short way past the end instead of flying on.
      const float target = offset_ < 0 ? 0 : hi;
      if (velocity_ != 0) {
        const float cap = 6 * std::max(1.0f, viewportHeight());
        springVelocity_ = std::clamp(velocity_ * 0.35f, -cap, cap);
        velocity_ = 0;
      }
      offset_ = smoothDamp(offset_, target, springVelocity_, elasticity * 1.5f, dt);
      if (std::fabs(offset_ - target) < 0.5f && std::fabs(springVelocity_) < 30) {
        offset_ = target;
        springVelocity_ = 0;
      }
      rawOffset_ = offset_;
    } else if (velocity_ != 0) {
      // What the slowing flight covers in dt exactly (the integral of v rate^t), so that it goes as
      // far in a few long frames as in many short ones.
      const float keep = std::pow(decelerationRate, dt);
      const float rate = std::log(1 / decelerationRate);
      offset_ += rate > 1e-6f ? velocity_ * (1 - keep) / rate : velocity_ * dt;
      velocity_ *= keep;
      if (std::fabs(velocity_) < 1) velocity_ = 0;
      rawOffset_ = offset_;
    }
  }
  apply();
}

}  // namespace engine
