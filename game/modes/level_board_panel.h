#pragma once
// The fever and mystery boards, built in code under the level scene's canvas:
//
//   ChallengeBoard / LuckyChallengeBoard   inactive until first opened; the board component and its
//                                          open / close animation, drawn above the level's panels
//     ...Panel                             the page: a backdrop that takes every tap not on a control
//       Title, Subtitle, ...CloseButton    the header
//       Viewport                           the ScrollView (clips the cards; drag, fling, wheel, taps)
//         Content                          the ScrollGridLayout: three cards a row
//       ScrollTrack / ScrollHandle         the scroll bar beside the list
//
// A card ("Card" + level): its face (the button), the level number, the preview grid of miniature
// tubes, and the lock with the required level. Call while the scene is being built.
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/modes/challenges_ui.h"
#include "game/modes/lucky_challenges_ui.h"

namespace game {

struct LevelBoardParts {
  LevelBoardUI* board = nullptr;
  engine::Button* closeButton = nullptr;
};

LevelBoardParts buildChallengeBoard(engine::World& world, engine::GameObject* canvas);
LevelBoardParts buildLuckyChallengeBoard(engine::World& world, engine::GameObject* canvas);

// The miniature tube of a preview (a TubeDisplay with its four layer images), and its sizes.
engine::GameObject* buildTubeDisplay(engine::World& world, engine::GameObject* parent);

}  // namespace game
