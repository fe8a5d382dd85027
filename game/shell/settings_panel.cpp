/*
 * Builds the settings panel, its opening button and the erase question as objects under one
 * canvas, then ties them together. The visible parts of each dialog come first; SettingsUI and
 * MainUI are added to the modal holders afterwards and given the toggles and panels they drive.
 * Button handlers are appended last, when both components exist, and the returned parts let the
 * scene add its own.
 */
#include "game/shell/settings_panel.h"

#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kOpenButtonSize{200, 100};  // the top bar also holds the title and the shop button
// Measured from the button's own top-right corner, since anchor and pivot are both {1, 1}: at 200
// by 100 it covers 36 to 236 from the right edge and 60 to 160 from the top.
constexpr engine::Vec2 kOpenButtonMargin{-36, -60};  // from the top-right corner, below the top bar
constexpr engine::Vec2 kDialogSize{820, 1560};
constexpr engine::Vec2 kRowSize{640, 130};
// The five switches are 150 apart and 130 high, which leaves 20 between neighbours. A new row
// needs the ones below moved down; Close, the lowest, reaches -685 and the dialog's edge is at
// -780.
constexpr float kTitleY = 645, kMusicY = 470, kSfxY = 320, kSymbolsY = 170, kAnalyticsY = 20, kRemindersY = -130,
                kShopY = -300, kResetY = -450, kCloseY = -620;
// The question asked before all progress is erased: over the settings panel.
constexpr engine::Vec2 kConfirmSize{720, 540};
constexpr engine::Vec2 kConfirmButtonSize{270, 130};
constexpr float kQuestionY = 140, kQuestionNoteY = 40, kConfirmButtonsY = -140, kConfirmButtonsX = 155;
constexpr engine::Color kEraseColour{1.0f, 0.55f, 0.55f, 1};

engine::RectTransform* rectOf(engine::GameObject* o) { return o->addComponent<engine::RectTransform>(); }

engine::Button* button(engine::World& w, engine::GameObject* parent, const char* name, const char* text, float y) {
  return panels::button(w, parent, name, text, kRowSize, y);
}

// The row object carries the Toggle and the press handler, and the switch image is just the
// toggle's graphic, so a click anywhere on the row flips it.
engine::Toggle* toggle(engine::World& w, engine::GameObject* parent, const char* name, const char* text, float y) {
  engine::GameObject* o = panels::centred(w, parent, name, kRowSize, y);
  o->addComponent<engine::Image>()->sprite = "images/row.png";
  engine::GameObject* words = w.createObject("Label", o);
  auto* wordsRect = rectOf(words);
  // The anchors stretch over the row, so the size is an offset: 640 - 80 makes the words 560 wide,
  // and a changed row width carries through.
  wordsRect->setAnchors({0, 0}, {1, 1});
  wordsRect->setSizeDelta({-80, 0});  // 40 from each side
  auto* t = panels::label(words, text, 56);
  t->alignment = engine::TextAnchor::Left;
  // The words on the left, the switch on the right.
  engine::GameObject* sw = w.createObject("Switch", o);
  auto* swRect = sw->addComponent<engine::RectTransform>();
  swRect->setAnchors({1, 0.5f}, {1, 0.5f});
  // With the pivot on its right edge the switch ends 30 inside the row, covering 460 to 610 of the
  // 640.
  swRect->setPivot({1, 0.5f});
  swRect->setSizeDelta({150, 84});
  swRect->setAnchoredPosition({-30, 0});
  auto* graphic = sw->addComponent<engine::Image>();
  graphic->sortingOrder = 1010;
  o->addComponent<PlaySFXWhenClick>();
  auto* toggle = o->addComponent<engine::Toggle>();
  toggle->graphic = graphic;
  toggle->onSprite = "images/switch_on.png";
  toggle->offSprite = "images/switch_off.png";
  toggle->setIsOnWithoutNotify(toggle->isOn());
  return toggle;
}

}  // namespace

