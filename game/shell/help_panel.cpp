/*
 * Builds the hidden card that lists the game's keys. The panel builder supplies the modal, the
 * table below fills its rows from top to bottom, and a MainUI on the modal's holder does the
 * opening and closing. The caller gets that MainUI back and shows the card through it.
 */
#include "game/shell/help_panel.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {
// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kCardSize{880, 760};
constexpr engine::Vec2 kRowSize{760, 80};
// Row centres fall at 150, 58, -34 and -126, so the last row ends at -166, above the close
// button's top edge at -210. A fifth row would reach into the button.
constexpr float kTitleY = 270, kFirstRowY = 150, kRowStep = 92, kCloseY = -270;
constexpr float kKeysWidth = 200;  // room for "F1 or ?", the longest line ending well inside the card

struct Row {
  const char* keys;
  const char* what;
};
constexpr Row kRows[] = {
    {"1 - 9, 0", "tap tubes 1 to 10, in reading order"},
    {"Q - I", "tap tubes 11 to 18 (Q W E R T Y U I)"},
    {"Esc", "close a panel, or open the settings"},
    {"F1  or  ?", "show or hide this card"},
};
}  // namespace

MainUI* buildHelpPanel(engine::World& w, engine::GameObject* canvas) {
  // The close animation gets the same length that MainUI waits before hiding the panel, so it is
  // not cut short.
  const panels::Modal m = panels::modal(w, canvas, "Help", kCardSize, static_cast<float>(MainUI::kCloseSeconds));
  panels::label(panels::centred(w, m.dialog, "Title", {kRowSize.x, 110}, kTitleY), "Keys", 72);
  float y = kFirstRowY;
  for (const Row& r : kRows) {
    engine::GameObject* row = panels::centred(w, m.dialog, "Row", kRowSize, y);
    engine::GameObject* keys = w.createObject("Keys", row);
    auto* kr = keys->addComponent<engine::RectTransform>();
    kr->setAnchors({0, 0}, {0, 1});
    kr->setPivot({0, 0.5f});
    kr->setSizeDelta({kKeysWidth, 0});
    engine::Text* k = panels::label(keys, r.keys, 46);
    k->alignment = engine::TextAnchor::Left;
    k->color = {1.0f, 0.86f, 0.45f, 1};
    engine::GameObject* what = w.createObject("What", row);
    auto* wr = what->addComponent<engine::RectTransform>();
    wr->setAnchors({0, 0}, {1, 1});
    wr->setPivot({0, 0.5f});
    // Stretched across the row, then narrowed by the key column: 760 - 200 = 560 wide, starting at
    // 200 because the pivot is on the left.
    wr->setSizeDelta({-kKeysWidth, 0});
    wr->setAnchoredPosition({kKeysWidth, 0});
    panels::label(what, r.what, 40)->alignment = engine::TextAnchor::Left;
    y -= kRowStep;
  }
  engine::Button* close = panels::button(w, m.dialog, "HelpCloseButton", "Close", {460, 120}, kCloseY);
  // On the holder, which stays active and carries the animator that MainUI looks for on its own
  // object.
  auto* card = m.holder->addComponent<MainUI>();
  card->panel = m.panel;
  card->useAnimation = true;
  close->onClick.push_back([card] { card->closePanel(); });
  return card;
}

}  // namespace game
