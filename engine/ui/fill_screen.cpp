#include "engine/ui/fill_screen.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void FillScreen::fit() {
  RectTransform* rt = gameObject().getComponent<RectTransform>();
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  const RectTransform* parent = rt ? rt->parentRect() : nullptr;
  if (!canvas || !parent) return;
  // The screen's corners in canvas units (y up).
  const Vec2 screen = world().screenSize();
  const Vec2 a = canvas->screenToCanvas({0, screen.y}), b = canvas->screenToCanvas({screen.x, 0});
  const Rect wanted{a.x, a.y, b.x - a.x, b.y - a.y};
  // A child of the canvas itself knows its parent before the first layout pass: the canvas's size.
  const Vec2 size = canvas->size();
  const Rect under = parent == canvas->rectTransform() ? Rect{-size.x / 2, -size.y / 2, size.x, size.y} : parent->canvasRect();
  if (wanted == screen_ && under == parent_) return;
  screen_ = wanted;
  parent_ = under;
  rt->setAnchors({0, 0}, {1, 1});
  rt->setPivot({0.5f, 0.5f});
  rt->setSizeDelta({wanted.width - under.width, wanted.height - under.height});
  rt->setAnchoredPosition({wanted.x + wanted.width / 2 - (under.x + under.width / 2),
                           wanted.y + wanted.height / 2 - (under.y + under.height / 2)});
}

}  // namespace engine