SettingsPanelParts buildSettingsPanel(engine::World& w, engine::GameObject* canvas) {
  SettingsPanelParts parts;

  engine::GameObject* open = w.createObject("SettingsButton", canvas);
  auto* openRect = rectOf(open);
  openRect->setAnchors({1, 1}, {1, 1});
  openRect->setPivot({1, 1});
  openRect->setSizeDelta(kOpenButtonSize);
  openRect->setAnchoredPosition(kOpenButtonMargin);
  panels::glassButton(open);
  panels::label(open, "Settings", 44);
  open->addComponent<PlaySFXWhenClick>();
  parts.openButton = open->addComponent<engine::Button>();

  // The close time is the one SettingsUI waits before hiding the panel, so both sides follow a
  // single constant.
  const panels::Modal m = panels::modal(w, canvas, "Settings", kDialogSize, static_cast<float>(SettingsUI::kCloseSeconds));
  engine::GameObject* holder = m.holder;
  engine::GameObject* panel = m.panel;
  engine::GameObject* dialog = m.dialog;
  panels::label(panels::centred(w, dialog, "Title", {kRowSize.x, 110}, kTitleY), "Settings", 72);
  parts.music = toggle(w, dialog, "MusicToggle", "Music", kMusicY);
  parts.sfx = toggle(w, dialog, "SFXToggle", "Sound", kSfxY);
  parts.symbols = toggle(w, dialog, "SymbolsToggle", "Colour symbols", kSymbolsY);
  parts.analytics = toggle(w, dialog, "AnalyticsToggle", "Usage data", kAnalyticsY);
  parts.reminders = toggle(w, dialog, "RemindersToggle", "Reminders", kRemindersY);
  parts.shopButton = button(w, dialog, "ShopButton", "Shop", kShopY);
  parts.resetButton = button(w, dialog, "ResetButton", "Reset progress", kResetY);
  parts.closeButton = button(w, dialog, "CloseButton", "Close", kCloseY);

  // Erasing everything is asked first.
  const panels::Modal ask = panels::modal(w, canvas, "ResetConfirm", kConfirmSize, static_cast<float>(MainUI::kCloseSeconds));
  panels::bringToFront(*ask.holder);  // over the settings card, which its backdrop dims
  panels::label(panels::centred(w, ask.dialog, "ResetQuestion", {kConfirmSize.x - 60, 110}, kQuestionY),
                "Erase all progress?", 64);
  panels::label(panels::centred(w, ask.dialog, "ResetNote", {kConfirmSize.x - 60, 80}, kQuestionNoteY),
                "Levels, gold and items start over", 42);
  parts.cancelButton = button(w, ask.dialog, "CancelButton", "Cancel", kConfirmButtonsY);
  parts.eraseButton = button(w, ask.dialog, "EraseButton", "Erase", kConfirmButtonsY);
  // Both were made 640 wide at the same spot. At x -155 and 155 their centres are 310 apart, and a
  // width of 270 leaves 40 between them.
  for (auto [b, x] : {std::pair{parts.cancelButton, -kConfirmButtonsX}, std::pair{parts.eraseButton, kConfirmButtonsX}}) {
    auto* rt = b->gameObject().getComponent<engine::RectTransform>();
    rt->setSizeDelta(kConfirmButtonSize);
    rt->setAnchoredPosition({x, kConfirmButtonsY});
  }
  if (auto* t = parts.eraseButton->gameObject().getComponent<engine::Text>()) t->color = kEraseColour;
  MainUI* confirm = ask.holder->addComponent<MainUI>();
  confirm->panel = ask.panel;
  confirm->useAnimation = true;
  parts.resetConfirm = confirm;

  // The fields are filled after addComponent, which works because the creation hooks wait until
  // the tree is complete. If onEnable ran here, it would find no toggles and put on no listeners.
  SettingsUI* settings = holder->addComponent<SettingsUI>();
  settings->panel = panel;
  settings->toggleMusic = parts.music;
  settings->toggleSFX = parts.sfx;
  settings->toggleSymbols = parts.symbols;
  settings->toggleAnalytics = parts.analytics;
  settings->toggleReminders = parts.reminders;
  parts.settings = settings;

  // The handlers copy the component pointers; capturing `parts` by reference could leave them with
  // a dead local once this returns.
  parts.openButton->onClick.push_back([settings] { settings->openPanel(); });
  parts.closeButton->onClick.push_back([settings] { settings->closePanel(); });
  parts.shopButton->onClick.push_back([settings] { settings->LogEventOpenShop(); });
  parts.resetButton->onClick.push_back([confirm] { confirm->openPanel(); });
  parts.cancelButton->onClick.push_back([confirm] { confirm->closePanel(); });
  return parts;
}

}  // namespace game
