/*
 * Switches a panel between shown and hidden. A closing_ that is set stands for a delayed hide
 * still to come, and both openPanel and closePanel stop it before going on.
 */
#include "game/shell/main_ui.h"

#include "engine/core/world.h"
#include "game/shell/sound_local_assets.h"

namespace game {

void MainUI::start() {
  if (useAnimation && !anim) anim = gameObject().getComponent<engine::Animator>();
}

void MainUI::openPanel() {
  if (closing_) {
    stopRoutine(closing_);
    closing_ = {};
  }
  if (useAnimation && anim) anim->setTrigger("Open");
  panelObject().setActive(true);
  PlayLocalSound("bubble_push");
  Init();
}

void MainUI::closePanel() {
  if (useAnimation) {
    if (anim) anim->setTrigger("Close");
    // A second close during the wait starts the delay afresh, so at most one hide is pending.
    if (closing_) stopRoutine(closing_);
    closing_ = startRoutine(closing());
  } else {
    panelObject().setActive(false);
  }
  PlayLocalSound("bubble_pop");
}

engine::Routine MainUI::closing() {
  co_await engine::seconds(kCloseSeconds);
  closing_ = {};
  panelObject().setActive(false);
}

bool MainUI::isOpen() const { return panelObject().activeInHierarchy(); }

}  // namespace game
