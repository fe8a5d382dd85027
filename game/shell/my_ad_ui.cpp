#include "game/shell/my_ad_ui.h"

#include <cmath>

#include "engine/core/world.h"

namespace game {

void MyAdUI::awake() { instance = this; }

void MyAdUI::start() {
  if (!mainUI) mainUI = gameObject().getComponent<MainUI>();
  durationTimer = duration;
}

MainUI* MyAdUI::panel() {
  if (!mainUI) mainUI = gameObject().getComponent<MainUI>();
  return mainUI;
}

std::string MyAdUI::countdownText(float secondsLeft) {
  // Nearest whole number, a value exactly halfway going to the even neighbour (9.5 -> 10, 8.5 -> 8).
  const double x = secondsLeft;
  double whole = std::floor(x);
  const double rest = x - whole;
  if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) whole += 1;
  return "AD(" + std::to_string(static_cast<long long>(whole)) + ")";
}

void MyAdUI::playFor(EndDelegate item) {
  endMethod = std::move(item);
  if (MainUI* ui = panel()) ui->openPanel();
  isPlaying = true;
}

void MyAdUI::stop() {
  isPlaying = false;
  durationTimer = duration;
  if (MainUI* ui = panel()) ui->closePanel();
}

void MyAdUI::update() {
  if (!isPlaying) return;
  durationTimer -= world().time().deltaTime;
  if (durationText) durationText->text = countdownText(durationTimer);
  if (durationTimer <= 0) {
    durationTimer = duration;
    if (MainUI* ui = panel()) ui->closePanel();
    // The callback may start another showing; it sees the overlay idle and the countdown full.
    isPlaying = false;
    if (EndDelegate end = endMethod) end();
  }
}

}  // namespace game
