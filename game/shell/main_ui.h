#pragma once
// The panel base: opens and closes its `panel`, with an optional animation and a sound.
//
//   openPanel:  "Open" trigger (with animation), panel shown, "bubble_push" played, Init().
//   closePanel: with animation, "Close" trigger and the panel hidden 0.25 s later (it stays visible
//               while the close animation plays); without, hidden at once. "bubble_pop" at once.
// Opening again while a close is still waiting cancels that close, so a reopened panel stays shown.
// `panel` defaults to the component's own object. Routines keep running while an object is inactive,
// so the panel may be the object itself or a child of an always-active holder.
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

class MainUI : public engine::Component {
 public:
  static constexpr double kCloseSeconds = 0.25;

  engine::GameObject* panel = nullptr;  // configured; null: this object
  bool useAnimation = false;            // configured
  engine::Animator* anim = nullptr;     // with useAnimation, taken from this object at first start
  // Configured: seconds from openPanel until the card is seen (a modal that waits before it shows),
  // for what should come with the card rather than with the press.
  float appearDelay = 0;

  // Runs at the end of every openPanel; derived panels refresh their contents here.
  virtual void Init() {}
  void openPanel();
  void closePanel();
  // The panel is shown (from openPanel until its close has finished).
  bool isOpen() const;
  // A close has begun and the panel is still shown while it animates.
  bool isClosing() const { return static_cast<bool>(closing_); }
  engine::GameObject& panelObject() const { return panel ? *panel : gameObject(); }

  void start() override;

 private:
  engine::Routine closing();
  engine::RoutineId closing_;
};

}  // namespace game
