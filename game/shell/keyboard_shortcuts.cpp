#include "game/shell/keyboard_shortcuts.h"

#include <string_view>

#include "engine/core/world.h"
#include "engine/render/sorting_group.h"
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
  // Of the open modal panels (a backdrop that takes the board's taps), the one drawn on top: the
  // highest drawing layer, the one made last among equals (a panel brought to the front over a result
  // card is above it). The booster bar and other panels of the screen itself are not in question.
  engine::GameObject* top = nullptr;
  engine::PointerLayer topLayer{};
  auto consider = [&](engine::GameObject& panel) {
    if (!panel.getComponent<engine::PointerBlocker>()) return;
    const engine::PointerLayer l = engine::pointerLayerOf(panel);
    if (!top || l.order > topLayer.order || (l.order == topLayer.order && l.group >= topLayer.group)) {
      top = &panel;
      topLayer = l;
    }
  };
  for (const auto& o : world().objects()) {
    if (o->destroyPending()) continue;
    if (auto* ui = o->getComponent<MainUI>(); ui && ui->isActiveAndEnabled() && ui->isOpen())
      consider(ui->panelObject());
    else if (auto* s = o->getComponent<SettingsUI>(); s && s->panel && s->panel->activeInHierarchy())
      consider(*s->panel);
    else if (auto* b = o->getComponent<LevelBoardUI>(); b && b->isOpen() && b->panel)
      consider(*b->panel);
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
