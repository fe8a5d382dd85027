/*
 * Builds the two result cards from one template; they differ in panel class, words, picture and
 * object names. Each card's holder carries the panel component, whose ButtonNext the card's button
 * calls, and each build adds one par line to the list handed back with the panels.
 */
#include "game/modes/mode_result_panels.h"

#include "game/shell/panel_builder.h"

namespace game {

namespace {

template <class Panel>
Panel* build(engine::World& w, engine::GameObject* canvas, const char* name, const char* picture, const char* title,
             const char* subtitle, const char* buttonName, const ObjectTemplate& explosionPf,
             std::vector<ParTracker::CardLine>& parLines) {
  constexpr engine::Vec2 kCard{820, 900};
  const panels::Modal m = panels::modal(w, canvas, name, kCard, 0.25f, panels::kResultCardDelay);
  auto* icon = panels::centred(w, m.dialog, "Picture", {280, 280}, 250)->addComponent<engine::Image>();
  icon->sprite = picture;
  panels::label(panels::centred(w, m.dialog, "Title", {760, 130}, 30), title, 84);
  panels::label(panels::centred(w, m.dialog, "Subtitle", {760, 90}, -80), subtitle, 46);
  // Added in build order, so the fever card's line comes first and the mystery card's second.
  parLines.push_back(buildParLine(w, m.dialog, -136, -196));
  engine::Button* next = panels::button(w, m.dialog, buttonName, "Next", {460, 130}, -310);
  panels::addCardSparkles(m.panel, explosionPf, kCard.y);
  // The component sits on the holder rather than on m.panel, which is the object it shows and
  // hides.
  auto* panel = m.holder->addComponent<Panel>();
  panel->panel = m.panel;
  panel->useAnimation = true;
  // The same delay that panels::modal was given above; change both together.
  panel->appearDelay = panels::kResultCardDelay;
  // The handler keeps a plain pointer, so the panel must live as long as its button can be
  // pressed.
  next->onClick.push_back([panel] { panel->ButtonNext(); });
  return panel;
}

}  // namespace

ModeResultPanels buildModeResultPanels(engine::World& w, engine::GameObject* canvas, ObjectTemplate explosionPf) {
  ModeResultPanels p;
  p.fever = build<UIFeverModeComplete>(w, canvas, "FeverModeComplete", "images/ad_fever.png", "Fever cleared!",
                                       "Back to the main levels", "FeverNextButton", explosionPf, p.parLines);
  p.mystery = build<UIMysteryModeComplete>(w, canvas, "MysteryModeComplete", "images/ad_mystery.png", "Mystery solved!",
                                           "Every cover lifted", "MysteryNextButton", explosionPf, p.parLines);
  return p;
}

}  // namespace game
