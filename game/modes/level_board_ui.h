#pragma once
// The fever and mystery boards: a page of level cards, one per entry of the board's level list from
// entry 1 on (entry 0 has none), in a scrolling grid.
//
// The board object starts inactive and is first activated by its first openPanel; that first
// activation takes the game controller and the animator and builds the cards (spawnCards). Cards are
// built inactive: the grid activates the rows in view, and a card builds its preview when it first
// becomes active. Locks are decided when the cards are built; the scene is rebuilt for every level, so
// progress made since shows at the next load.
//
//   openPanel:  trigger "Open", the page shown, scrolled to the player's current card (highlighted)
//   closePanel: trigger "Close", the page hidden 0.25 s later (an openPanel in between keeps it open)
// The boards play no sound of their own (their buttons do).
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/scroll_grid_layout.h"
#include "engine/ui/scroll_view.h"
#include "game/modes/game_controller.h"
#include "game/modes/level_card.h"

namespace game {

class LevelBoardUI : public engine::Component {
 public:
  static constexpr double kCloseSeconds = 0.25;

  engine::GameObject* panel = nullptr;    // configured: the page, hidden at start
  engine::GameObject* content = nullptr;  // configured: where the cards go (the scroll view's content)
  ObjectTemplate cardPf;                  // configured: a card, built inactive
  engine::ScrollView* scrollView = nullptr;      // configured
  engine::ScrollGridLayout* cardGrid = nullptr;  // configured: on `content`

  virtual GameMode mode() const = 0;
  virtual void spawnCards() = 0;
  void openPanel();
  void closePanel();
  bool isOpen() const;

  // The cards built, in list order (card i - 1 shows entry i).
  const std::vector<LevelCard*>& cards() const { return cards_; }
  LevelCard* card(int32_t level) const;
  // The level the player plays in this board's mode: the one being played when the game is in it,
  // else the one stored for it; with none stored, the best level on the mystery board (its list is the
  // main progression) and 0 (which has no card) on the fever board.
  int32_t currentLevel() const;
  // The content y of a card's centre (from the content's top), for scrolling to it.
  float cardCentreY(int32_t level) const;
  // Jumps the view so the card of `level` is centred (as far as the ends allow).
  void scrollToCard(int32_t level);

  void awake() override;

 protected:
  // Builds the card of list entry `index` from `cardPf`; null when the template makes none.
  template <class Card>
  Card* makeCard(int32_t index) {
    return static_cast<Card*>(makeCardObject(index, [](engine::GameObject& o) -> LevelCard* { return o.getComponent<Card>(); }));
  }
  // Builds a card from `cardPf` in `content`, names it, sets its level; null without a card of the kind.
  LevelCard* makeCardObject(int32_t index, LevelCard* (*cardOf)(engine::GameObject&));
  GameController* gc = nullptr;
  engine::Animator* anim = nullptr;
  std::vector<LevelCard*> cards_;

 private:
  void built();
  engine::Routine closing();
  engine::RoutineId closing_;
};

}  // namespace game
