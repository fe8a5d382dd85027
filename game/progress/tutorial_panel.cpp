/*
 * Builds the objects the tutorial controller drives and stores pointers to them in it. Everything
 * starts hidden, and StartTutorial later shows the pointer and the hint. The hint texts are filled
 * in last, in the order of the steps.
 */
#include "game/progress/tutorial_panel.h"

#include <utility>

#include "engine/render/assets.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/progress/tube_pointer.h"
#include "game/shell/panel_builder.h"

namespace game {

void buildTutorialGuide(engine::World& w, engine::GameObject* root, engine::GameObject* ui, TutorialController& tutorial) {
  engine::GameObject* pointerObj = w.createObject("TubePointer", root);
  auto* pointer = pointerObj->addComponent<TubePointer>();
  pointerObj->addComponent<engine::Button>()->onClick.push_back([pointer] { pointer->release(); });
  pointer->iconPointer = w.createObject("IconPointer", pointerObj);
  // The marks are siblings of the pointer, not children, so each can stand over a different tube.
  // Hiding the pointer object therefore does not hide them.
  pointer->iconTrue = w.createObject("IconTrue", root);
  pointer->iconFalse = w.createObject("IconFalse", root);
  pointer->iconTrue->setActive(false);
  pointer->iconFalse->setActive(false);
  pointerObj->setActive(false);
  tutorial.pointer = pointer;
  engine::GameObject* hint = w.createObject("HintText", ui);
  panels::rectAt(hint, {0.5f, 1}, {0, -320}, {1000, 100});
  tutorial.textHint = hint->addComponent<engine::Text>();
  tutorial.textHint->fontSize = 46;
  // The width is only a start: UpdateHintText refits it to each text and keeps the height of 88.
  tutorial.hintPlate = panels::plate(w, hint, "HintPlate", {1000, 88})->getComponent<engine::RectTransform>();
  hint->setActive(false);
  auto* hand = pointer->iconPointer->addComponent<engine::SpriteRenderer>();
  hand->sprite = engine::Assets::shared().sprite("images/hand.png");
  hand->sortingOrder = 2000;
  // Only the picture is shifted; the tap circle stays centred on the pointer object, which pointAt
  // puts on the tube.
  pointer->iconPointer->transform().setLocalPosition({0.3f, -0.9f, 0});  // the fingertip on the tube
  for (auto [mark, image] : {std::pair{pointer->iconTrue, "images/mark_true.png"}, std::pair{pointer->iconFalse, "images/mark_false.png"}}) {
    auto* sr = mark->addComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Assets::shared().sprite(image);
    sr->sortingOrder = 2000;
  }
  // The index is the step number, so a step added or removed must move its text too. Steps 7 and 8
  // share a text, so the wording stays the same when levelWon moves on.
  tutorial.hints = {"Tap the hand to lift this tube",
                    "Now tap the hand to pour it here",
                    "Well done! A tube of one colour is complete",
                    "Lift this tube again",
                    "Pour onto the same colour: the green mark",
                    "Well done! Now lift it once more",
                    "Now the other tube takes the colour",
                    "Well done! You're ready: sort every colour to win",
                    "Well done! You're ready: sort every colour to win"};
}

}  // namespace game
