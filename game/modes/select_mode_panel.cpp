#include "game/modes/select_mode_panel.h"

#include "engine/ui/rect_transform.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kDialogSize{820, 1420};
constexpr float kTitleY = 600;
constexpr engine::Vec2 kEntrySize{720, 230};
constexpr float kEntryY[] = {375, 125, -125, -375};
constexpr float kCloseY = -575;
constexpr float kIconSize = 168;
constexpr float kIconX = -250;   // from the entry's centre
constexpr float kWordsLeft = -140;  // where the name and the line start, from the entry's centre
constexpr int kCoverOrder = 1010;

engine::GameObject* rect(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return o;
}

engine::Text* leftLabel(engine::World& w, engine::GameObject* parent, const char* name, const char* text, float size,
                        float y, float height) {
  const float width = kEntrySize.x / 2 - kWordsLeft - 30;
  engine::Text* t = panels::label(rect(w, parent, name, {kWordsLeft + width / 2, y}, {width, height}), text, size);
  t->alignment = engine::TextAnchor::Left;
  return t;
}

struct Entry {
  engine::Button* button;
  engine::GameObject* block;
  engine::Text* hint;
  engine::GameObject* face;
};

Entry entry(engine::World& w, engine::GameObject* dialog, const char* name, const char* title, const char* line,
            const char* icon, const char* lockName, const char* hintName, float y) {
  engine::GameObject* o = panels::centred(w, dialog, name, kEntrySize, y);
  o->addComponent<engine::Image>()->sprite = "images/entry_tile.png";
  o->addComponent<PlaySFXWhenClick>();
  auto* button = o->addComponent<engine::Button>();
  // The open face; hidden while the entry is locked, so the cover's words are the only ones drawn.
  engine::GameObject* face = panels::stretched(w, o, "Face");
  rect(w, face, "Icon", {kIconX, 0}, {kIconSize, kIconSize})->addComponent<engine::Image>()->sprite = icon;
  leftLabel(w, face, "Name", title, 68, 34, 90);
  leftLabel(w, face, "Line", line, 36, -42, 60)->color = {0.86f, 0.89f, 1, 0.9f};

  // The cover: dark glass over the whole entry, the padlock where the icon was, the hint beside it.
  // Drawn above the entry's words (labels draw at 1000, images at 900), and one level below the block so
  // the disabled entry's dimming (its own object and direct children) leaves the cover opaque.
  engine::GameObject* block = panels::stretched(w, o, lockName);
  auto* cover = panels::stretched(w, block, "Cover")->addComponent<engine::Image>();
  cover->sprite = "images/lock_cover.png";
  cover->sortingOrder = kCoverOrder;
  auto* padlock = rect(w, block, "Padlock", {kIconX, 0}, {128, 128})->addComponent<engine::Image>();
  padlock->sprite = "images/lock.png";
  padlock->sortingOrder = kCoverOrder + 1;
  // The mode's name stays readable on the cover, the hint under it.
  engine::Text* lockedName = leftLabel(w, block, "LockedName", title, 60, 34, 84);
  lockedName->color = {0.80f, 0.83f, 0.95f, 0.75f};
  lockedName->sortingOrder = kCoverOrder + 2;
  engine::Text* hint = leftLabel(w, block, hintName, "", 52, -40, 80);
  hint->color = {1, 0.86f, 0.45f, 1};
  hint->sortingOrder = kCoverOrder + 2;
  block->setActive(false);
  return {button, block, hint, face};
}

}  // namespace

SelectModePopupParts buildSelectModePopup(engine::World& w, engine::GameObject* canvas) {
  SelectModePopupParts parts;
  const panels::Modal m = panels::modal(w, canvas, "SelectModePopup", kDialogSize, static_cast<float>(MainUI::kCloseSeconds));
  panels::label(panels::centred(w, m.dialog, "Title", {760, 120}, kTitleY), "Choose a mode", 76);
  const Entry daily = entry(w, m.dialog, "DailyEntryButton", "Daily", "Beat the clock, once a day", "images/mode_daily.png",
                            "DailyLock", "DailyLockHint", kEntryY[0]);
  const Entry fever = entry(w, m.dialog, "FeverEntryButton", "Fever", "Hot levels to pick and play", "images/mode_fever.png",
                            "FeverLock", "FeverLockHint", kEntryY[1]);
  const Entry mystery = entry(w, m.dialog, "MysteryEntryButton", "Mystery", "Hidden layers to uncover", "images/mode_mystery.png",
                              "MysteryLock", "MysteryLockHint", kEntryY[2]);
  // Never locked: its cover is not used.
  const Entry create = entry(w, m.dialog, "CreateEntryButton", "Create", "Make a board, prove it, share it",
                             "images/icon_tube_classic.png", "CreateLock", "CreateLockHint", kEntryY[3]);
  parts.createButton = create.button;
  parts.closeButton = panels::button(w, m.dialog, "ModesCloseButton", "Close", {460, 120}, kCloseY);

  auto* popup = m.holder->addComponent<SelectModePopup>();
  popup->panel = m.panel;
  popup->useAnimation = true;
  popup->btnDaily = daily.button;
  popup->btnFever = fever.button;
  popup->btnMystery = mystery.button;
  popup->blockDaily = daily.block;
  popup->blockFever = fever.block;
  popup->blockMystery = mystery.block;
  popup->unlockTextDaily = daily.hint;
  popup->unlockTextFever = fever.hint;
  popup->unlockTextMystery = mystery.hint;
  popup->faceDaily = daily.face;
  popup->faceFever = fever.face;
  popup->faceMystery = mystery.face;
  parts.popup = popup;
  parts.closeButton->onClick.push_back([popup] { popup->closePanel(); });
  return parts;
}

}  // namespace game
