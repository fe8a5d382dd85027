/*
 * Builds the board editor's modal card and joins its controls to the BoardEditor component.
 * buildBoardEditor makes only the card's frame and leaves a builder in buildContents; that builder
 * calls fill, which creates the steppers, tubes, colour discs and buttons. fill hands the editor
 * pointers to the widgets it has to update, and the click handlers call back into the editor,
 * keeping no board state of their own. fill appends to tubeViews and swatches, so it must run once
 * per editor.
 */
#include "game/modes/board_editor_panel.h"

#include <string>

#include "engine/ui/rect_transform.h"
#include "game/modes/board_editor.h"
#include "game/modes/level_board_panel.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (the card's units: reference pixels, y up from its centre) ------------------------------
constexpr engine::Vec2 kDialogSize{1000, 1640};
// Row centres in a card whose edges lie at 820 and -820: the title, 110 high, reaches up to 790,
// and Close, 100 high, reaches down to -778.
constexpr float kTitleY = 735;
constexpr float kStepperY = 612;
constexpr engine::Vec2 kStepButton{96, 96};
constexpr float kLineY = -60;
constexpr float kSwatchRowY[] = {-175, -300};
// The step must stay above the ring's width, kSwatch + 22: 126 against 128 keeps the rings of
// neighbouring discs 2 apart.
constexpr float kSwatchStep = 128;
constexpr float kSwatch = 104;
constexpr float kCodeY = -410;
constexpr float kButtonRowY[] = {-505, -620};
constexpr engine::Vec2 kWideButton{400, 108};
constexpr float kCloseY = -728;
constexpr int kMiniatureOrder = 910;  // the tubes draw as the level boards' miniatures do

engine::GameObject* at(engine::World& w, engine::GameObject* parent, const std::string& name, engine::Vec2 pos,
                       engine::Vec2 size) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return o;
}

engine::Button* pressable(engine::GameObject* o) {
  o->addComponent<PlaySFXWhenClick>();
  return o->addComponent<engine::Button>();
}

engine::Button* glass(engine::World& w, engine::GameObject* parent, const std::string& name, const std::string& text,
                      engine::Vec2 pos, engine::Vec2 size, float fontSize) {
  engine::GameObject* o = at(w, parent, name, pos, size);
  panels::glassButton(o);
  panels::label(panels::stretched(w, o, "Label"), text, fontSize);
  return pressable(o);
}

engine::Text* text(engine::World& w, engine::GameObject* parent, const std::string& name, const std::string& words,
                   engine::Vec2 pos, engine::Vec2 size, float fontSize) {
  return panels::label(at(w, parent, name, pos, size), words, fontSize);
}

struct Stepper {
  engine::Button* minus;
  engine::Text* value;
  engine::Button* plus;
};

// The parts stand at fixed offsets from x: with x = -250 the label is centred at -400, minus at
// -240, the value at -145 and plus at -50. The prefix keeps the object names of the two steppers
// apart. The value starts empty, and the caller hands its label to the editor.
Stepper stepper(engine::World& w, engine::GameObject* dialog, const char* title, const std::string& prefix, float x) {
  engine::Text* t = text(w, dialog, prefix + "Label", title, {x - 150, kStepperY}, {200, 90}, 50);
  t->color = {0.86f, 0.89f, 1, 0.95f};
  Stepper s;
  s.minus = glass(w, dialog, prefix + "Minus", "-", {x + 10, kStepperY}, kStepButton, 64);
  s.value = text(w, dialog, prefix + "Text", "", {x + 105, kStepperY}, {90, 90}, 58);
  s.plus = glass(w, dialog, prefix + "Plus", "+", {x + 200, kStepperY}, kStepButton, 64);
  return s;
}

