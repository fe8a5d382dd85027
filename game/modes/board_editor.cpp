/*
 * Keeps the player's draft board, shows it, and has it proved in the background. An edit changes
 * the draft members and goes through changed(), which drops the old verdict, checks for faults or
 * asks for a proof, stores the draft and redraws. update() polls the two futures, one for the
 * proof and one for a generated board, and brings their results back into the members. generation_
 * numbers the drafts, so that a proof of an older one is not shown for the present one. Play and
 * Share work only while a winning verdict stands.
 */
#include "game/modes/board_editor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/rect_transform.h"
#include "game/board/database_controller.h"
#include "game/modes/custom_board.h"

namespace game {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr auto kLaunch = std::launch::deferred;  // no threads: the work runs in the frame that asks for it
#else
constexpr auto kLaunch = std::launch::async;
#endif

// A deferred future counts as done: wait_for reports `deferred` rather than `timeout` without
// starting the work, and the caller's get() then runs it on the spot. valid() has to come first,
// because waiting on a future with no shared state is undefined.
template <class T>
bool done(const std::future<T>& f) {
  return f.valid() && f.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
}

// The board area, in the dialog's units: centre, room, and the tube's size at one row.
constexpr float kBoardCentreY = 300;
constexpr float kBoardWidth = 900;
constexpr engine::Vec2 kTubeSize{96, 262};
constexpr float kTwoRowScale = 0.85f;
constexpr float kRowGap = 46;
constexpr int kMostInOneRow = 8;
// The liquid's share of the miniature's height (its bands), as the miniature sheet is drawn.
constexpr float kLiquidBottom = 6.0f / 208, kLiquidTop = 186.0f / 208;

constexpr const char* kStartLine = "Tap a colour, then a place in a tube";

}  // namespace

void BoardEditor::awake() { instance = this; }

void BoardEditor::start() { MainUI::start(); }

void BoardEditor::onDestroy() {
  // A proof still running finishes on its thread; its result is not wanted.
  if (proof_.valid()) proof_.wait();
  if (made_.valid()) made_.wait();
  // Another editor may have taken `instance` in its own awake; only this one's claim is withdrawn.
  if (instance.get() == this) instance = nullptr;
}

void BoardEditor::Init() {
  // The draft is read, laid out and proved when the editor first opens, not with every level.
  if (buildContents) {
    // Moved out and cleared before the call, so the contents are built once however often the
    // panel opens. It has to precede layout() and refresh(), which work on the views it makes.
    auto build = std::move(buildContents);
    buildContents = nullptr;
    build(*this);
  }
  // edit() sets loaded_ too, so a board put in before the first opening is not replaced by the
  // stored draft. Likewise evaluated_ spares it a second proof.
  if (!loaded_) loadDraft();
  layout();
  if (!evaluated_) evaluate();
  refresh();
}

const ColorDatabase* BoardEditor::palette() const {
  DatabaseController* db = DatabaseController::instance.get();
  return db ? db->colorData : nullptr;
}

BoardSpec BoardEditor::board() const {
  BoardSpec b;
  b.tubes = layers_;
  b.emptyTubes = empty_;
  std::array<bool, kLevelCodeColours> seen{};
  int colours = 0;
  for (const auto& t : layers_)
    for (std::int32_t id : t)
      if (id >= 0 && id < kLevelCodeColours && !seen[static_cast<std::size_t>(id)]) {
        seen[static_cast<std::size_t>(id)] = true;
        ++colours;
      }
  // 0 stands for one completion per filled tube. Four filled tubes holding 4 colours give 0; five
  // partly filled tubes holding 4 colours give 4.
  b.tubeToComplete = colours == static_cast<int>(layers_.size()) ? 0 : colours;
  return b;
}

void BoardEditor::setTubes(int n) {
  n = std::clamp(n, kMinTubes, kMaxTubes);
  if (n == tubes_) return;
  tubes_ = n;
  // At least one tube stays filled: going from 6 tubes with 5 empty to 3 tubes leaves 2 empty and
  // 1 filled. The resize then restores the rule the other methods index by, layers_.size() ==
  // tubes_ - empty_, dropping the last tubes' layers or adding blank tubes.
  empty_ = std::min(empty_, tubes_ - 1);
  layers_.resize(static_cast<std::size_t>(tubes_ - empty_));
  layout();
  changed();
}

