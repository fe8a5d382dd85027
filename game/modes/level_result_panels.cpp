/*
 * Builds the cards shown after a won level and hands them to the objects that use them. The two
 * level cards come from one local function, resultPanel, and the mode cards from
 * buildModeResultPanels. `result` receives the panels and the level number texts, and `par` the
 * par lines. The two buttons go back to the caller with no press handler added here.
 */
#include "game/modes/level_result_panels.h"

#include <utility>

#include "game/modes/mode_result_panels.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {
constexpr engine::Vec2 kResultCard{820, 700};
}  // namespace

LevelResultPanels buildLevelResultPanels(engine::World& w, engine::GameObject* canvas, GameResultController& result,
                                         ParTracker& par, ObjectTemplate explosionPf) {
  // A won level (next), and the last level of the list (play on).
  auto resultPanel = [&](const char* name, const char* title, const char* subtitle, const char* buttonName,
                         const char* buttonText) {
    // The card arrives once the last pour's tube is home and its sparkle has played.
    const panels::Modal m = panels::modal(w, canvas, name, kResultCard, 0.25f, panels::kResultCardDelay);
    // The text starts empty; `result` gets a pointer to it below, one for each of the two cards.
    engine::Text* number = panels::label(panels::centred(w, m.dialog, "LevelNumber", {760, 70}, 262), "", 46);
    number->color = {0.80f, 0.84f, 1.0f, 1};
    panels::label(panels::centred(w, m.dialog, "Title", {760, 130}, 175), title, 84);
    panels::label(panels::centred(w, m.dialog, "Subtitle", {760, 90}, 60), subtitle, 46);
    engine::Button* next = panels::button(w, m.dialog, buttonName, buttonText, {460, 130}, -180);
    par.cardLines.push_back(buildParLine(w, m.dialog));
    // Sparkles burst at random above the dialog while the panel shows.
    panels::addCardSparkles(m.panel, explosionPf, kResultCard.y);
    auto* panel = m.holder->addComponent<MainUI>();
    panel->panel = m.panel;
    panel->useAnimation = true;
    // The same delay as the modal was given above, so the two must change together.
    panel->appearDelay = panels::kResultCardDelay;
    result.levelNumberTexts.push_back(number);
    return std::pair{panel, next};
  };
  auto [levelPanel, next] = resultPanel("LevelComplete", "Level complete!", "Every colour in its place", "NextButton", "Next");
  auto [allPanel, again] = resultPanel("AllLevelsComplete", "You did it!", "Every level is solved", "AgainButton", "Play on");
  result.levelCompleteUI = levelPanel;
  result.levelCompleteAllUI = allPanel;
  const ModeResultPanels modePanels = buildModeResultPanels(w, canvas, explosionPf);
  result.challengeCompleteUI = modePanels.fever;
  result.luckyChallengeCompleteUI = modePanels.mystery;
  // Appended after the lines that resultPanel added, so the order is LevelComplete,
  // AllLevelsComplete, then the modes' lines.
  par.cardLines.insert(par.cardLines.end(), modePanels.parLines.begin(), modePanels.parLines.end());
  return LevelResultPanels{next, again};
}

}  // namespace game
