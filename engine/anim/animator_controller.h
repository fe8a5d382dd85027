#pragma once
// The data behind an Animator: named states, each a set of tweens of its object's (or a child's)
// transform and opacity, and the transitions between them, fired by named parameters. One controller
// is shared by every animator made from the same template.
//
// Track values are relative to the target's rest pose (its local transform and opacity when the
// animator first woke): positions and rotation add the value, scale and alpha multiply by it. So a
// track "PositionY 0.35" lifts by 0.35 units and "Scale 1" is the rest size. A track's curve runs over
// seconds since its state began; with fromCurrent set the curve is instead a weight from 0 to 1 that
// moves the value from wherever it was when the state began to `to` (so a state can be entered
// half-way through another without a jump).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"

namespace engine {

enum class TweenProperty { PositionX, PositionY, ScaleX, ScaleY, Scale, Rotation, Alpha };

struct TweenTrack {
  TweenProperty property = TweenProperty::Scale;
  std::string target;  // child path below the animator's object ("Body", "Body/Glass"); "" = itself
  AnimationCurve curve;
  bool fromCurrent = false;
  float to = 0;
};

struct AnimatorState {
  std::string name;
  std::vector<TweenTrack> tracks;
  bool loop = false;
  // Seconds until the state counts as finished: the latest last key of its tracks.
  float length() const;
};

struct AnimatorTransition {
  enum class When {
    Trigger,    // the trigger `parameter` is set (it is used up)
    BoolTrue,   // the bool `parameter` is true
    BoolFalse,  // the bool `parameter` is false
    Finished,   // the current state has played to its length
  };
  std::string from;  // "" = from any state
  std::string to;
  When when = When::Trigger;
  std::string parameter;
};

struct AnimatorController {
  std::string defaultState;
  std::vector<AnimatorState> states;
  // Checked in order; the first that applies fires. A transition from any state never re-enters the
  // current state, except through a trigger (firing "Start" again restarts it).
  std::vector<AnimatorTransition> transitions;

  const AnimatorState* find(std::string_view name) const;
};

}  // namespace engine