void BoardEditor::setEmptyTubes(int n) {
  n = std::clamp(n, 0, tubes_ - 1);
  if (n == empty_) return;
  empty_ = n;
  // One more empty tube discards the layers of the last filled one. Positions depend on tubes_
  // alone, so no layout() is needed here.
  layers_.resize(static_cast<std::size_t>(tubes_ - empty_));
  changed();
}

void BoardEditor::pickColour(std::int32_t id) {
  if (id < 0 || id >= kLevelCodeColours) return;
  colour_ = id;
  // The chosen colour is not part of the board, so changed() is not called: the verdict, the
  // shared code and a running proof all stand.
  refresh();
  saveDraft();
}

void BoardEditor::tapSlot(int tube, int slot) {
  if (tube < 0 || tube >= static_cast<int>(layers_.size()) || slot < 0 || slot >= 4) return;
  auto& t = layers_[static_cast<std::size_t>(tube)];
  if (slot < static_cast<int>(t.size())) {
    auto& layer = t[static_cast<std::size_t>(slot)];
    if (layer == colour_ || colour_ < 0)
      t.erase(t.begin() + slot);  // the layers above settle down
    else
      layer = colour_;
  } else if (colour_ >= 0) {
    // The place tapped does not matter above the layers: with 2 layers, a tap on place 3 fills
    // place 2. As slot is at most 3 and not below t.size(), the tube had at most 3 layers and
    // cannot pass four.
    t.push_back(colour_);  // poured in, it lands on the layers below
  } else {
    return;
  }
  changed();
}

void BoardEditor::clear() {
  for (auto& t : layers_) t.clear();
  changed();
}

void BoardEditor::edit(const BoardSpec& b) {
  // Set first of all, so that a later Init() does not load the stored draft over this board.
  loaded_ = true;
  tubes_ = std::clamp(b.tubeCount(), kMinTubes, kMaxTubes);
  empty_ = std::clamp(b.emptyTubes, 0, tubes_ - 1);
  layers_ = b.tubes;
  layers_.resize(static_cast<std::size_t>(tubes_ - empty_));
  layout();
  changed();
}

void BoardEditor::random() {
  if (generating_) return;
  if (!BoardCheck::maker || tubes_ - empty_ > kLevelCodeColours) {
    line_ = "Random boards have at most " + std::to_string(kLevelCodeColours) + " filled tubes";
    refresh();
    return;
  }
  generating_ = true;
  line_ = "Making a board...";
  randomSeed_ = static_cast<std::uint64_t>(world().random().range(0, INT_MAX));
  // Everything the task needs is captured by value, so the player can go on editing while it runs
  // without the worker reading this object's members.
  made_ = std::async(kLaunch, [maker = BoardCheck::maker, tubes = tubes_, empty = empty_, seed = randomSeed_] {
    return maker(tubes, empty, seed);
  });
  refresh();
}

void BoardEditor::play() {
  const ColorDatabase* p = palette();
  // evaluate() resets the verdict at every change, so a Winnable one here belongs to the draft as
  // it is now.
  if (!p || !verdict_ || verdict_->kind != BoardVerdict::Kind::Winnable) return;
  CustomBoard::play(board(), *p);
  saveDraft();
  if (isOpen()) closePanel();
  world().loadScene(world().activeScene());
}

void BoardEditor::share() {
  if (!verdict_ || verdict_->kind != BoardVerdict::Kind::Winnable) return;
  shared_ = encodeLevelCode(board());
  // True only when there is a code, a copier is installed and it reports success. evaluate()
  // clears both members, so a code does not outlast the draft it was made from.
  copied_ = !shared_.empty() && copyText && copyText(shared_);
  refresh();
}

void BoardEditor::changed() {
  evaluate();
  saveDraft();
  refresh();
}

