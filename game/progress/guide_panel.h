#pragma once
// The guide panel, built in code: a small speech card whose tail points down at the booster row.
//
//   Guide                 always active, drawn above the board: the UIGuide, its open / close animation
//     GuidePanel          hidden at start
//                         a tap anywhere while it shows puts the card away, and only that
//       Card              the speech card
//         GuideTitle      the booster's name
//         GuideContent    what it does
//         GuideCloseButton  a small round cross at the card's top-right corner
//
// `parent` is the booster panel, so the card stays above the buttons wherever the panel stands.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/progress/ui_guide.h"

namespace game {

struct GuidePanelParts {
  UIGuide* guide = nullptr;
  engine::Button* closeButton = nullptr;
};

GuidePanelParts buildGuidePanel(engine::World& world, engine::GameObject* parent);

}  // namespace game
