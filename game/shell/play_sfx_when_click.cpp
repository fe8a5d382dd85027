#include "game/shell/play_sfx_when_click.h"

#include "engine/core/world.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/shell/sound_local_assets.h"

namespace game {

void PlaySFXWhenClick::onEnable() { world().addPointerTarget(this); }
void PlaySFXWhenClick::onDisable() { world().removePointerTarget(this); }

engine::PointerLayer PlaySFXWhenClick::pointerLayer() const { return engine::pointerLayerOf(gameObject()); }

bool PlaySFXWhenClick::hitTestScreen(engine::Vec2 screen) const {
  const auto* rt = gameObject().getComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return false;
  return rt->canvasRect().contains(canvas->screenToCanvas(screen));
}

void PlaySFXWhenClick::onPointerDown(const engine::PointerEvent&) {
  PlayLocalSound("button");
  if (auto* button = gameObject().getComponent<engine::Button>()) button->pressed = true;
}

void PlaySFXWhenClick::onPointerCancel() {
  if (auto* button = gameObject().getComponent<engine::Button>()) button->pressed = false;
}

void PlaySFXWhenClick::onPointerUp(const engine::PointerEvent& e) {
  if (auto* button = gameObject().getComponent<engine::Button>()) button->pressed = false;
  if (!isActiveAndEnabled() || !hitTestScreen(e.screen)) return;
  if (auto* button = gameObject().getComponent<engine::Button>())
    button->click();
  else if (auto* toggle = gameObject().getComponent<engine::Toggle>())
    toggle->click();
}

}  // namespace game
