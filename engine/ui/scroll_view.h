#pragma once
// A vertical scrolling list. The object's RectTransform rectangle is the viewport: it clips `content`
// (a child anchored at the viewport's top edge, as tall as what it holds, its pivot on that edge).
//
//   drag      a press that moves more than `dragThreshold` drags the content with the pointer; past
//             either end it stretches less and less (a soft stop) and springs back when let go
//   fling     let go while moving, the content flies on and slows down, keeping `decelerationRate` of
//             its speed per second; running into an end, it bounces a short way past it and springs
//             back (over a few times `elasticity` seconds). The speed is the finger's over its last
//             `kFlickWindow` seconds, by the events' own times, and the flight covers what that speed
//             slowing down covers, so a flick flies the same distance at any frame rate
//   wheel     a wheel notch scrolls `wheelStep` (stopping any flight)
//   tap       a press released before it became a drag clicks the Button (or Toggle) of the content
//             under it, through the content's rectangles; the Button looks pressed while held
//   bar       `scrollbarHandle`, when set, is placed along its parent (a track beside the viewport):
//             as long as the view is to the content, where the view is
//
// The offset is in canvas units from the top: 0 shows the content's top, maxOffset() its bottom.
// `onViewChanged` hears every change of the view (offset or size) with the offset and the viewport's
// height; a list that builds or shows its items lazily (ScrollGridLayout) listens there.
//
// A frame of it does arithmetic only: no search and no allocation. Taps search the content once.
// Time is unscaled: the list scrolls the same while the game runs faster or slower.
#include <cstdint>
#include <functional>

#include "engine/core/input.h"
#include "engine/core/math.h"
#include "engine/render/clip_region.h"
#include "engine/ui/widgets.h"

namespace engine {

class Button;
class Canvas;
class RectTransform;

class ScrollView : public ClipRegion, public PointerTarget {
 public:
  // Above a modal's backdrop (900), below the controls drawn around the list (1000).
  static constexpr int kPointerOrder = 950;
  // The span of the finger's last moves its speed is measured over, in seconds.
  static constexpr double kFlickWindow = 0.1;

  RectTransform* content = nullptr;          // configured; a child of this object
  RectTransform* scrollbarHandle = nullptr;  // optional; its parent is the track
  float decelerationRate = 0.135f;
  float elasticity = 0.1f;
  float wheelStep = 160;
  float dragThreshold = 14;
  float scrollbarMinLength = 90;
  std::function<void(float offset, float viewHeight)> onViewChanged;

  float offset() const { return offset_; }
  float maxOffset() const;
  float viewportHeight() const;
  float contentHeight() const;
  float velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  // Jumps to `y` (clamped to the ends) and stops any flight; the view changes at once.
  void setOffset(float y);
  // Moves the view by `dy` as a drag that is then held still and let go: past an end it stretches as
  // a drag would and springs back over the next frames.
  void dragBy(float dy);
  // Starts a flight at `speed` canvas units per second (positive: down the list).
  void fling(float speed);
  // The offset that centres content y `contentY` (from the content's top) in the viewport, clamped.
  float offsetCentring(float contentY) const;

  // PointerTarget.
  PointerLayer pointerLayer() const override;
  int pointerOrder() const override { return kPointerOrder; }
  bool hitTestScreen(Vec2 screen) const override;
  void onPointerDown(const PointerEvent& e) override;
  void onPointerMove(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerCancel() override { release(); }
  bool onScroll(const PointerEvent& e) override;

  // ClipRegion.
  bool worldClipRect(Rect& out) const override;

  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  Canvas* canvasOf() const;
  RectTransform* viewport() const;
  // The offset shown for a raw (finger) position past the ends: a soft stop.
  float stretched(float raw) const;
  void apply();
  Button* buttonAt(Vec2 canvasPoint) const;
  void release();
  // The finger's positions while it drags (event time, raw offset), the newest last, a few more than
  // a fast touch screen sends in kFlickWindow.
  void sample(double time);
  float fingerSpeed(double now) const;

  float offset_ = 0;
  float rawOffset_ = 0;  // where the drag would put the view without the soft stop
  float velocity_ = 0;   // canvas units per second, positive down the list
  float springVelocity_ = 0;
  struct Sample {
    double time;
    float offset;
  };
  static constexpr int kSamples = 48;
  Sample samples_[kSamples]{};
  int sampleCount_ = 0, sampleNext_ = 0;
  bool held_ = false, dragging_ = false;
  Vec2 pressAt_{}, lastAt_{};
  Ref<Button> pressedButton_;
  float notifiedOffset_ = -1, notifiedHeight_ = -1, notifiedContent_ = -1;
  float appliedOffset_ = -1;
  mutable Rect clipRect_{};
  mutable std::int64_t clipFrame_ = -1;
  mutable Vec2 clipScreen_{};
};

}  // namespace engine
