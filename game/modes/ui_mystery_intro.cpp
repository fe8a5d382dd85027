#include "game/modes/ui_mystery_intro.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/modes/game_controller.h"
#include "game/modes/lucky_challenge_controller.h"
#include "game/progress/game_manager.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {
// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kCardSize{860, 1000};
constexpr float kTitleY = 380, kPictureY = 120, kLine1Y = -110, kLine2Y = -175, kButtonY = -355;
constexpr engine::Vec2 kTubeSize{130, 300};  // the tube of the picture: its four layers from the bottom
constexpr float kPictureGap = 190;           // between the two tubes of the picture
constexpr engine::Color kTitleColour{1.0f, 0.86f, 0.45f, 1};

bool mysteryToExplain() {
  const GameController* gc = GameController::instance.get();
  const UserData* user = GameManager::instance ? GameManager::instance->userData.get() : nullptr;
  return gc && gc->luckyChallengeCon && gc->luckyChallengeCon->isActive && user && user->isTutorialMystery;
}

// One tube of the picture: its glass, `layers` of liquid (bottom first; a clear one is none) and covers
// over the lowest `covers`.
void pictureTube(engine::World& w, engine::GameObject* parent, float x, const engine::Color (&layers)[4], int covers) {
  engine::GameObject* tube = panels::centred(w, parent, "Tube", kTubeSize, kPictureY);
  tube->getComponent<engine::RectTransform>()->setAnchoredPosition({x, kPictureY});
  const float layerH = (kTubeSize.y - 60) / 4, layerW = kTubeSize.x - 34;
  for (int i = 0; i < 4; ++i) {
    if (layers[i].a <= 0) continue;
    const float y = -kTubeSize.y / 2 + 34 + layerH * (static_cast<float>(i) + 0.5f);
    if (i < covers) {  // a cover hides its layer whole
      engine::GameObject* cover = panels::centred(w, tube, "Cover", {layerW + 4, layerH - 2}, y);
      cover->addComponent<engine::Image>()->sprite = "images/cover_mystery.png";
    } else {
      engine::GameObject* layer = panels::centred(w, tube, "Layer", {layerW, layerH}, y);
      layer->addComponent<engine::Image>()->color = layers[i];
    }
  }
  engine::GameObject* glass = panels::stretched(w, tube, "Glass");
  glass->addComponent<engine::Image>()->sprite = "images/tube_classic.png";
}
}  // namespace

void UIMysteryIntro::start() {
  MainUI::start();
  // The level's mode is known once the game controller has started: judged after the wait.
  startRoutine(showOnce());
}

engine::Routine UIMysteryIntro::showOnce() {
  co_await engine::seconds(kShowDelay);
  if (!mysteryToExplain()) co_return;
  GameManager::instance->userData->isTutorialMystery = false;
  openPanel();
}

UIMysteryIntro* buildMysteryIntro(engine::World& w, engine::GameObject* canvas) {
  const panels::Modal m = panels::modal(w, canvas, "MysteryIntro", kCardSize, static_cast<float>(MainUI::kCloseSeconds));
  panels::label(panels::centred(w, m.dialog, "Title", {780, 110}, kTitleY), "Mystery tubes", 76)->color = kTitleColour;
  // Before and after: a full tube showing only its top, and the same tube once that top has gone.
  constexpr engine::Color kRed{0.85f, 0.2f, 0.35f, 1}, kBlue{0.25f, 0.45f, 0.95f, 1}, kGold{1.0f, 0.82f, 0.2f, 1},
      kGreen{0.2f, 0.75f, 0.4f, 1}, kNone{0, 0, 0, 0};
  pictureTube(w, m.dialog, -kPictureGap / 2 - 40, {kGreen, kBlue, kGold, kRed}, 3);
  pictureTube(w, m.dialog, kPictureGap / 2 + 40, {kGreen, kBlue, kGold, kNone}, 2);
  auto* arrow = panels::centred(w, m.dialog, "Arrow", {64, 64}, kPictureY)->addComponent<engine::Image>();
  arrow->sprite = "images/icon_play.png";
  panels::label(panels::centred(w, m.dialog, "Line1", {800, 60}, kLine1Y), "Only the top colour of a tube shows.", 42);
  panels::label(panels::centred(w, m.dialog, "Line2", {800, 60}, kLine2Y), "Pour it away to uncover the next.", 42);
  engine::Button* ok = panels::button(w, m.dialog, "MysteryIntroButton", "Got it", {460, 130}, kButtonY);
  auto* card = m.holder->addComponent<UIMysteryIntro>();
  card->panel = m.panel;
  card->useAnimation = true;
  ok->onClick.push_back([card] { card->closePanel(); });
  return card;
}

}  // namespace game
