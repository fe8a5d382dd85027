#pragma once
// The board editor: the player sets the number of tubes (3 to 16) and how many of them are empty,
// paints layers (a colour, then a place in a tube; a tap on a layer of the chosen colour clears it, and
// layers always settle to the bottom of their tube), and sees at once, on a line under the board,
// whether the board can be won ("Winnable in 24 pours", "Cannot be won", or what is missing: "Each
// colour needs 4 layers: red has 3"). Play plays the board in its own mode; Share shows its level
// code and copies it where the platform can; Clear empties the board; Random puts a generated board
// of the chosen size on it.
//
// The solver proves the draft off the frame (on a worker thread where the platform has them) after
// every change; the draft is put under "EditorDraft" in the preference store at every change (the
// game's autosave writes it within half a second), so it survives a restart (a stored draft that does not read is kept aside as "EditorDraftCorrupt" and
// the editor starts blank).
#include <cstdint>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/widgets.h"
#include "game/modes/board_check.h"
#include "game/shell/main_ui.h"

namespace game {

class BoardEditor : public MainUI {
 public:
  static inline engine::Ref<BoardEditor> instance;
  static constexpr int kMinTubes = 3;
  static constexpr int kMaxTubes = kMaxBoardTubes;
  static constexpr std::uint64_t kProofStates = 600'000;
  static constexpr const char* kDraftKey = "EditorDraft";
  static constexpr const char* kCorruptDraftKey = "EditorDraftCorrupt";
  // Puts a text on the system's clipboard; false when it could not. Installed by the platform (none:
  // nothing is copied).
  static inline std::function<bool(const std::string&)> copyText;

  // One tube of the editor's board, as built (configured).
  struct TubeView {
    engine::GameObject* root = nullptr;
    engine::LayeredImage* image = nullptr;        // layers 1..4: the liquid bands, bottom first
    std::vector<engine::Button*> slots;            // four, bottom first
    engine::Text* tag = nullptr;                   // "empty" under an empty tube
  };
  struct Swatch {
    std::int32_t colourId = 0;
    engine::Button* button = nullptr;
    engine::Image* drop = nullptr;
    engine::GameObject* ring = nullptr;  // shown round the chosen colour
    engine::Text* count = nullptr;       // its layers on the board, "3/4"
  };
  // Configured: makes the panel's contents below (called once, when the editor first opens).
  std::function<void(BoardEditor&)> buildContents;
  std::vector<TubeView> tubeViews;  // kMaxTubes of them
  std::vector<Swatch> swatches;     // configured: one per colour a code can name
  engine::GameObject* boardArea = nullptr;
  engine::Text* tubesText = nullptr;
  engine::Text* emptyText = nullptr;
  engine::Text* lineText = nullptr;
  engine::Text* codeText = nullptr;
  engine::Button* tubesMinus = nullptr;
  engine::Button* tubesPlus = nullptr;
  engine::Button* emptyMinus = nullptr;
  engine::Button* emptyPlus = nullptr;
  engine::Button* playButton = nullptr;
  engine::Button* shareButton = nullptr;
  engine::Button* clearButton = nullptr;
  engine::Button* randomButton = nullptr;

  // The draft.
  int tubeCount() const { return tubes_; }
  int emptyTubes() const { return empty_; }
  std::int32_t colour() const { return colour_; }  // the colour chosen to paint with, -1: none
  // The filled tubes' layers, bottom first (tubeCount() - emptyTubes() lists).
  const std::vector<std::vector<std::int32_t>>& layers() const { return layers_; }
  // The draft as a board (its completions: one per colour, written out when that is not one per tube).
  BoardSpec board() const;
  // The line under the board.
  const std::string& line() const { return line_; }
  // The solver's verdict on the draft as it is now (none while it is being proved or has a fault).
  const std::optional<BoardVerdict>& verdict() const { return verdict_; }
  bool proving() const { return proving_; }
  bool generating() const { return generating_; }
  // The code Share showed for the draft as it is now (empty otherwise), and whether it was copied.
  const std::string& sharedCode() const { return shared_; }
  bool copied() const { return copied_; }

  void setTubes(int n);
  void setEmptyTubes(int n);
  void pickColour(std::int32_t id);
  // A tap on place `slot` (0: bottom) of tube `tube`: paints the chosen colour on top of the tube's
  // layers, repaints a layer of another colour, or clears a layer of the chosen colour.
  void tapSlot(int tube, int slot);
  void clear();
  void random();
  void play();
  void share();
  // The draft becomes `board` (the editor opened on a board being played).
  void edit(const BoardSpec& board);

  void Init() override;
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  // After an edit: evaluate, store, show.
  void changed();
  // The line for the draft as it is: what is missing, or a proof started.
  void evaluate();
  void refresh();
  void layout();
  void saveDraft();
  void loadDraft();
  void startProof();
  const ColorDatabase* palette() const;

  int tubes_ = 6;
  int empty_ = 2;
  std::int32_t colour_ = 0;
  std::vector<std::vector<std::int32_t>> layers_ = std::vector<std::vector<std::int32_t>>(4);
  std::string line_;
  std::optional<BoardVerdict> verdict_;
  bool proving_ = false;
  bool generating_ = false;
  bool proofWanted_ = false;
  std::string shared_;
  bool copied_ = false;
  std::uint64_t randomSeed_ = 0;
  std::future<BoardVerdict> proof_;
  std::future<std::optional<BoardSpec>> made_;
  bool loaded_ = false;
  bool evaluated_ = false;
  std::uint64_t generation_ = 0;       // changes of the draft
  std::uint64_t proofGeneration_ = 0;  // the draft the running proof was given
};

}  // namespace game
