#include "game/progress/tool_zone_panel.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/ui/rect_transform.h"
#include "game/board/my_grid_layout_group.h"
#include "game/progress/booster_table.h"
#include "game/progress/guide_panel.h"
#include "game/progress/speed_up_controller.h"
#include "game/progress/ui_guide.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kPanelSize{1000, 160};
constexpr engine::Vec2 kButtonSize{150, 150};
// The gap between buttons: the row of every booster within the panel's width.
constexpr float kButtonGap =
    std::min(80.0f, (kPanelSize.x - kButtonSize.x * static_cast<float>(kBoosterCount)) / static_cast<float>(kBoosterCount - 1));
constexpr engine::Vec2 kIconSize{96, 96};
constexpr engine::Vec2 kCaptionSize{220, 50};
constexpr float kCaptionY = -24;  // below the button's lower edge
constexpr float kCaptionFont = 36;
constexpr engine::Vec2 kCaptionPlateSize{136, 50};
constexpr engine::Color kBadgeTint{0.76f, 0.74f, 0.74f, 1};
constexpr engine::Vec2 kBadgeSize{60, 60};
// Both badges share one centre, so this one reaches 4 units past the 60-unit badge on each side.
constexpr engine::Vec2 kAdBadgeSize{68, 68};  // covers the count badge beneath it
// Negative values move inward and down. Half of the 60-unit badge is 30, so it still sticks out 16
// units past the button's top and right edges.
constexpr engine::Vec2 kBadgeAt{-14, -14};   // the badge's centre from the button's top-right corner
constexpr float kCountFont = 36;
// Reaches 20 units past the 150-unit button on each side, which fits in the 80-unit gap to the
// next one.
constexpr engine::Vec2 kGlowSize{190, 190};  // round the button's disc
// Drawing order within the button: disc, its glow, icon, count badge, count, ad badge.
constexpr int kGlowOrder = 902, kIconOrder = 905, kBadgeOrder = 950, kCountOrder = 1000, kAdBadgeOrder = 1010;

struct BoosterParts {
  engine::GameObject* icon = nullptr;
  engine::Button* button = nullptr;
  engine::Text* count = nullptr;
  engine::Image* byAds = nullptr;
  engine::Image* countBadge = nullptr;
};

// Creates a child pinned by its centre near the parent's top-right corner. Both anchors are the
// same point, so the child keeps its given size whatever size the row gives the button. The count
// badge, the count and the ad badge all come from here, so they line up and only their sorting
// order decides which is on top.
engine::RectTransform* cornerRect(engine::World& w, engine::GameObject* parent, const std::string& name,
                                  engine::Vec2 size) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setAnchors({1, 1}, {1, 1});
  rt->setPivot({0.5f, 0.5f});
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(kBadgeAt);
  return rt;
}

