/*
 * Each frame, turns number keys that went down into tube taps through
 * GameController::interactTube, the controller being looked up on enable if none was set.
 */
#include "game/board/shortcut_controller.h"

#include "engine/core/world.h"
#include "game/board/game_controller.h"
#include "services/ads.h"

namespace game {

void ShortcutController::onEnable() {
  if (!gc) gc = GameController::instance.get();
}

void ShortcutController::update() {
  if (!gc) return;
  if (services::AdsSdk::current().showingFullScreen()) return;  // the board is under an ad
  static constexpr const char* kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  engine::Input& in = world().input();
  for (int32_t i = 0; i < gc->tubeCount; ++i) {
    const char* key = kKeys[i + 1 < 9 ? i : 8];
    // The loop runs on tubeCount, a separate counter, so the index is also checked against the
    // list itself.
    if (in.getKeyDown(key) && static_cast<std::size_t>(i) < gc->tubes.size())
      gc->interactTube(gc->tubes[static_cast<std::size_t>(i)]);
  }
}

}  // namespace game
