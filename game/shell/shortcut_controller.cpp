#include "game/shell/shortcut_controller.h"

#include "engine/core/camera.h"
#include "engine/core/physics2d.h"
#include "engine/core/world.h"
#include "game/modes/game_controller.h"
#include "game/board/interact_area.h"
#include "game/board/tube_controller.h"
#include "services/ads.h"

namespace game {

void ShortcutController::onEnable() {
  if (!gc) gc = GameController::instance.get();
}

bool ShortcutController::tapReaches(const TubeController& tube) {
  engine::Camera* cam = engine::Camera::main();
  const auto* area = gameObject().getComponent<InteractArea>();
  if (!cam || !area) return false;
  const engine::Vec3 at = tube.transform().position();
  // The press goes to the board's catcher only where nothing is drawn over the board...
  if (world().pointerTargetAt(cam->worldToScreen(at)) != area) return false;
  // ...and the catcher's hit test finds this tube there (its collider is on).
  const engine::BoxCollider2D* hit = engine::Physics2D::overlapPoint({at.x, at.y});
  return hit && &hit->gameObject() == &tube.gameObject();
}

void ShortcutController::update() {
  if (!gc) return;
  if (services::AdsSdk::current().showingFullScreen()) return;  // the board is under an ad
  const engine::Input& in = world().input();
  for (std::size_t i = 0; i < kKeyCount && i < gc->tubes.size(); ++i) {
    if (!in.getKeyDown(kKeys[i])) continue;
    // Each tap sees the board the one before left.
    TubeController* tube = gc->tubes[i];
    if (tapReaches(*tube)) gc->interactTube(tube);
  }
}

}  // namespace game
