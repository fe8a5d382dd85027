#pragma once
// Ready-made animator controllers for common UI and board motions.
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/animator_controller.h"

namespace engine {

// A smooth step from 0 to 1 over `seconds` (flat at both ends), and one that starts fast and settles.
AnimationCurve easeInOut(float seconds);
AnimationCurve easeOut(float seconds);

// An object that pops in and can be lifted: trigger "Start" grows it from nothing with a slight
// overshoot while it fades in (about 0.3 s); bool "Selected" raises it by `lift` units and lowering it
// again when cleared (0.18 s each way, from wherever it is). Tracks act on the child `body` ("" = the
// object itself); animate a child when the object's own position is driven by the game.
// With `appearFrom` above 0 the pop-in starts at that share of full size and half opacity, so the first
// frame already shows the object. Bool "Raised" lifts it by `raise` only, from rest: "Selected" wins over
// it, and a raised object that is selected and let down again goes back to raised.
std::shared_ptr<const AnimatorController> appearAndLiftController(const std::string& body = "", float lift = 0.35f,
                                                                  float appearFrom = 0.0f, float raise = 0.12f);

// A panel that opens and closes: trigger "Open" scales it up from 85 % with a small overshoot while it
// fades in; trigger "Close" shrinks it to 85 % while it fades out, both over `seconds`. At rest (and
// whenever it is enabled again) it is at full size and opacity.
std::shared_ptr<const AnimatorController> panelController(float seconds = 0.25f);

// A modal panel: the same triggers, but only the dimmed `backdrop` fades in; the `card` (child paths
// from the animated object) is opaque from the first frame and grows into place with a small overshoot.
// "Close" fades the backdrop and, in its second half, the shrinking card. With `openDelay` the opening
// shows nothing for that long first (a result card waiting for the last sparkle).
std::shared_ptr<const AnimatorController> modalController(float seconds, std::string_view backdrop,
                                                          std::string_view card, float openDelay = 0);

}  // namespace engine
