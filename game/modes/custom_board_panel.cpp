/*
 * Builds the win card of a player's own board, the Edit and Quit pills of the mode row and the
 * board editor, then wires them together. The card goes to the result controller, and an extra
 * icon goes to the scene's TopMenuUI. Play again and Back act through the GameController, while
 * both Edit buttons load the current CustomBoard into the editor. The editor is built before the
 * handlers, which capture its pointer.
 */
#include "game/modes/custom_board_panel.h"

#include "engine/render/sorting_group.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/board_editor.h"
#include "game/modes/board_editor_panel.h"
#include "game/modes/custom_board.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/top_menu_ui.h"
#include "game/shell/explosion_spawner.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

constexpr engine::Vec2 kCard{820, 720};
// The mode row: pills 236 x 96, 190 below the top, drawn under the tubes as the row is.
constexpr float kRowY = -190;
// At x = 135 and 405 from the top centre, pills 236 wide cover 17 to 253 and 287 to 523, which
// leaves 34 between them.
constexpr engine::Vec2 kPill{236, 96};
constexpr float kEditX = 135, kQuitX = 405;
constexpr int kBarsOrder = -100;
constexpr float kIconSize = 70, kIconInset = 14;  // as the row's own icons

// panels::button takes only a y, so the button is moved sideways afterwards. At x = -185 and 185
// two of them, 340 wide, stand 30 apart.
engine::Button* sideButton(engine::World& w, engine::GameObject* parent, const char* name, const char* text, float x,
                           float y) {
  engine::Button* b = panels::button(w, parent, name, text, {340, 116}, y);
  b->gameObject().getComponent<engine::RectTransform>()->setAnchoredPosition({x, y});
  return b;
}

// The pill starts hidden; buildCustomBoards decides at its end whether it shows.
engine::GameObject* rowPill(engine::World& w, engine::GameObject* canvas, const char* name, const char* text, float x) {
  engine::GameObject* o = w.createObject(name, canvas);
  panels::rectAt(o, {0.5f, 1}, {x, kRowY}, kPill);
  panels::glassButton(o);
  panels::label(panels::stretched(w, o, "Label"), text, 42);
  o->addComponent<PlaySFXWhenClick>();
  o->addComponent<engine::Button>();
  o->addComponent<engine::SortingGroup>()->sortingOrder = kBarsOrder;
  o->setActive(false);
  return o;
}

}  // namespace

CustomBoardParts buildCustomBoards(engine::World& w, engine::GameObject* canvas, GameResultController& result,
                                   const SelectModePopupParts& popup, ObjectTemplate explosionPf) {
  CustomBoardParts p;
  const panels::Modal m = panels::modal(w, canvas, "CustomComplete", kCard, 0.25f, panels::kResultCardDelay);
  panels::label(panels::centred(w, m.dialog, "Title", {760, 130}, 215), "Board solved!", 84);
  panels::label(panels::centred(w, m.dialog, "Subtitle", {760, 90}, 110), "Your own board, every colour sorted", 44)->color =
      {0.86f, 0.89f, 1, 0.95f};
  p.again = panels::button(w, m.dialog, "CustomAgainButton", "Play again", {560, 130}, -40);
  p.edit = sideButton(w, m.dialog, "CustomEditButton", "Edit", -185, -205);
  p.back = sideButton(w, m.dialog, "CustomBackButton", "Back", 185, -205);
  panels::addCardSparkles(m.panel, explosionPf, kCard.y);
  auto* card = m.holder->addComponent<MainUI>();
  card->panel = m.panel;
  card->useAnimation = true;
  card->appearDelay = panels::kResultCardDelay;
  p.complete = card;
  result.customCompleteUI = card;

  // The Modes pill shows this mode's icon too (the row's TopMenuUI lists one per mode, by number).
  for (auto& o : w.objects())
    if (auto* menu = o->getComponent<TopMenuUI>(); menu && !menu->iconModeState.empty() && menu->iconModeState[0]) {
      engine::GameObject* pill = menu->iconModeState[0]->parent();
      engine::GameObject* icon = w.createObject("IconCustom", pill);
      panels::rectAt(icon, {0, 0.5f}, {kIconInset, 0}, {kIconSize, kIconSize});
      icon->addComponent<engine::Image>()->sprite = "images/icon_tube_classic.png";
      icon->setActive(false);
      // The list is indexed by mode number, so it is first brought to exactly four entries, padded
      // with nulls if shorter; the icon then lands at index 4, kCustomModeIndex.
      menu->iconModeState.resize(kCustomModeIndex);
      menu->iconModeState.push_back(icon);
      break;
    }
  p.rowEdit = rowPill(w, canvas, "CustomBoardEditButton", "Edit", kEditX);
  p.rowQuit = rowPill(w, canvas, "CustomBoardQuitButton", "Quit", kQuitX);
  p.editor = buildBoardEditor(w, canvas);
  BoardEditor* editor = p.editor;

  // The controller is looked up at each press, not stored while building, and a press does nothing
  // when there is none.
  auto gc = [] { return GameController::instance.get(); };
  p.again->onClick.push_back([gc] {
    if (GameController* g = gc()) g->ReloadScene();
  });
  // Shared by the card's and the row's Edit: an open win card is closed before the editor opens.
  // With no custom board the editor opens on what it already holds. On first use edit runs before
  // openPanel, and so before the editor's contents are made; it must not depend on those widgets.
  auto editThis = [editor, card] {
    if (card->isOpen()) card->closePanel();
    if (const BoardSpec* b = CustomBoard::board()) editor->edit(*b);
    editor->openPanel();
  };
  p.edit->onClick.push_back(editThis);
  p.rowEdit->getComponent<engine::Button>()->onClick.push_back(editThis);
  auto back = [gc] {
    if (GameController* g = gc()) g->goDefaultGameMode();
  };
  p.back->onClick.push_back(back);
  p.rowQuit->getComponent<engine::Button>()->onClick.push_back(back);
  if (popup.createButton)
    popup.createButton->onClick.push_back([editor, modes = popup.popup] {
      if (modes) modes->closePanel();
      editor->openPanel();
    });
  // The row's pills show while a board of one's own is played.
  const bool custom = CustomBoard::active();
  // The state is read once, while the scene is built; nothing here updates the pills if a board
  // starts or ends later.
  p.rowEdit->setActive(custom);
  p.rowQuit->setActive(custom);
  return p;
}

}  // namespace game