void BoardEditor::evaluate() {
  evaluated_ = true;
  // Marks a new draft: a proof still running carries an older number, and update() will drop its
  // result.
  ++generation_;
  shared_.clear();
  copied_ = false;
  verdict_.reset();
  const BoardSpec b = board();
  bool any = false;
  for (const auto& t : layers_) any = any || !t.empty();
  std::array<int, kLevelCodeColours> counts{};
  for (const auto& t : layers_)
    for (std::int32_t id : t)
      if (id >= 0 && id < kLevelCodeColours) ++counts[static_cast<std::size_t>(id)];
  std::optional<std::string> fault;
  if (!any) {
    fault = kStartLine;
  } else {
    // What is missing, in the order a player fixes it: the colours' layers, then the tubes.
    for (int id = 0; id < kLevelCodeColours && !fault; ++id) {
      const int n = counts[static_cast<std::size_t>(id)];
      // A colour that is not used at all is fine; any other count is a fault, so with four layers
      // per colour, 3 and 8 are both refused. The lowest colour id at fault is the one named.
      if (n != 0 && n != kLayersPerColour)
        fault = "Each colour needs " + std::to_string(kLayersPerColour) + " layers: " + colourName(palette(), id) +
                " has " + std::to_string(n);
    }
    for (std::size_t i = 0; i < layers_.size() && !fault; ++i)
      if (layers_[i].empty()) fault = "Tube " + std::to_string(i + 1) + " has no layers: paint it, or add an empty tube";
    // Asked last, so the plainer messages above win; it also vets the board for the prover, which
    // must only get boards boardFault() accepts.
    if (!fault) fault = boardFault(b, palette());
  }
  if (fault) {
    line_ = *fault;
    // Besides hiding a running proof's result, this stops update() from starting a proof of a
    // faulty draft once that one ends.
    proving_ = false;
  } else {
    startProof();
  }
}

void BoardEditor::startProof() {
  proving_ = true;
  line_ = "Proving...";
  // Replacing proof_ here would stall the frame, since a future from std::async waits for its task
  // when it lets go of it.
  if (proof_.valid()) return;  // a proof of an older draft is running: this one follows it (update)
  proofGeneration_ = generation_;
  proof_ = std::async(kLaunch, [b = board()] { return BoardCheck::prove(b, kProofStates); });
}

void BoardEditor::update() {
  if (done(proof_)) {
    // get() leaves proof_ invalid, which is what lets a follow-up start below. If the draft went
    // from 7 to 8 during the proof, the result for 7 is dropped, proving_ stays true, and the last
    // test starts a proof for 8. Where the launch is deferred, the whole search runs inside this
    // call.
    const BoardVerdict v = proof_.get();
    // The draft may have changed while it ran: the result stands only for the board it was given.
    if (proving_ && proofGeneration_ == generation_) {
      proving_ = false;
      verdict_ = v;
      line_ = v.line();
      refresh();
    }
  }
  if (proving_ && !proof_.valid()) startProof();  // the draft as it is now
  if (made_.valid() && done(made_)) {
    std::optional<BoardSpec> b = made_.get();
    generating_ = false;
    if (b) {
      BoardSpec board = *b;
      board.emptyTubes = empty_;
      edit(board);
    } else {
      line_ = "No winnable board of this size was found: add an empty tube";
      refresh();
    }
  }
}

