/*
 * Plays a shared, read-only controller on one object. Binding turns names into indices and
 * pointers and records each target's rest value; after that a step adds time, runs the transitions
 * and writes the pose. Entering a state captures the targets' present values before the new pose
 * is written, which is what lets a blend start without a jump. Parameter setters go through the
 * same transition and pose steps, and ready() guards them by rebinding when the controller pointer
 * has changed.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/anim/alpha_group.h"
#include "engine/core/world.h"

namespace engine {
namespace {
// currentState returns a reference, so the case without a state needs a string that outlives the
// call.
const std::string kNone;

// Takes one path segment per turn: "Body/Glass" looks up "Body", then "Glass" below it. An empty
// path gives the root itself, and a child that is not found ends the walk with null.
GameObject* resolve(GameObject& root, std::string_view path) {
  GameObject* o = &root;
  while (o && !path.empty()) {
    const std::size_t slash = path.find('/');
    o = o->findChild(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return o;
}

// Decides how a track value relates to rest: as a factor, where 1 changes nothing, or as an
// offset, where 0 changes nothing. currentValue and write must both use it to stay inverse to each
// other.
bool multiplies(TweenProperty p) {
  return p == TweenProperty::ScaleX || p == TweenProperty::ScaleY || p == TweenProperty::Scale ||
         p == TweenProperty::Alpha;
}
}  // namespace

Animator::Param* Animator::param(std::string_view name) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

const Animator::Param* Animator::param(std::string_view name) const {
  for (const auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

void Animator::setTrigger(std::string_view name) {
  Param* p = param(name);
  if (!p) {
    params_.push_back({std::string(name), true, true});
  } else {
    p->value = true;
    p->trigger = true;
    p->set = true;
  }
  if (ready() && runTransitions()) apply();
}

void Animator::resetTrigger(std::string_view name) {
  // A bool of that name is left as it is.
  if (Param* p = param(name); p && p->trigger) p->value = false;
}

bool Animator::isTriggerSet(std::string_view name) const {
  const Param* p = param(name);
  return p && p->trigger && p->value;
}

void Animator::setBool(std::string_view name, bool value) {
  if (Param* p = param(name)) {
    p->value = value;
    if (!p->set) p->trigger = false;  // a slot made ahead becomes what its first use makes it
    p->set = true;
  } else
    params_.push_back({std::string(name), value, false});
  if (ready() && runTransitions()) apply();
}

bool Animator::getBool(std::string_view name) const {
  const Param* p = param(name);
  return p && !p->trigger && p->value;
}

const std::string& Animator::currentState() const { return state_ ? state_->name : kNone; }

// Rebuilds what depends on the controller, but leaves params_ alone, so parameters set before
// waking or under an earlier controller still count. state_ is dropped because it points into the
// previous controller's states.
void Animator::bind() {
  bindings_.clear();
  first_.clear();
  links_.clear();
  bound_ = true;
  boundController_ = controller.get();
  state_ = nullptr;
  if (!controller) return;
  // Every list at its size at once (they take blocks of the pool that fit).
  std::size_t tracks = 0;
  for (const auto& s : controller->states) tracks += s.tracks.size();
  // An upper bound: transitions may share a parameter or find its slot already there.
  params_.reserve(params_.size() + controller->transitions.size());
  links_.reserve(controller->transitions.size());
  bindings_.reserve(tracks);
  first_.reserve(controller->states.size());
  // Every parameter the transitions read has its slot from now on, so setting one later never allocates.
  for (const auto& t : controller->transitions)
    if (!t.parameter.empty() && !param(t.parameter))
      params_.push_back({t.parameter, false, false, false});
  // Turns a name into an index by pointer difference, which requires find to return an element of
  // controller->states.
  auto stateIndex = [this](const std::string& name) {
    const AnimatorState* s = controller->find(name);
    return s ? static_cast<std::size_t>(s - controller->states.data()) : TransitionLink::kNone;
  };
  for (const auto& t : controller->transitions) {
    TransitionLink l;
    l.from = t.from.empty() ? TransitionLink::kAny : stateIndex(t.from);
    l.to = stateIndex(t.to);
    // Stored as an index, not a pointer, since setting an unknown name later can still grow
    // params_ and move its elements.
    if (const Param* p = t.parameter.empty() ? nullptr : param(t.parameter))
      l.param = static_cast<std::size_t>(p - params_.data());
    links_.push_back(l);
  }
  for (const auto& s : controller->states) {
    // Four states of three tracks each give 0, 3, 6 and 9; track i of a state is then at
    // first_[state] + i.
    first_.push_back(bindings_.size());
    for (const auto& t : s.tracks) {
      Binding b;
      GameObject* o = resolve(gameObject(), t.target);
      b.object = o;
      if (o) {
        const Transform& tr = o->transform();
        switch (t.property) {
          case TweenProperty::PositionX: b.rest = tr.localPosition().x; break;
          case TweenProperty::PositionY: b.rest = tr.localPosition().y; break;
          case TweenProperty::ScaleX:
          case TweenProperty::Scale: b.rest = tr.localScale().x; break;
          case TweenProperty::ScaleY: b.rest = tr.localScale().y; break;
          case TweenProperty::Rotation: b.rest = tr.localRotation(); break;
          case TweenProperty::Alpha:
            b.alpha = o->getComponent<AlphaGroup>();
            // Opacity is written through an AlphaGroup, so a target without one gets it here.
            if (!b.alpha) b.alpha = o->addComponent<AlphaGroup>();
            b.rest = b.alpha->alpha;
            break;
        }
      }
      // Pushed even when the target was not found, to keep bindings and tracks in step;
      // currentValue and write check for the null object.
      bindings_.push_back(b);
    }
  }
}

// Binds again only for a new controller, so a restart in mid-motion keeps the old rest values and
// does not take a half-scaled pose for the rest size. bound_ covers the first call with a null
// controller, where the pointers already match. Transitions run before the pose is written, so a
// bool still set leads on from the default state at once.
void Animator::restart() {
  if (controller.get() != boundController_ || !bound_) bind();
  enter(controller ? controller->find(controller->defaultState) : nullptr);
  runTransitions();
  apply();
}

bool Animator::ready() {
  if (!awoken_) return false;
  if (controller.get() != boundController_) restart();
  return true;
}

void Animator::setController(std::shared_ptr<const AnimatorController> c) {
  controller = std::move(c);
  // Before waking this does nothing more; awake then starts the controller.
  ready();
}

void Animator::awake() {
  awoken_ = true;
  restart();
}

void Animator::onEnable() {
  if (!awoken_) return;
  if (controller.get() != boundController_) {
    restart();
    return;
  }
  if (!controller || (state_ && state_->name == controller->defaultState && time_ == 0)) return;  // just woken
  restart();
}

// The inverse of write: gives the target's present value relative to rest. With a rest scale of 2,
// a scale of 1.7 reads as 0.85; with a rest position of 3, 3.35 reads as 0.35.
float Animator::currentValue(const TweenTrack& t, const Binding& b) const {
  GameObject* o = b.object.get();
  if (!o) return multiplies(t.property) ? 1.0f : 0.0f;
  const Transform& tr = o->transform();
  float v = 0;
  switch (t.property) {
    case TweenProperty::PositionX: v = tr.localPosition().x; break;
    case TweenProperty::PositionY: v = tr.localPosition().y; break;
    case TweenProperty::ScaleX:
    case TweenProperty::Scale: v = tr.localScale().x; break;
    case TweenProperty::ScaleY: v = tr.localScale().y; break;
    case TweenProperty::Rotation: v = tr.localRotation(); break;
    case TweenProperty::Alpha: v = b.alpha ? b.alpha->alpha : 1.0f; break;
  }
  if (!multiplies(t.property)) return v - b.rest;
  // A rest of 0 has no ratio, so the neutral factor stands in; write gives 0 for it whatever the
  // factor.
  return b.rest != 0 ? v / b.rest : 1.0f;
}

void Animator::write(const TweenTrack& t, Binding& b, float v) {
  GameObject* o = b.object.get();
  if (!o) return;
  Transform& tr = o->transform();
  const float value = multiplies(t.property) ? b.rest * v : b.rest + v;
  switch (t.property) {
    case TweenProperty::PositionX: tr.setLocalPositionX(value); break;
    case TweenProperty::PositionY: tr.setLocalPositionY(value); break;
    // The other axes are read back from the transform, so ScaleX and ScaleY tracks can run
    // together.
    case TweenProperty::ScaleX: tr.setLocalScale({value, tr.localScale().y, tr.localScale().z}); break;
    case TweenProperty::ScaleY: tr.setLocalScale({tr.localScale().x, value, tr.localScale().z}); break;
    case TweenProperty::Scale:
      tr.setLocalScale({value, value, tr.localScale().z});
      break;
    case TweenProperty::Rotation: tr.setLocalRotation(value); break;
    case TweenProperty::Alpha:
      if (b.alpha) b.alpha->alpha = value;
      break;
  }
}

// `s` must be null or an element of the bound controller's states, as its index comes from its
// address. The entry values are read before apply writes the new state's pose.
void Animator::enter(const AnimatorState* s) {
  state_ = s;
  time_ = 0;
  if (!s || !controller || first_.empty()) return;
  stateIndex_ = static_cast<std::size_t>(s - controller->states.data());
  const std::size_t base = first_[stateIndex_];
  for (std::size_t i = 0; i < s->tracks.size(); ++i)
    bindings_[base + i].entry = currentValue(s->tracks[i], bindings_[base + i]);
}

bool Animator::runTransitions() {
  if (!controller) return false;
  bool moved = false;
  // A few hops at most per call, so a cycle of always-true conditions cannot spin.
  // States are entered through find (the first of a name), so a state's place stands for its name.
  const auto& transitions = controller->transitions;
  if (links_.size() != transitions.size()) return false;  // not bound to this controller yet
  for (int hop = 0; hop < 4; ++hop) {
    const std::size_t current =
        state_ ? static_cast<std::size_t>(state_ - controller->states.data()) : TransitionLink::kNone;
    std::size_t fired = transitions.size();
    for (std::size_t k = 0; k < transitions.size(); ++k) {
      const AnimatorTransition& tr = transitions[k];
      const TransitionLink& l = links_[k];
      const bool anyState = l.from == TransitionLink::kAny;
      // A link whose `from` names no known state never matches, as kNone equals `current` only
      // when state_ is null.
      if (!anyState && (!state_ || current != l.from)) continue;
      const bool toSelf = state_ && current == l.to;
      const Param* p = l.param != TransitionLink::kNone ? &params_[l.param] : param(tr.parameter);
      bool ok = false;
      switch (tr.when) {
        case AnimatorTransition::When::Trigger: ok = p && p->trigger && p->value; break;
        case AnimatorTransition::When::BoolTrue: ok = p && !p->trigger && p->value && !(anyState && toSelf); break;
        // A parameter without a slot counts as false.
        case AnimatorTransition::When::BoolFalse: ok = !(p && p->value) && !(anyState && toSelf); break;
        case AnimatorTransition::When::Finished:
          // A looping state never finishes.
          ok = state_ && !state_->loop && time_ >= state_->length() && !(anyState && toSelf);
          break;
      }
      if (ok) {
        fired = k;
        break;
      }
    }
    if (fired == transitions.size()) break;
    const TransitionLink& l = links_[fired];
    if (transitions[fired].when == AnimatorTransition::When::Trigger) {
      Param* p = l.param != TransitionLink::kNone ? &params_[l.param] : param(transitions[fired].parameter);
      // Used up before the next hop; otherwise a trigger from any state would fire again on the
      // remaining hops.
      if (p && p->trigger) p->value = false;
    }
    // An unknown target leaves no current state; apply then writes nothing and the last pose
    // stays.
    enter(l.to != TransitionLink::kNone ? &controller->states[l.to] : nullptr);
    moved = true;
  }
  return moved;
}

void Animator::apply() {
  if (!state_ || !controller || first_.empty()) return;
  const std::size_t base = first_[stateIndex_];
  float t = time_;
  if (state_->loop) {
    const float len = state_->length();
    // Only the sampling time wraps, while time_ keeps growing: length 2 at time 5 samples at 1. A
    // zero length is left out because fmod by 0 gives NaN.
    if (len > 0) t = std::fmod(time_, len);
  }
  for (std::size_t i = 0; i < state_->tracks.size(); ++i) {
    const TweenTrack& track = state_->tracks[i];
    Binding& b = bindings_[base + i];
    float v = track.curve.evaluate(t);
    // The curve is a weight here: from entry 0.35 to 0, a weight of 0.5 gives 0.175.
    if (track.fromCurrent) v = b.entry + (track.to - b.entry) * v;
    write(track, b, v);
  }
}

void Animator::advance(float seconds) {
  if (!ready()) return;
  // Time moves first, so a state that reaches its end hands over in this same step and the new
  // state is posed at its time 0.
  time_ += seconds * speed;
  runTransitions();
  apply();
}

void Animator::update() { advance(world().time().deltaTime); }

}  // namespace engine
