/*
 * Runs a board from its first activation to its closing. awake has the derived class make the
 * cards, and only then does built arrange the grid and tie it to the scroll view, whose changes
 * tell the grid which part is in view. Opening and closing share closing_, the pending hide:
 * reopening stops it, so a late hide cannot close a page just reopened.
 */
#include "game/modes/level_board_ui.h"

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/board/database_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/preference_keys.h"

namespace game {

void LevelBoardUI::awake() {
  gc = GameController::instance.get();
  anim = gameObject().getComponent<engine::Animator>();
  spawnCards();
  built();
}

LevelCard* LevelBoardUI::makeCardObject(int32_t index, LevelCard* (*cardOf)(engine::GameObject&)) {
  if (!cardPf || !content) return nullptr;
  engine::GameObject* o = world().instantiate(cardPf, content);
  LevelCard* card = o ? cardOf(*o) : nullptr;
  if (!card) return nullptr;
  o->setName("Card" + std::to_string(index));
  card->level = index;
  return card;
}

void LevelBoardUI::built() {
  if (cardGrid) cardGrid->arrange();
  if (scrollView && cardGrid) {
    engine::ScrollGridLayout* grid = cardGrid;
    scrollView->onViewChanged = [grid](float offset, float height) { grid->showView(offset, height); };
  }
}

// Level 1 is cards_[0]. A slot that is empty or holds a card of another level gives null, not the
// wrong card.
LevelCard* LevelBoardUI::card(int32_t level) const {
  if (level < 1 || static_cast<std::size_t>(level) > cards_.size()) return nullptr;
  LevelCard* c = cards_[static_cast<std::size_t>(level - 1)];
  return c && c->level == level ? c : nullptr;
}

int32_t LevelBoardUI::currentLevel() const {
  // Until the level data is loaded, or in another mode, the stored level decides.
  if (gc && gc->levelData && gc->gameMode == mode()) return gc->level;
  const auto* store = engine::PreferenceStore::current();
  const std::string key = PreferenceKeys::keys().levelGameMode + std::to_string(static_cast<int32_t>(mode()));
  if (store && store->hasKey(key)) return store->getInt(key, 0);
  // The mystery list is the main progression: before any mystery level was stored, it is the best level.
  if (mode() == GameMode::LuckyChallenge && GameManager::instance && GameManager::instance->userData)
    return GameManager::instance->userData->bestLevel;
  return 0;
}

float LevelBoardUI::cardCentreY(int32_t level) const {
  if (!cardGrid || level < 1) return 0;
  // Levels count from 1 and grid cells from 0: with three columns, level 4 is cell 3, the first of
  // the second row.
  return cardGrid->rowCentre(cardGrid->rowOf(level - 1));
}

void LevelBoardUI::scrollToCard(int32_t level) {
  if (!scrollView) return;
  // A level without a card, such as 0, opens the list at its top.
  scrollView->setOffset(card(level) ? scrollView->offsetCentring(cardCentreY(level)) : 0);
}

void LevelBoardUI::openPanel() {
  if (closing_) {
    stopRoutine(closing_);
    closing_ = {};
  }
  // The first open is the board's first activation: it builds the cards.
  if (!gameObject().activeSelf()) gameObject().setActive(true);
  if (anim) anim->setTrigger("Open");
  if (panel) panel->setActive(true);
  const int32_t now = currentLevel();
  for (LevelCard* c : cards_)
    if (c->current() != (c->level == now)) c->setCurrent(c->level == now);
  // The viewport's size is known after a layout pass; take one now so the view opens where it should.
  if (auto* rt = gameObject().getComponent<engine::RectTransform>())
    if (engine::Canvas* canvas = rt->canvas()) canvas->forceUpdate();
  scrollToCard(now);
}

void LevelBoardUI::closePanel() {
  if (!isOpen()) return;
  if (anim) anim->setTrigger("Close");
  // The page still counts as open while it closes, so a second close restarts the wait instead of
  // leaving two hides pending.
  if (closing_) stopRoutine(closing_);
  closing_ = startRoutine(closing());
}

engine::Routine LevelBoardUI::closing() {
  co_await engine::seconds(kCloseSeconds);
  // Cleared so that a later open does not try to stop a finished routine.
  closing_ = {};
  if (panel) panel->setActive(false);
}

bool LevelBoardUI::isOpen() const { return panel && panel->activeInHierarchy(); }

}  // namespace game
