#include "game/shell/panel_builder.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/camera.h"
#include "engine/anim/tween_presets.h"
#include "engine/render/assets.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/pointer_blocker.h"
#include "game/shell/explosion_spawner.h"
#include "game/shell/play_sfx_when_click.h"
#include "services/ads.h"

namespace game::panels {

namespace {
constexpr engine::Color kBackdrop{0.02f, 0.03f, 0.08f, 0.6f};
}

SparkleArea sparklesAboveCard(float cardHeight) {
  constexpr float ppu = engine::kPixelsPerUnit;
  const float barsBottom = (engine::kReferenceHeight / 2 - kTopBarsHeight) / ppu - kSparkleRadius;
  // Modal cards are centred in the area above the banner's band.
  const float cardTop = (services::kBannerReserve / 2 + cardHeight / 2) / ppu;
  const float side = engine::kReferenceWidth / 2 / ppu - kSparkleRadius;
  return {{-side, std::min(cardTop, barsBottom)}, {side, barsBottom}};
}

void addCardSparkles(engine::GameObject* panel, std::function<engine::GameObject*(engine::World&, engine::GameObject*)> sparkle,
                     float cardHeight) {
  auto* spawner = panel->addComponent<ExplosionSpawner>();
  spawner->explosionPf = std::move(sparkle);
  const SparkleArea area = sparklesAboveCard(cardHeight);
  spawner->minPos = area.min;
  spawner->maxPos = area.max;
  spawner->minInterval = 0.25f;
  spawner->maxInterval = 0.7f;
}

engine::GameObject* stretched(engine::World& w, engine::GameObject* parent, const char* name) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  // Anchors in opposite corners with no extra size make the rectangle follow its parent's size.
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  return o;
}

engine::RectTransform* rectAt(engine::GameObject* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
  auto* rt = o->getComponent<engine::RectTransform>();
  if (!rt) rt = o->addComponent<engine::RectTransform>();
  rt->setAnchors(anchor, anchor);
  // Anchor and pivot are the same point, so with anchor {1, 1} and pos {-36, -60} the top-right
  // corner lies 36 left of and 60 below the parent's.
  rt->setPivot(anchor);
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return rt;
}

engine::GameObject* centred(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 size, float y) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setSizeDelta(size);
  rt->setAnchoredPosition({0, y});
  return o;
}

engine::Text* label(engine::GameObject* o, const std::string& text, float size) {
  auto* t = o->addComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  return t;
}

engine::Image* glassButton(engine::GameObject* o) {
  auto* img = o->addComponent<engine::Image>();
  img->sprite = "images/button.png";
  img->color = kGlassTint;
  return img;
}

engine::GameObject* plate(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 size,
                          engine::Vec2 pos) {
  // The chip picture is 340 x 150; its ends (half its height wide) keep their shape, the middle
  // stretches.
  constexpr float kPictureW = 340, kPictureH = 150, kEnd = kPictureH / 2;
  engine::GameObject* o = centred(w, parent, name, size, pos.y);
  o->getComponent<engine::RectTransform>()->setAnchoredPosition(pos);
  auto* img = o->addComponent<engine::LayeredImage>();
  img->sheet = engine::Assets::shared().texture("images/chip_wide.png");
  const float endW = std::min(0.5f, kEnd * (size.y / kPictureH) / size.x), endU = kEnd / kPictureW;
  auto shapes = std::make_shared<std::vector<engine::LayeredImage::Shape>>();
  // A shape's picture is what would span the whole rectangle: each part maps its area's ends onto the
  // picture's (u = picture.x + picture.width * area.x).
  const float endScale = endU / endW, middleScale = (1 - 2 * endU) / (1 - 2 * endW);
  shapes->push_back({{0, 0, endScale, 1}, {0, 0, endW, 1}});
  shapes->push_back({{endU - middleScale * endW, 0, middleScale, 1}, {endW, 0, 1 - 2 * endW, 1}});
  shapes->push_back({{1 - endScale, 0, endScale, 1}, {1 - endW, 0, endW, 1}});
  img->shapes = std::move(shapes);
  return o;
}

engine::Button* button(engine::World& w, engine::GameObject* parent, const char* name, const std::string& text,
                       engine::Vec2 size, float y) {
  engine::GameObject* o = centred(w, parent, name, size, y);
  glassButton(o);
  // The text sits on the button's own object, not on a child, so a caller can reach it through the
  // button's gameObject().
  label(o, text, 56);
  o->addComponent<PlaySFXWhenClick>();
  return o->addComponent<engine::Button>();
}

// Needs a rectangle already on the object, stretched and with its pivot in the centre. The added
// height grows half up and half down, and the shift takes the top edge back to where it was: a
// reserve of 100 would put the top at 50 - 50 = 0 and the bottom at -50 - 50 = -100.
void dimAlsoTheBannerBand(engine::GameObject* o) {
  auto* rt = o->getComponent<engine::RectTransform>();
  rt->setSizeDelta({0, services::kBannerReserve});
  rt->setAnchoredPosition({0, -services::kBannerReserve / 2});
}

Modal modal(engine::World& w, engine::GameObject* canvas, const char* name, engine::Vec2 size, float closeSeconds,
            float openDelay) {
  Modal m;
  m.holder = stretched(w, canvas, name);
  // Above the board, its hints and the tutorial's hand. The backdrop and the card sort apart so the
  // win effects can fly between them: over the dimmed board, under the card and its controls.
  m.holder->addComponent<engine::SortingGroup>()->sortingOrder = kCardOrder;
  // The names in fixed buffers: the same panels are built again at every level.
  char panelName[64], backdropPath[80], dialogPath[80];
  std::snprintf(panelName, sizeof panelName, "%sPanel", name);
  std::snprintf(backdropPath, sizeof backdropPath, "%s/Backdrop", panelName);
  std::snprintf(dialogPath, sizeof dialogPath, "%s/Dialog", panelName);
  m.panel = stretched(w, m.holder, panelName);
  m.panel->addComponent<engine::PointerBlocker>();  // the board behind a modal takes no taps
  engine::GameObject* backdrop = stretched(w, m.panel, "Backdrop");
  // Down over the ad banner's band too (the banner, when one shows, draws above it): no strip of the
  // board left undimmed at the bottom.
  dimAlsoTheBannerBand(backdrop);
  backdrop->addComponent<engine::FillScreen>();  // and the rest of the screen, edge to edge
  backdrop->addComponent<engine::Image>()->color = kBackdrop;
  backdrop->addComponent<engine::SortingGroup>()->sortingOrder = kBackdropOrder;
  m.dialog = centred(w, m.panel, "Dialog", size, 0);
  m.dialog->addComponent<engine::Image>()->sprite = "images/panel.png";
  m.panel->setActive(false);
  m.holder->addComponent<engine::Animator>()->controller =
      engine::modalController(closeSeconds, backdropPath, dialogPath, openDelay);
  return m;
}

// Panels raised this way all get the same two orders, so these numbers do not rank one raised
// panel above another.
void bringToFront(engine::GameObject& holder) {
  if (auto* g = holder.getComponent<engine::SortingGroup>()) g->sortingOrder = kFrontCardOrder;
  for (engine::GameObject* panel : holder.children())
    if (engine::GameObject* backdrop = panel->findChild("Backdrop"))
      if (auto* g = backdrop->getComponent<engine::SortingGroup>()) g->sortingOrder = kFrontBackdropOrder;
}

}  // namespace game::panels
