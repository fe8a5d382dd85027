#include "game/shell/settings_panel.h"

#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kOpenButtonSize{230, 100};
constexpr engine::Vec2 kOpenButtonMargin{-36, -150};  // from the top-right corner, below the top bar
constexpr engine::Vec2 kDialogSize{820, 960};
constexpr engine::Vec2 kRowSize{640, 130};
constexpr float kTitleY = 340, kMusicY = 150, kSfxY = -10, kShopY = -190, kCloseY = -350;
constexpr engine::Color kBackdrop{0.02f, 0.03f, 0.08f, 0.6f};

engine::RectTransform* rectOf(engine::GameObject* o) { return o->addComponent<engine::RectTransform>(); }

// A child filling its parent.
engine::GameObject* stretched(engine::World& w, engine::GameObject* parent, const char* name) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = rectOf(o);
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  return o;
}

// A child of fixed size, centred at `y` from its parent's centre.
engine::GameObject* centred(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 size, float y) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = rectOf(o);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition({0, y});
  return o;
}

engine::Text* label(engine::GameObject* o, const char* text, float size) {
  auto* t = o->addComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  return t;
}

engine::Image* glassButton(engine::GameObject* o) {
  auto* img = o->addComponent<engine::Image>();
  img->sprite = "images/button.png";
  return img;
}

engine::Button* button(engine::World& w, engine::GameObject* parent, const char* name, const char* text, float y) {
  engine::GameObject* o = centred(w, parent, name, kRowSize, y);
  glassButton(o);
  label(o, text, 56);
  o->addComponent<PlaySFXWhenClick>();
  return o->addComponent<engine::Button>();
}

engine::Toggle* toggle(engine::World& w, engine::GameObject* parent, const char* name, const char* text, float y) {
  engine::GameObject* o = centred(w, parent, name, kRowSize, y);
  o->addComponent<engine::Image>()->sprite = "images/row.png";
  engine::GameObject* words = w.createObject("Label", o);
  auto* wordsRect = rectOf(words);
  wordsRect->setAnchors({0, 0}, {1, 1});
  wordsRect->setSizeDelta({-80, 0});  // 40 from each side
  auto* t = label(words, text, 56);
  t->alignment = engine::TextAnchor::Left;
  // The words on the left, the switch on the right.
  engine::GameObject* sw = w.createObject("Switch", o);
  auto* swRect = sw->addComponent<engine::RectTransform>();
  swRect->setAnchors({1, 0.5f}, {1, 0.5f});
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
  glassButton(open);
  label(open, "Settings", 44);
  open->addComponent<PlaySFXWhenClick>();
  parts.openButton = open->addComponent<engine::Button>();

  engine::GameObject* holder = stretched(w, canvas, "Settings");
  // Above everything else on the screen, the board's hints and the tutorial's hand included.
  holder->addComponent<engine::SortingGroup>()->sortingOrder = 5000;
  engine::GameObject* panel = stretched(w, holder, "SettingsPanel");
  panel->addComponent<engine::Image>()->color = kBackdrop;
  engine::GameObject* dialog = centred(w, panel, "Dialog", kDialogSize, 0);
  dialog->addComponent<engine::Image>()->sprite = "images/panel.png";
  label(centred(w, dialog, "Title", {kRowSize.x, 110}, kTitleY), "Settings", 72);
  parts.music = toggle(w, dialog, "MusicToggle", "Music", kMusicY);
  parts.sfx = toggle(w, dialog, "SFXToggle", "Sound", kSfxY);
  parts.shopButton = button(w, dialog, "ShopButton", "Shop", kShopY);
  parts.closeButton = button(w, dialog, "CloseButton", "Close", kCloseY);
  panel->setActive(false);

  // Opening scales the whole panel up while it fades in; closing shrinks and fades it out.
  holder->addComponent<engine::Animator>()->controller = engine::panelController(static_cast<float>(SettingsUI::kCloseSeconds));
  SettingsUI* settings = holder->addComponent<SettingsUI>();
  settings->panel = panel;
  settings->toggleMusic = parts.music;
  settings->toggleSFX = parts.sfx;
  parts.settings = settings;

  parts.openButton->onClick.push_back([settings] { settings->openPanel(); });
  parts.closeButton->onClick.push_back([settings] { settings->closePanel(); });
  parts.shopButton->onClick.push_back([settings] { settings->LogEventOpenShop(); });
  return parts;
}

}  // namespace game
