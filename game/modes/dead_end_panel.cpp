#include "game/modes/dead_end_panel.h"

#include "engine/ui/rect_transform.h"
#include "game/modes/dead_end_watcher.h"
#include "game/board/move_recorder.h"
#include "game/modes/game_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/ui_tool_zone.h"
#include "game/modes/ui_dead_end.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {
// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
// The strip stands over the booster row at the foot of the board's area, whose place it takes while it
// shows; the board above stays undimmed.
// The strip is the hint card's picture (700 x 240, its box 660 x 200 a little above the centre), at
// the same shape.
constexpr engine::Vec2 kCardSize{1000, 343};
constexpr float kCardY = -655;  // from the centre of the area above the banner: over the booster row and its badges
constexpr engine::Vec2 kButtonSize{286, 116};
constexpr float kTitleY = 80, kButtonsY = -48, kButtonsApart = 306;
}  // namespace

DeadEndPanelParts buildDeadEndPanel(engine::World& w, engine::GameObject* canvas) {
  DeadEndPanelParts parts;
  const panels::Modal m = panels::modal(w, canvas, "DeadEnd", kCardSize, static_cast<float>(MainUI::kCloseSeconds));
  // No dimming: the player sees the position that ran out of pours.
  if (engine::GameObject* backdrop = m.panel->findChild("Backdrop"))
    if (auto* dim = backdrop->getComponent<engine::Image>()) dim->color.a = 0;
  m.dialog->getComponent<engine::RectTransform>()->setAnchoredPosition({0, kCardY});
  m.dialog->getComponent<engine::Image>()->sprite = "images/guide_card.png";
  panels::label(panels::centred(w, m.dialog, "Title", {900, 90}, kTitleY), "No moves left", 60);
  parts.undoButton = panels::button(w, m.dialog, "DeadEndUndoButton", "Undo", kButtonSize, kButtonsY);
  parts.extraTubeButton = panels::button(w, m.dialog, "DeadEndExtraTubeButton", "+ Tube", kButtonSize, kButtonsY);
  parts.restartButton = panels::button(w, m.dialog, "DeadEndRestartButton", "Restart", kButtonSize, kButtonsY);
  parts.undoButton->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({-kButtonsApart, kButtonsY});
  parts.restartButton->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({kButtonsApart, kButtonsY});
  parts.card = m.holder->addComponent<UIDeadEnd>();
  parts.card->panel = m.panel;
  parts.card->useAnimation = true;
  parts.watcher = m.holder->addComponent<DeadEndWatcher>();
  parts.watcher->card = parts.card;
  return parts;
}

void wireDeadEndPanel(const DeadEndPanelParts& parts, GameController& gc) {
  // The dead-end card's Undo spends the undo booster's allowance (the card closes itself once the board
  // has a pour again); with none left it makes way for the booster's offer of a rewarded video.
  parts.undoButton->onClick.push_back([gc = &gc, card = parts.card] {
    const UserData* u = GameManager::instance ? GameManager::instance->userData.get() : nullptr;
    if (u && u->undoChance > 0 && gc->moveRecorder) {
      gc->moveRecorder->Undo();
      return;
    }
    card->closePanel();
    if (gc->toolZone) gc->toolZone->UndoButtonClick();
  });
  // Its extra tube is the booster's (its allowance, its offer of a video when none is left, its limit),
  // named on the card, so no hint first.
  parts.extraTubeButton->onClick.push_back([gc = &gc] {
    if (UserData* u = GameManager::instance ? GameManager::instance->userData.get() : nullptr) u->isTutorialExtraTube = false;
    if (gc->toolZone) gc->toolZone->ExtraTubeButtonClick();
  });
  parts.card->onOpen = [gc = &gc, button = parts.extraTubeButton, undo = parts.undoButton] {
    if (gc->toolZone) gc->toolZone->RefreshExtraTubeUI();
    button->interactable = !gc->toolZone || !gc->toolZone->extraTubeButton || gc->toolZone->extraTubeButton->interactable;
    // A board of the player's own is played without boosters (nor their videos): Restart alone.
    const bool own = gc->gameMode == GameMode::Custom;
    button->gameObject().setActive(!own);
    undo->gameObject().setActive(!own);
  };
  parts.restartButton->onClick.push_back([gc = &gc] { gc->ReloadScene(); });
}

}  // namespace game
