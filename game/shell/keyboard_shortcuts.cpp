#include "game/shell/keyboard_shortcuts.h"

#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/pointer_blocker.h"
#include "engine/ui/widgets.h"
#include "game/modes/level_board_ui.h"
#include "game/shell/ads_manager.h"
#include "game/shell/main_ui.h"
#include "game/shell/settings_ui.h"

namespace game {
namespace {

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The first active, pressable "...CloseButton" (or a question's "...CancelButton") under `o`.
engine::Button* closeControl(engine::GameObject& o) {
  if ((endsWith(o.name(), "CloseButton") || endsWith(o.name(), "CancelButton")) && o.activeInHierarchy())
    if (auto* b = o.getComponent<engine::Button>(); b && b->interactable) return b;
  for (const auto& c : o.children())
    if (engine::Button* b = closeControl(*c)) return b;
  return nullptr;
}

}  // namespace

engine::GameObject* KeyboardShortcuts::topOpenPanel() const {
  // The modal panels (a dimmed backdrop that takes the board's taps) share one drawing order, so the
  // one made last is drawn over the others. The booster bar and other panels of the screen itself are
  // not in question.
  engine::GameObject* top = nullptr;
  auto modal = [](engine::GameObject& panel) { return panel.getComponent<engine::PointerBlocker>() != nullptr; };
  for (const auto& o : world().objects()) {
    if (o->destroyPending()) continue;
    if (const auto* ui = o->getComponent<MainUI>(); ui && ui->isActiveAndEnabled() && ui->isOpen() && modal(ui->panelObject()))
      top = &ui->panelObject();
    else if (const auto* s = o->getComponent<SettingsUI>(); s && s->panel && s->panel->activeInHierarchy() && modal(*s->panel))
      top = s->panel;
    else if (const auto* b = o->getComponent<LevelBoardUI>(); b && b->isOpen() && modal(*b->panel))
      top = b->panel;
  }
  return top;
}

void KeyboardShortcuts::escape() {
  // A full-screen ad covers every panel: the key is its, as its close button would take it.
  if (AdsManager* ads = AdsManager::instance.get(); ads && ads->BackKey()) return;
  if (engine::GameObject* top = topOpenPanel()) {
    if (engine::Button* close = closeControl(*top)) close->click();
    return;
  }
  if (settings) settings->openPanel();
}

void KeyboardShortcuts::toggleHelp() {
  if (!help) return;
  if (help->isOpen())
    help->closePanel();
  else if (!topOpenPanel())
    help->openPanel();
}

void KeyboardShortcuts::update() {
  const engine::Input& in = world().input();
  if (in.getKeyDown("Escape")) escape();
  if (in.getKeyDown("F1") || in.getKeyDown("?")) toggleHelp();
}

}  // namespace game