void BoardEditor::layout() {
  const int n = tubes_;
  const bool twoRows = n > kMostInOneRow;
  // The upper row takes the odd tube: 9 tubes make rows of 5 and 4.
  const int perRow = twoRows ? (n + 1) / 2 : n;
  const float scale = twoRows ? kTwoRowScale : 1.0f;
  const engine::Vec2 size{kTubeSize.x * scale, kTubeSize.y * scale};
  // Tubes spread to fill the width but stay within 1.9 tube widths of each other. For 6 tubes that
  // is min(900 / 6, 96 * 1.9) = min(150, 182.4) = 150, and the first stands at x = -2.5 * 150 =
  // -375.
  const float step = std::min(kBoardWidth / static_cast<float>(perRow), size.x * 1.9f);
  // Goes over all the views, not just the first n, so that tubes taken away are hidden and come
  // back when the number rises.
  for (int i = 0; i < static_cast<int>(tubeViews.size()); ++i) {
    TubeView& v = tubeViews[static_cast<std::size_t>(i)];
    const bool shown = i < n;
    v.root->setActive(shown);
    if (!shown) continue;
    const int row = twoRows && i >= perRow ? 1 : 0;
    const int inRow = row == 0 ? std::min(n, perRow) : n - perRow;
    const int col = row == 0 ? i : i - perRow;
    const float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * step;
    // With two rows a tube is 262 * 0.85 = 222.7 high, so the centres lie (222.7 + 46) / 2 =
    // 134.35 above and below 300, which leaves kRowGap between the rows.
    const float y = kBoardCentreY + (twoRows ? (row == 0 ? 1 : -1) * (size.y + kRowGap) / 2 : 0);
    auto* rt = v.root->getComponent<engine::RectTransform>();
    rt->setAnchoredPosition({x, y});
    rt->setSizeDelta(size);
    // The tap areas follow the drawn liquid, not the whole glass. At full size a band is 180/208 *
    // 262 / 4, about 56.7 high, and the bottom one's y is -131 + 7.6 + 28.3, about -95.1.
    const float band = (kLiquidTop - kLiquidBottom) * size.y / 4;
    for (int k = 0; k < 4; ++k) {
      auto* s = v.slots[static_cast<std::size_t>(k)]->gameObject().getComponent<engine::RectTransform>();
      s->setSizeDelta({size.x, band});
      s->setAnchoredPosition({0, -size.y / 2 + kLiquidBottom * size.y + band * (static_cast<float>(k) + 0.5f)});
    }
  }
}

// Redraws the widgets from the members and changes nothing in the draft, so it can be called after
// any change of state. The single widgets may be null; each shown tube view needs its image and
// four slots.
void BoardEditor::refresh() {
  const ColorDatabase* p = palette();
  if (tubesText) tubesText->text = std::to_string(tubes_);
  if (emptyText) emptyText->text = std::to_string(empty_);
  if (tubesMinus) tubesMinus->interactable = tubes_ > kMinTubes;
  if (tubesPlus) tubesPlus->interactable = tubes_ < kMaxTubes;
  if (emptyMinus) emptyMinus->interactable = empty_ > 0;
  if (emptyPlus) emptyPlus->interactable = empty_ < tubes_ - 1;
  const int filled = static_cast<int>(layers_.size());
  for (int i = 0; i < static_cast<int>(tubeViews.size()) && i < tubes_; ++i) {
    TubeView& v = tubeViews[static_cast<std::size_t>(i)];
    const std::vector<std::int32_t>* t = i < filled ? &layers_[static_cast<std::size_t>(i)] : nullptr;
    for (int k = 0; k < 4; ++k) {
      engine::ImageLayer& band = v.image->layers[static_cast<std::size_t>(k + 1)];
      // Null for a place above the layers, for an empty tube, without a palette, or for an id the
      // palette does not know; the band is then switched off.
      const ColorData* c = t && k < static_cast<int>(t->size()) && p ? p->getColorById((*t)[static_cast<std::size_t>(k)]) : nullptr;
      band.enabled = c != nullptr;
      if (c) band.color = c->color;
      // Places above the layers stay tappable in a filled tube, as a tap there adds a layer; only
      // empty tubes refuse taps.
      v.slots[static_cast<std::size_t>(k)]->interactable = t != nullptr;
    }
    if (v.tag) v.tag->gameObject().setActive(t == nullptr);
  }
  std::array<int, kLevelCodeColours> counts{};
  for (const auto& t : layers_)
    for (std::int32_t id : t)
      if (id >= 0 && id < kLevelCodeColours) ++counts[static_cast<std::size_t>(id)];
  for (Swatch& s : swatches) {
    const ColorData* c = p ? p->getColorById(s.colourId) : nullptr;
    if (s.drop && c) s.drop->color = c->color;
    if (s.button) s.button->interactable = c != nullptr;
    if (s.ring) s.ring->setActive(s.colourId == colour_);
    if (s.count) {
      // Indexed without a check: a configured swatch's colourId must lie in 0 to kLevelCodeColours
      // - 1.
      const int n = counts[static_cast<std::size_t>(s.colourId)];
      s.count->text = n ? std::to_string(n) + "/4" : "";
      s.count->color = n == kLayersPerColour ? engine::Color{0.55f, 0.95f, 0.6f, 1} : engine::Color{1, 0.86f, 0.45f, 1};
    }
  }
  if (lineText) {
    lineText->text = line_;
    const bool good = verdict_ && verdict_->kind == BoardVerdict::Kind::Winnable;
    // An Unknown verdict is coloured like a lost board. The third colour is for no verdict at all:
    // a fault, a proof under way or a board being made.
    const bool bad = verdict_ && verdict_->kind != BoardVerdict::Kind::Winnable;
    lineText->color = good ? engine::Color{0.55f, 0.95f, 0.6f, 1} : bad ? engine::Color{1, 0.55f, 0.5f, 1} : engine::Color{1, 0.86f, 0.45f, 1};
  }
  if (codeText) {
    codeText->text = shared_.empty() ? std::string() : "Code: " + shared_ + (copied_ ? "  (copied)" : "");
  }
  const bool winnable = verdict_ && verdict_->kind == BoardVerdict::Kind::Winnable;
  if (playButton) playButton->interactable = winnable;
  if (shareButton) shareButton->interactable = winnable;
  if (randomButton) randomButton->interactable = !generating_ && tubes_ - empty_ <= kLevelCodeColours;
  if (clearButton) clearButton->interactable = !generating_;
}

