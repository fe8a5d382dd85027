/*
 * Builds the dead-end card as a modal on the given canvas, with its texts, two buttons, a MainUI
 * that opens and closes the panel, and a DeadEndWatcher that tells that MainUI when to do so. No
 * click handlers are attached here, so the buttons go back to the caller in the returned parts.
 */
#include "game/board/dead_end_panel.h"

#include "engine/ui/rect_transform.h"
#include "game/board/dead_end_watcher.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {
// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kCardSize{820, 520};
constexpr engine::Vec2 kButtonSize{300, 124};
constexpr float kTitleY = 150, kTextY = 50, kButtonsY = -140, kButtonsApart = 170;
}  // namespace

DeadEndPanelParts buildDeadEndPanel(engine::World& w, engine::GameObject* canvas) {
  DeadEndPanelParts parts;
  const panels::Modal m = panels::modal(w, canvas, "DeadEnd", kCardSize, static_cast<float>(MainUI::kCloseSeconds));
  panels::label(panels::centred(w, m.dialog, "Title", {760, 120}, kTitleY), "No moves left", 76);
  panels::label(panels::centred(w, m.dialog, "Text", {760, 80}, kTextY), "Undo a pour or start the level again", 42);
  parts.undoButton = panels::button(w, m.dialog, "DeadEndUndoButton", "Undo", kButtonSize, kButtonsY);
  parts.restartButton = panels::button(w, m.dialog, "DeadEndRestartButton", "Restart", kButtonSize, kButtonsY);
  // Both buttons were placed at the same spot, so they are moved apart here. With centres at -170
  // and 170 and a width of 300, a gap of 40 units is left between them.
  parts.undoButton->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({-kButtonsApart, kButtonsY});
  parts.restartButton->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({kButtonsApart, kButtonsY});
  parts.card = m.holder->addComponent<MainUI>();
  parts.card->panel = m.panel;
  parts.card->useAnimation = true;
  parts.watcher = m.holder->addComponent<DeadEndWatcher>();
  parts.watcher->card = parts.card;
  return parts;
}

}  // namespace game
