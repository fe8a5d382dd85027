/*
 * Builds controllers as plain data: states made of tweens, plus the transitions between them. Each
 * public controller function owns a static cache keyed by its arguments and runs its make function
 * only when no equal entry exists, so callers with the same arguments share one object. States mix
 * two kinds of track: blends that start from the target's present value, and keyed curves that set
 * the value outright from their first key.
 */
#include "engine/anim/tween_presets.h"

#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {

// With u as the share of the time passed this is 3u² - 2u³: a quarter of the way in, the value is
// about 0.16.
AnimationCurve easeInOut(float seconds) { return AnimationCurve{{0, 0, 0, 0}, {seconds, 1, 0, 0}}; }

AnimationCurve easeOut(float seconds) {
  // A starting slope of 2 / s with a flat end gives 2u - u², which is already 0.75 at half time.
  // The fallback to 1 keeps the division valid when `seconds` is 0 or less.
  const float s = seconds > 0 ? seconds : 1;
  return AnimationCurve{{0, 0, 0, 2 / s}, {seconds, 1, 0, 0}};
}

namespace {
// The curve is a weight, so it has to end at 1 for the value to arrive at `to`.
TweenTrack blendTo(TweenProperty p, const std::string& target, float to, AnimationCurve curve) {
  TweenTrack t;
  t.property = p;
  t.target = target;
  t.fromCurrent = true;
  t.to = to;
  t.curve = std::move(curve);
  return t;
}
// fromCurrent stays false, so the curve holds the values themselves, relative to rest.
TweenTrack keyed(TweenProperty p, const std::string& target, AnimationCurve curve) {
  TweenTrack t;
  t.property = p;
  t.target = target;
  t.curve = std::move(curve);
  return t;
}
// With a single key evaluate returns 1 at any time. In a blend that puts the target at `to` with
// the first pose; as a keyed alpha it means constant rest opacity.
const AnimationCurve kSnap{{0, 1, 0, 0}};

// A controller is never changed once made, so one made from the same arguments is handed out again
// (a scene built again then makes none).
template <class... Args>
class Remembered {
 public:
  // `keys` compare equal to the arguments they stand for (a string_view for a string).
  template <class Make, class... Keys>
  std::shared_ptr<const AnimatorController> find(Make&& make, const Keys&... keys) {
    // Held while `make` runs too, so two threads asking for the same arguments get one controller.
    // `make` must not call find on the same object, since the mutex is not recursive.
    std::lock_guard lock(mutex_);
    for (const auto& [k, c] : made_)
      if (k == std::tie(keys...)) return c;
    // Converts the keys to the owning types, so a string_view argument need not outlive the call.
    made_.emplace_back(std::tuple<Args...>{Args(keys)...}, make());
    return made_.back().second;
  }

 private:
  std::mutex mutex_;
  // Searched from the front, with floats compared exactly. Entries are not removed, so their
  // controllers live as long as this object.
  std::vector<std::pair<std::tuple<Args...>, std::shared_ptr<const AnimatorController>>> made_;
};
}  // namespace

namespace {
std::shared_ptr<const AnimatorController> makeAppearAndLift(const std::string& body, float lift, float appearFrom,
                                                            float raise) {
  using P = TweenProperty;
  using W = AnimatorTransition::When;
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Idle";
  const float move = 0.18f;
  // Idle, Selected and Raised each blend position, scale and alpha, because the state before may
  // have been cut short: selecting during the pop-in still brings scale and alpha to 1.
  c->states.push_back({"Idle",
                       {blendTo(P::PositionY, body, 0, easeInOut(move)), blendTo(P::Scale, body, 1, easeInOut(move)),
                        blendTo(P::Alpha, body, 1, easeInOut(move))},
                       false});
  c->states.push_back({"Selected",
                       {blendTo(P::PositionY, body, lift, easeOut(move)), blendTo(P::Scale, body, 1, easeOut(move)),
                        blendTo(P::Alpha, body, 1, easeOut(move))},
                       false});
  c->states.push_back({"Raised",
                       {blendTo(P::PositionY, body, raise, easeOut(move)), blendTo(P::Scale, body, 1, easeOut(move)),
                        blendTo(P::Alpha, body, 1, easeOut(move))},
                       false});
  // Grow from `appearFrom` of full size past it and settle; fade in meanwhile (from half opacity when it
  // does not start from nothing).
  const float a0 = appearFrom > 0 ? 0.5f : 0.0f;
  // The first slope shrinks with the distance left to grow: 6 from nothing, 3 from half size. The
  // last key, at 0.32 s, sets when the state finishes.
  c->states.push_back({"Start",
                       {keyed(P::Scale, body, AnimationCurve{{0, appearFrom, 0, 6 * (1 - appearFrom)}, {0.2f, 1.07f, 0, 0}, {0.32f, 1, 0, 0}}),
                        keyed(P::Alpha, body, AnimationCurve{{0, a0, 0, 0}, {0.18f, 1, 0, 0}}),
                        blendTo(P::PositionY, body, 0, easeInOut(0.2f))},
                       false});
  // Selected is reachable from any state and Raised only from Idle, which gives Selected its
  // precedence. When Selected clears while Raised is set, the animator hops to Idle and on to
  // Raised in one call, before a pose is written, so the body sinks straight from `lift` to
  // `raise`.
  c->transitions = {
      {"", "Start", W::Trigger, "Start"},
      {"Start", "Idle", W::Finished, ""},
      {"", "Selected", W::BoolTrue, "Selected"},
      {"Selected", "Idle", W::BoolFalse, "Selected"},
      {"Idle", "Raised", W::BoolTrue, "Raised"},
      {"Raised", "Idle", W::BoolFalse, "Raised"},
  };
  return c;
}
}  // namespace