void BoardEditor::saveDraft() {
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (!store) return;
  nlohmann::json j;
  j["tubes"] = tubes_;
  j["empty"] = empty_;
  j["colour"] = colour_;
  j["layers"] = layers_;
  const std::string text = j.dump();
  std::string old;
  store->readString(kDraftKey, old);
  // The library's default object keeps its keys sorted, so equal drafts give equal text and an
  // unchanged one is not written again.
  if (old == text) return;
  store->setString(kDraftKey, text);  // written by the game's autosave within the half second
}

void BoardEditor::loadDraft() {
  loaded_ = true;
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (!store) return;
  std::string text;
  store->readString(kDraftKey, text);
  if (text.empty()) return;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    // Read into locals and copied to the members only after every check, so a draft that fails
    // halfway leaves the editor's starting values untouched.
    const int tubes = j.at("tubes").get<int>();
    const int empty = j.at("empty").get<int>();
    const auto layers = j.at("layers").get<std::vector<std::vector<std::int32_t>>>();
    const std::int32_t colour = j.value("colour", 0);
    // The rules the rest of the class relies on: 6 tubes with 2 empty must come with exactly 4
    // lists, each of at most four layers, with ids that fit the count arrays.
    bool ok = tubes >= kMinTubes && tubes <= kMaxTubes && empty >= 0 && empty < tubes &&
              static_cast<int>(layers.size()) == tubes - empty;
    for (const auto& t : layers) {
      ok = ok && t.size() <= 4;
      for (std::int32_t id : t) ok = ok && id >= 0 && id < kLevelCodeColours;
    }
    // Thrown to share the handler below with parse errors and missing or mistyped keys.
    if (!ok) throw std::invalid_argument("a count or colour is out of range");
    tubes_ = tubes;
    empty_ = empty;
    layers_ = layers;
    // A chosen colour out of range is not worth losing a board for: it falls back to 0, as a
    // missing one does.
    colour_ = colour >= 0 && colour < kLevelCodeColours ? colour : 0;
  } catch (const std::exception& e) {
    // Kept aside, not lost; the editor starts blank.
    engine::Log::error(std::string("stored ") + kDraftKey + " does not read (" + e.what() + "); kept as " +
                       kCorruptDraftKey + ", the editor starts blank");
    // Has to happen here, because the next saveDraft() writes a new draft under kDraftKey.
    store->setString(kCorruptDraftKey, text);
    store->deleteKey(kDraftKey);
  }
}

}  // namespace game
