/*
 * Builds the top bar and the mode row out of glass pills and hands back pointers to the parts. No
 * press handlers are attached here, so a button only plays its click sound until the caller wires
 * it. The mode button sits under the TopMenu object, while the entries and quit buttons hang
 * directly from the canvas, so hiding TopMenu leaves those in view.
 */
#include "game/modes/top_menu_panel.h"

#include <utility>

#include "engine/ui/rect_transform.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
// Four places in a row 190 below the top edge: the mode button, then Fever, Daily and Mystery.
constexpr float kRowY = -190;
// Centres 270 apart with pills 236 wide leave gaps of 34. The outer pills reach 405 + 118 = 523
// from the middle, so the row needs a canvas at least 1046 wide.
constexpr float kPlaces[] = {-405, -135, 135, 405};
constexpr engine::Vec2 kPillSize{236, 96};
constexpr float kIconSize = 70;
constexpr float kIconInset = 14;  // from the pill's left end

using panels::rectAt;

// Anchored to the middle of the pill's left edge, so the icon keeps its inset whatever the pill's
// width.
engine::GameObject* icon(engine::World& w, engine::GameObject* pill, const char* name, const char* sprite) {
  engine::GameObject* o = w.createObject(name, pill);
  rectAt(o, {0, 0.5f}, {kIconInset, 0}, {kIconSize, kIconSize});
  o->addComponent<engine::Image>()->sprite = sprite;
  return o;
}

}  // namespace

namespace {

// Makes the pill without its icon; `iconRoom` only shifts the label, and the caller adds the icon
// or icons itself.
engine::GameObject* pill(engine::World& w, engine::GameObject* parent, const char* name, const char* text,
                         engine::Vec2 pos, engine::Vec2 size, bool iconRoom) {
  engine::GameObject* o = w.createObject(name, parent);
  rectAt(o, {0.5f, 1}, pos, size);
  panels::glassButton(o);
  o->addComponent<engine::Button>();
  o->addComponent<PlaySFXWhenClick>();
  engine::GameObject* words = w.createObject("Label", o);
  auto* rt = words->addComponent<engine::RectTransform>();
  rt->setAnchors({0, 0}, {1, 1});
  // Centred in what the icon leaves free.
  const float left = iconRoom ? kIconInset + kIconSize - 6 : 0;
  // The label stretches with the pill, less the icon's share. With an icon, left = 14 + 70 - 6 =
  // 78, so in a 236 wide pill the label is 158 wide and moves 39 to the right, covering 78 to 236.
  // Both lines must use the same `left`, or the label leaves the pill's right edge.
  rt->setSizeDelta({-left, 0});
  rt->setAnchoredPosition({left / 2, 0});
  panels::label(words, text, 42);
  return o;
}

}  // namespace

engine::GameObject* iconPill(engine::World& w, engine::GameObject* parent, const char* name, const char* text,
                             const char* iconSprite, engine::Vec2 pos, engine::Vec2 size) {
  // A null sprite gives a pill with no icon and its label centred over the full width, as the quit
  // buttons use.
  engine::GameObject* o = pill(w, parent, name, text, pos, size, iconSprite != nullptr);
  if (iconSprite) icon(w, o, "Icon", iconSprite);
  return o;
}

TopBarParts buildTopBar(engine::World& w, engine::GameObject* canvas) {
  TopBarParts parts;
  engine::GameObject* levelText = w.createObject("LevelText", canvas);
  rectAt(levelText, {0.5f, 1}, {0, -50}, {620, 120});
  parts.levelText = levelText->addComponent<engine::Text>();
  parts.levelText->fontSize = 72;
  panels::plate(w, levelText, "TitlePlate", {360, 104});  // clear of the shop button on its right
  // A pill of frosted glass with a label; plays the click sound on press and clicks on release.
  engine::GameObject* restart = w.createObject("RestartButton", canvas);
  // Anchored to the canvas's top left corner, unlike the pills of the mode row, which are placed
  // from the top centre.
  rectAt(restart, {0, 1}, {36, -60}, {200, 100});
  panels::glassButton(restart);
  parts.restartButton = restart->addComponent<engine::Button>();
  restart->addComponent<PlaySFXWhenClick>();
  engine::GameObject* label = w.createObject("Label", restart);
  auto* rt = label->addComponent<engine::RectTransform>();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  auto* text = label->addComponent<engine::Text>();
  text->text = "Restart";
  text->fontSize = 46;
  return parts;
}

TopMenuParts buildTopMenu(engine::World& w, engine::GameObject* canvas) {
  TopMenuParts parts;
  engine::GameObject* root = w.createObject("TopMenu", canvas);
  auto* rootRect = root->addComponent<engine::RectTransform>();
  rootRect->setAnchors({0, 0}, {1, 1});
  rootRect->setSizeDelta({0, 0});
  parts.topMenu = root->addComponent<TopMenuUI>();

  engine::GameObject* modes = pill(w, root, "SelectModeButton", "Modes", {kPlaces[0], kRowY}, kPillSize, true);
  parts.selectModeButton = modes->getComponent<engine::Button>();
  // The mode being played shows on the button; the TopMenuUI picks the one icon.
  for (auto [name, sprite] : {std::pair{"IconDefault", "images/mode_default.png"}, std::pair{"IconFever", "images/mode_fever.png"},
                              std::pair{"IconDaily", "images/mode_daily.png"}, std::pair{"IconMystery", "images/mode_mystery.png"}}) {
    // The four icons lie on the same spot, so at most one may be active; all start hidden until
    // RefreshModeState picks one.
    engine::GameObject* i = icon(w, modes, name, sprite);
    i->setActive(false);
    // The order matters: RefreshModeState uses the game mode's number as the index into this list,
    // so it must stay default, fever, daily, mystery.
    parts.topMenu->iconModeState.push_back(i);
  }

  parts.challengeButton = iconPill(w, canvas, "ChallengeButton", "Fever", "images/mode_fever.png", {kPlaces[1], kRowY}, kPillSize);
  parts.dailyChallengeButton = iconPill(w, canvas, "DailyChallengeButton", "Daily", "images/mode_daily.png", {kPlaces[2], kRowY}, kPillSize);
  parts.luckyChallengeButton = iconPill(w, canvas, "LuckyChallengeButton", "Mystery", "images/mode_mystery.png", {kPlaces[3], kRowY}, kPillSize);
  // Each quit button takes another mode's place: fever's stands where the Daily entry is, the
  // daily and mystery ones where the Fever entry is. They overlap those entries, so the two must
  // not show together.
  parts.challengeQuitButton = iconPill(w, canvas, "ChallengeQuitButton", "Quit", nullptr, {kPlaces[2], kRowY}, kPillSize);
  parts.dailyChallengeQuitButton = iconPill(w, canvas, "DailyChallengeQuitButton", "Quit", nullptr, {kPlaces[1], kRowY}, kPillSize);
  parts.luckyChallengeQuitButton = iconPill(w, canvas, "LuckyChallengeQuitButton", "Quit", nullptr, {kPlaces[1], kRowY}, kPillSize);
  for (auto* q : {parts.challengeQuitButton, parts.dailyChallengeQuitButton, parts.luckyChallengeQuitButton}) q->setActive(false);
  return parts;
}

}  // namespace game