std::shared_ptr<const AnimatorController> appearAndLiftController(const std::string& body, float lift, float appearFrom,
                                                                  float raise) {
  // One cache for the whole program, made on the first call.
  static Remembered<std::string, float, float, float> made;
  return made.find([&] { return makeAppearAndLift(body, lift, appearFrom, raise); }, body, lift, appearFrom, raise);
}

namespace {
std::shared_ptr<const AnimatorController> makePanel(float seconds) {
  using P = TweenProperty;
  using W = AnimatorTransition::When;
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Shown";
  c->states.push_back({"Shown", {blendTo(P::Scale, "", 1, kSnap), blendTo(P::Alpha, "", 1, kSnap)}, false});
  const float s = seconds;
  // With 0.25 s, the scale peaks at 1.03 and the fade is complete at 0.175 s; the scale settles at
  // 0.25 s.
  c->states.push_back(
      {"Open",
       {keyed(P::Scale, "", AnimationCurve{{0, 0.85f, 0, 0}, {s * 0.7f, 1.03f, 0, 0}, {s, 1, 0, 0}}),
        keyed(P::Alpha, "", AnimationCurve{{0, 0, 0, 0}, {s * 0.7f, 1, 0, 0}})},
       false});
  // Blended, so closing a half-open panel starts from its present size and opacity. No Finished
  // transition leaves this state: the panel stays faded out until "Open" fires or the animator
  // restarts.
  c->states.push_back({"Close",
                       {blendTo(P::Scale, "", 0.85f, easeInOut(s)), blendTo(P::Alpha, "", 0, easeInOut(s))},
                       false});
  c->transitions = {
      {"", "Open", W::Trigger, "Open"},
      {"", "Close", W::Trigger, "Close"},
      {"Open", "Shown", W::Finished, ""},
  };
  return c;
}
}  // namespace

std::shared_ptr<const AnimatorController> panelController(float seconds) {
  static Remembered<float> made;
  return made.find([&] { return makePanel(seconds); }, seconds);
}

namespace {
std::shared_ptr<const AnimatorController> makeModal(float seconds, const std::string& backdrop, const std::string& card,
                                                    float openDelay) {
  using P = TweenProperty;
  using W = AnimatorTransition::When;
  auto c = std::make_shared<AnimatorController>();
  c->defaultState = "Shown";
  c->states.push_back({"Shown",
                       {blendTo(P::Alpha, backdrop, 1, kSnap), blendTo(P::Scale, card, 1, kSnap), blendTo(P::Alpha, card, 1, kSnap)},
                       false});
  const float s = seconds, d = openDelay;
  // The card is whole from its first shown frame (it only grows into place); the dimming fades in under
  // it. Nothing shows for `openDelay` seconds first.
  AnimationCurve cardAlpha = d > 0 ? AnimationCurve{{0, 0, 0, 0}, {d, 0, 0, 0}, {d + 0.001f, 1, 0, 0}} : kSnap;
  // The keys at 0 and `d` hold the start values through the delay. With s = 0.25 and d = 0.5, the
  // backdrop is full and the card at its peak at 0.675 s, and the card settles at 0.75 s. When `d`
  // is 0 the two keys coincide, and evaluate steps past the pair to a segment of real length.
  c->states.push_back({"Open",
                       {keyed(P::Alpha, backdrop, AnimationCurve{{0, 0, 0, 0}, {d, 0, 0, 0}, {d + s * 0.7f, 1, 0, 0}}),
                        keyed(P::Scale, card, AnimationCurve{{0, 0.85f, 0, 0}, {d, 0.85f, 0, 0}, {d + s * 0.7f, 1.03f, 0, 0}, {d + s, 1, 0, 0}}),
                        keyed(P::Alpha, card, std::move(cardAlpha))},
                       false});
  // The card stays opaque for the first 40 % of the time (0.1 s of 0.25) while it already shrinks,
  // then fades to 0 by the end.
  c->states.push_back({"Close",
                       {blendTo(P::Alpha, backdrop, 0, easeInOut(s)), blendTo(P::Scale, card, 0.85f, easeInOut(s)),
                        keyed(P::Alpha, card, AnimationCurve{{0, 1, 0, 0}, {s * 0.4f, 1, 0, 0}, {s, 0, 0, 0}})},
                       false});
  c->transitions = {
      {"", "Open", W::Trigger, "Open"},
      {"", "Close", W::Trigger, "Close"},
      {"Open", "Shown", W::Finished, ""},
  };
  return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> modalController(float seconds, std::string_view backdrop,
                                                          std::string_view card, float openDelay) {
  static Remembered<float, std::string, std::string, float> made;
  // The views are compared with the stored strings directly; the lambda makes string copies only
  // when a new controller is built.
  return made.find([&] { return makeModal(seconds, std::string(backdrop), std::string(card), openDelay); }, seconds,
                   backdrop, card, openDelay);
}

}  // namespace engine