// One round booster button named `name` + "Button" (children named after it).
BoosterParts booster(engine::World& w, engine::GameObject* row, const std::string& name, const char* caption,
                     const char* icon) {
  BoosterParts parts;
  engine::GameObject* o = w.createObject(name + "Button", row);
  o->addComponent<engine::RectTransform>();  // placed and sized by the row
  o->addComponent<engine::Image>()->sprite = "images/booster_button.png";
  o->addComponent<PlaySFXWhenClick>();
  parts.button = o->addComponent<engine::Button>();

  engine::GameObject* iconObj = panels::centred(w, o, "Icon", kIconSize, 0);
  auto* iconImage = iconObj->addComponent<engine::Image>();
  iconImage->sprite = icon;
  iconImage->sortingOrder = kIconOrder;
  parts.icon = iconObj;

  // The caption stands on the background, so on a plate of its own (under the label, which sorts above).
  engine::GameObject* plate = panels::plate(w, o, "CaptionPlate", kCaptionPlateSize);
  auto* plateRect = plate->getComponent<engine::RectTransform>();
  plateRect->setAnchors({0.5f, 0}, {0.5f, 0});
  plateRect->setAnchoredPosition({0, kCaptionY});
  engine::GameObject* label = w.createObject("Label", o);
  auto* labelRect = label->addComponent<engine::RectTransform>();
  labelRect->setAnchors({0.5f, 0}, {0.5f, 0});
  labelRect->setPivot({0.5f, 0.5f});
  labelRect->setSizeDelta(kCaptionSize);
  labelRect->setAnchoredPosition({0, kCaptionY});
  panels::label(label, caption, kCaptionFont);

  auto* badge = cornerRect(w, o, name + "Count", kBadgeSize)->gameObject().addComponent<engine::Image>();
  badge->sprite = "images/badge.png";
  badge->color = kBadgeTint;  // a deeper red: its white count reaches 4.5:1
  badge->sortingOrder = kBadgeOrder;
  parts.countBadge = badge;
  // The count is the button's own child (not the badge's) so it dims with the button.
  parts.count = panels::label(&cornerRect(w, o, name + "CountText", kBadgeSize)->gameObject(), "", kCountFont);
  parts.count->sortingOrder = kCountOrder;
  parts.byAds = cornerRect(w, o, name + "ByAds", kAdBadgeSize)->gameObject().addComponent<engine::Image>();
  parts.byAds->sprite = "images/badge_ad.png";
  parts.byAds->sortingOrder = kAdBadgeOrder;
  parts.byAds->gameObject().setActive(false);
  return parts;
}

}  // namespace

ToolZonePanelParts buildToolZonePanel(engine::World& w, engine::GameObject* canvas) {
  ToolZonePanelParts parts;
  engine::GameObject* zone = w.createObject("ToolZone", canvas);
  zone->addComponent<engine::RectTransform>()->setSizeDelta(kPanelSize);
  UIToolZone* toolZone = zone->addComponent<UIToolZone>();

  engine::GameObject* row = panels::stretched(w, zone, "Row");
  auto* layout = row->addComponent<MyGridLayoutGroup>();
  layout->setCellSize(kButtonSize);
  layout->setSpacing({kButtonGap, 0});
  layout->setStartCorner(engine::GridCorner::UpperLeft);
  layout->setStartAxis(engine::GridAxis::Horizontal);
  layout->setChildAlignment(engine::ChildAlignment::MiddleCenter);
  layout->setConstraint(engine::GridConstraint::FixedColumnCount);
  layout->setConstraintCount(static_cast<int>(kBoosterCount));

  // A button per booster, in the table's order.
  std::array<BoosterParts, kBoosterCount> made{};
  for (const Booster& b : boosters()) {
    BoosterParts& p = made[static_cast<std::size_t>(b.id)];
    p = booster(w, row, b.name, b.caption, b.icon);
    toolZone->widgetsOf(b.id) = {p.button, p.count, p.byAds, p.countBadge};
    p.button->onClick.push_back([toolZone, &b] { toolZone->press(b); });
  }
  const BoosterParts& speed = made[static_cast<std::size_t>(BoosterId::SpeedUp)];

  const GuidePanelParts guide = buildGuidePanel(w, zone);
  SpeedUpController* speedUp = guide.guide->gameObject().addComponent<SpeedUpController>();
  speedUp->speedUpButton = speed.button;
  // The glow hangs under the icon, not on the button itself, so it stays bright while the button is
  // disabled.
  engine::GameObject* glow = panels::centred(w, speed.icon, "SpeedUpRunning", kGlowSize, 0);
  auto* glowImage = glow->addComponent<engine::Image>();
  glowImage->sprite = "images/booster_glow.png";
  glowImage->sortingOrder = kGlowOrder;
  glow->setActive(false);
  speedUp->runningMark = glow;
  toolZone->uiGuide = guide.guide;

  parts.toolZone = toolZone;
  parts.guide = guide.guide;
  parts.speedUp = speedUp;
  parts.extraTubeButton = toolZone->extraTubeButton;
  parts.speedUpButton = toolZone->speedUpButton;
  parts.undoButton = toolZone->undoButton;
  parts.skipButton = toolZone->skipButton;
  return parts;
}

}  // namespace game