void fill(engine::World& w, engine::GameObject* dialog, BoardEditor* editor) {
  panels::label(panels::centred(w, dialog, "Title", {900, 110}, kTitleY), "Create a board", 74);
  const Stepper tubes = stepper(w, dialog, "Tubes", "EditorTubes", -250);
  const Stepper empty = stepper(w, dialog, "Empty", "EditorEmpty", 230);
  editor->tubesMinus = tubes.minus;
  editor->tubesText = tubes.value;
  editor->tubesPlus = tubes.plus;
  editor->emptyMinus = empty.minus;
  editor->emptyText = empty.value;
  editor->emptyPlus = empty.plus;
  // The handlers pass on a count one off the current one without testing its range. They hold the
  // plain editor pointer, so the editor must live as long as the buttons.
  tubes.minus->onClick.push_back([editor] { editor->setTubes(editor->tubeCount() - 1); });
  tubes.plus->onClick.push_back([editor] { editor->setTubes(editor->tubeCount() + 1); });
  empty.minus->onClick.push_back([editor] { editor->setEmptyTubes(editor->emptyTubes() - 1); });
  empty.plus->onClick.push_back([editor] { editor->setEmptyTubes(editor->emptyTubes() + 1); });

  // The board: every tube built once, laid out and shown by the editor.
  editor->boardArea = at(w, dialog, "EditorBoard", {0, 0}, {0, 0});
  for (int i = 0; i < BoardEditor::kMaxTubes; ++i) {
    BoardEditor::TubeView v;
    v.root = at(w, editor->boardArea, "EditorTube" + std::to_string(i), {0, 0}, {96, 262});
    engine::GameObject* look = buildTubeDisplay(w, v.root);
    auto* lookRect = look->getComponent<engine::RectTransform>();
    // Stretched anchors with a zero size delta make the picture take the root's 96 x 262 and
    // follow the root if that is resized.
    lookRect->setAnchors({0, 0}, {1, 1});
    lookRect->setSizeDelta({0, 0});
    v.image = look->getComponent<engine::LayeredImage>();
    v.image->sortingOrder = kMiniatureOrder;
    for (int k = 0; k < 4; ++k) {
      // The four places start on one spot and wait for the editor's layout. The handler captures i
      // and k by value because the loop has moved on long before a press comes.
      engine::GameObject* slot = at(w, v.root, "EditorSlot" + std::to_string(i) + "_" + std::to_string(k), {0, 0}, {96, 50});
      engine::Button* b = pressable(slot);
      b->onClick.push_back([editor, i, k] { editor->tapSlot(i, k); });
      v.slots.push_back(b);
    }
    v.tag = text(w, v.root, "EmptyTag", "empty", {0, -160}, {140, 44}, 30);
    v.tag->color = {0.80f, 0.84f, 1, 0.7f};
    editor->tubeViews.push_back(v);
  }

  editor->lineText = text(w, dialog, "EditorLine", "", {0, kLineY}, {940, 80}, 46);

  // The colours: two rows of seven discs; the chosen one has a ring, each says its layers on the board.
  for (int id = 0; id < kLevelCodeColours; ++id) {
    // An id of 9 gives row 1 and column 2, so x = (2 - 3) * 128 = -128 and y = -300. kSwatchRowY
    // has two entries, so kLevelCodeColours must not go above 14.
    const int row = id / 7, col = id % 7;
    const engine::Vec2 pos{(static_cast<float>(col) - 3) * kSwatchStep, kSwatchRowY[row]};
    engine::GameObject* o = at(w, dialog, "EditorColour" + std::to_string(id), pos, {kSwatch, kSwatch});
    BoardEditor::Swatch s;
    s.colourId = id;
    // Ring and drop share one sprite: the ring, 126 across, shows as a rim 15 wide around the
    // drop, 96 across.
    s.ring = at(w, o, "Ring", {0, 0}, {kSwatch + 22, kSwatch + 22});
    auto* ring = s.ring->addComponent<engine::Image>();
    ring->sprite = "images/drop.png";
    ring->color = {1, 1, 1, 0.95f};
    s.drop = at(w, o, "Drop", {0, 0}, {kSwatch - 8, kSwatch - 8})->addComponent<engine::Image>();
    s.drop->sprite = "images/drop.png";
    s.count = text(w, o, "Count", "", {0, -62}, {110, 34}, 28);
    s.button = pressable(o);
    s.button->onClick.push_back([editor, id] { editor->pickColour(id); });
    editor->swatches.push_back(s);
  }

  editor->codeText = text(w, dialog, "EditorCode", "", {0, kCodeY}, {960, 70}, 36);
  editor->codeText->color = {0.80f, 0.90f, 1, 1};

  editor->playButton = glass(w, dialog, "EditorPlayButton", "Play", {-225, kButtonRowY[0]}, kWideButton, 56);
  editor->shareButton = glass(w, dialog, "EditorShareButton", "Share", {225, kButtonRowY[0]}, kWideButton, 56);
  editor->clearButton = glass(w, dialog, "EditorClearButton", "Clear", {-225, kButtonRowY[1]}, kWideButton, 56);
  editor->randomButton = glass(w, dialog, "EditorRandomButton", "Random", {225, kButtonRowY[1]}, kWideButton, 56);
  engine::Button* close = glass(w, dialog, "EditorCloseButton", "Close", {0, kCloseY}, {340, 100}, 50);
  editor->playButton->onClick.push_back([editor] { editor->play(); });
  editor->shareButton->onClick.push_back([editor] { editor->share(); });
  editor->clearButton->onClick.push_back([editor] { editor->clear(); });
  editor->randomButton->onClick.push_back([editor] { editor->random(); });
  close->onClick.push_back([editor] { editor->closePanel(); });
}

}  // namespace

// The returned editor has its frame but not its contents: until fill has run, the widget fields it
// sets, such as playButton, are not filled in, so callers must not rely on them yet.
BoardEditor* buildBoardEditor(engine::World& w, engine::GameObject* canvas) {
  const panels::Modal m = panels::modal(w, canvas, "BoardEditor", kDialogSize, static_cast<float>(MainUI::kCloseSeconds));
  auto* editor = m.holder->addComponent<BoardEditor>();
  editor->panel = m.panel;
  editor->useAnimation = true;
  // The card's contents are made when the editor first opens, not with every level.
  editor->buildContents = [dialog = m.dialog](BoardEditor& e) { fill(e.world(), dialog, &e); };
  return editor;
}


}  // namespace game
