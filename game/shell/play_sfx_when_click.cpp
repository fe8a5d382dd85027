/*
 * Registers a UI element as a pointer target while enabled, and turns presses on it into a sound
 * and a click. A press sounds at once and marks a Button as pressed; the release clears the mark
 * and clicks only if the pointer is still over the element, while a cancel just clears it. The hit
 * test for the press and the check at release use the same enlarged rectangle.
 */
#include "game/shell/play_sfx_when_click.h"

#include <algorithm>
#include <cmath>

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

engine::Rect PlaySFXWhenClick::touchRect() const {
  const auto* rt = gameObject().getComponent<engine::RectTransform>();
  const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas) return {};
  const engine::Rect r = rt->canvasRect();
  const engine::Vec2 a = canvas->canvasToScreen({r.x, r.y});
  const engine::Vec2 b = canvas->canvasToScreen({r.x + r.width, r.y + r.height});
  // Canvas y runs up and screen y runs down, so either corner can hold the smaller value; min and
  // abs give a positive size.
  engine::Rect s{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  const float least = world().minTouchTarget();
  // With a minimum of 100, a width of 60 moves x left by 20 and becomes 100, so the centre stays
  // put.
  if (s.width < least) s.x -= (least - s.width) / 2, s.width = least;
  if (s.height < least) s.y -= (least - s.height) / 2, s.height = least;
  return s;
}

bool PlaySFXWhenClick::hitTestScreen(engine::Vec2 screen) const {
  const auto* rt = gameObject().getComponent<engine::RectTransform>();
  if (!rt || !rt->canvas()) return false;
  return touchRect().contains(screen);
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
  // The pressed mark is already cleared, so leaving early cannot leave it set.
  if (!isActiveAndEnabled() || !hitTestScreen(e.screen)) return;
  if (auto* button = gameObject().getComponent<engine::Button>())
    button->click();
  else if (auto* toggle = gameObject().getComponent<engine::Toggle>())
    toggle->click();
}

}  // namespace game
