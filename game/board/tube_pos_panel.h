#pragma once
// The board's slot grid, built in code for the level scene:
//
//   TubePosGrid            under the canvas: the slots (a MyGridLayoutGroup) and their TubePosUI
//   Tubes                  under the world root: the tubes' parent, each tube standing on its slot
//
// and the slot template the game controller places in the grid, one per tube ("TubeSlot").
#include "engine/core/world.h"
#include "game/board/tube_pos_ui.h"

namespace game {

struct SlotGridParts {
  engine::GameObject* grid = nullptr;
  TubePosUI* posUI = nullptr;
  engine::GameObject* tubes = nullptr;
};

// `frame`: where the board may stand on the canvas (TubePosUI::frame).
SlotGridParts buildSlotGrid(engine::World& world, engine::GameObject* canvas, engine::GameObject* root,
                            const TubePosUI::Frame& frame);

// One slot: a rectangle the grid places; the tube stands on its centre.
engine::GameObject* buildTubeSlot(engine::World& world, engine::GameObject* parent);

}  // namespace game
