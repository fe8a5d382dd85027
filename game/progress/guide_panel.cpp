#include "game/progress/guide_panel.h"

#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/pointer_blocker.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"
#include "game/shell/tap_anywhere.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
// The card image is 700 x 240 with its box of 660 x 200 centred 4 above the image's centre (a shadow
// below). The tail image (80 x 56) overlaps the box's lower edge by 12 and ends 24 below it.
constexpr engine::Vec2 kCardSize{700, 240};
constexpr float kCardY = 230;  // above the booster panel's centre: the tail ends over the buttons
constexpr engine::Vec2 kTailSize{80, 56};
constexpr float kTailY = -108;
constexpr engine::Vec2 kTitleSize{560, 70};
constexpr float kTitleY = 46;
constexpr float kTitleFont = 54;
constexpr engine::Color kTitleColour{1.0f, 0.86f, 0.45f, 1};  // the gold of the game's other headings
constexpr engine::Vec2 kContentSize{620, 70};
constexpr float kContentY = -34;
constexpr float kContentFont = 40;
constexpr engine::Vec2 kCloseSize{84, 84};
constexpr engine::Vec2 kCloseAt{-30, -30};  // from the card's top-right corner
constexpr int kSortingOrder = 4000;           // above the board and its lifted tubes
constexpr float kAnimationSeconds = static_cast<float>(MainUI::kCloseSeconds);

}  // namespace

GuidePanelParts buildGuidePanel(engine::World& w, engine::GameObject* parent) {
  GuidePanelParts parts;
  engine::GameObject* holder = panels::centred(w, parent, "Guide", kCardSize, kCardY);
  holder->addComponent<engine::SortingGroup>()->sortingOrder = kSortingOrder;
  holder->addComponent<engine::Animator>()->controller = engine::panelController(kAnimationSeconds);
  engine::GameObject* panel = panels::stretched(w, holder, "GuidePanel");
  engine::GameObject* card = panels::stretched(w, panel, "Card");
  card->addComponent<engine::Image>()->sprite = "images/guide_card.png";
  card->addComponent<engine::PointerBlocker>();

  engine::GameObject* tail = panels::centred(w, card, "Tail", kTailSize, kTailY);
  auto* tailImage = tail->addComponent<engine::Image>();
  tailImage->sprite = "images/guide_tail.png";
  tailImage->sortingOrder = 901;  // over the card's edge

  engine::Text* title = panels::label(panels::centred(w, card, "GuideTitle", kTitleSize, kTitleY), "", kTitleFont);
  title->color = kTitleColour;
  engine::GameObject* content = panels::centred(w, card, "GuideContent", kContentSize, kContentY);
  engine::Text* text = panels::label(content, "", kContentFont);

  engine::GameObject* close = w.createObject("GuideCloseButton", card);
  auto* closeRect = close->addComponent<engine::RectTransform>();
  closeRect->setAnchors({1, 1}, {1, 1});
  closeRect->setPivot({0.5f, 0.5f});
  closeRect->setSizeDelta(kCloseSize);
  closeRect->setAnchoredPosition(kCloseAt);
  close->addComponent<engine::Image>()->sprite = "images/icon_close.png";
  close->addComponent<PlaySFXWhenClick>();
  parts.closeButton = close->addComponent<engine::Button>();
  panel->setActive(false);

  UIGuide* guide = holder->addComponent<UIGuide>();
  guide->panel = panel;
  guide->useAnimation = true;
  guide->content = text;
  guide->title = title;
  guide->tail = tail->getComponent<engine::RectTransform>();
  parts.guide = guide;
  parts.closeButton->onClick.push_back([guide] { guide->closePanel(); });
  // A tap anywhere, on the card or beside it, puts the card away (and does nothing else).
  panel->addComponent<TapAnywhere>()->onTap = [guide] {
    if (guide->isOpen() && !guide->isClosing()) guide->closePanel();
  };
  return parts;
}

}  // namespace game
