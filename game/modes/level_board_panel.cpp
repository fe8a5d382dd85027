/*
 * Builds the fever and mystery level boards, two instances of one template that differ in board
 * type, card type, header texts and the method a tapped card calls. buildBoard lays out the
 * holder, page, header, scroll view and scroll bar once, then hands the board component the page,
 * the content, the grid and a card template. No card is made here: cardTemplate returns a function
 * that makes one whenever it is called, and that card's spawner gets buildTubeDisplay in the same
 * way for its miniatures. The parts are wired by raw pointers between objects of one tree, and
 * both holder and page are left inactive at the end.
 */
#include "game/modes/level_board_panel.h"

#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/render/assets.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/layered_image.h"
#include "engine/ui/pointer_blocker.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_grid_layout.h"
#include "engine/ui/scroll_view.h"
#include "game/board/my_grid_layout_group.h"
#include "game/board/tube_display.h"
#include "game/board/tube_display_spawner.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"
#include "services/ads.h"

namespace game {
namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Color kPage{0.06f, 0.07f, 0.15f, 1};
constexpr float kHeaderHeight = 250;         // title and close button above the list
constexpr float kListMargin = 30;            // left, right and below the list
constexpr float kTrackWidth = 12;            // the scroll bar, right of the cards
// Three cards and two gaps take 3 * 300 + 2 * 26 = 952; with 30 on the left and 42 on the right of
// the viewport, a row at full size needs a page 1024 wide.
constexpr engine::Vec2 kCardSize{300, 420};  // the card images are drawn to this size
constexpr engine::Vec2 kCardSpacing{26, 28};
constexpr int32_t kCardColumns = 3;
constexpr int32_t kRowsAhead = 1;  // rows beyond each edge of the view that are made active
// Being larger than kRowsAhead, this leaves a band in which a row keeps its state, so a small drag
// back and forth doesn't switch the same row on and off.
constexpr int32_t kRowsKept = 3;   // rows out of view before one is switched off again
// The preview: six columns of miniatures 38 x 104 fill it; up to five tubes stand in one row.
constexpr engine::Vec2 kPreviewSize{284, 330};
constexpr float kPreviewY = -36;
// Six columns take 6 * 38 + 5 * 8 = 268 of the 284 width and three rows take 3 * 104 + 2 * 8 = 328
// of the 330 height, so a larger miniature or gap would overflow the preview.
constexpr engine::Vec2 kMiniSize{38, 104};
constexpr engine::Vec2 kMiniSpacing{8, 8};
constexpr int32_t kPreviewColumnsUpToFive = 5;
// Where the liquid sits in the miniature's rectangle (fractions from its bottom), as the sheet is drawn.
constexpr float kLiquidBottom = 6.0f / 208, kLiquidTop = 186.0f / 208;
constexpr engine::Color kGlassInside{0.75f, 0.82f, 1.0f, 0.14f};
// Inside the board's sorting group: card faces (900), miniatures over them, the lock over both, labels
// (1000) on top.
constexpr int kMiniatureOrder = 910;
constexpr int kLockOrder = 950;

// Gets or adds, so it can be called again on the same object and returns the same rectangle.
engine::RectTransform* rectOf(engine::GameObject* o) {
  auto* rt = o->getComponent<engine::RectTransform>();
  return rt ? rt : o->addComponent<engine::RectTransform>();
}

// With the anchors on the parent's corners the size delta is added to the parent's size, so the
// margins go in negated. Uneven margins then shift the centre by half their difference: the
// viewport's 30, 42, 250 and 30 give a delta of (-72, -280) and a position of (-6, -110).
engine::GameObject* stretchedIn(engine::World& w, engine::GameObject* parent, const char* name, float left, float right,
                                float top, float bottom) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = rectOf(o);
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({-(left + right), -(top + bottom)});
  rt->setAnchoredPosition({(left - right) / 2, (bottom - top) / 2});
  return o;
}

// Any anchor works, not just the top: the pivot is set to the same point, so pos is the offset
// between matching corners or edges. The close button, with anchor (1, 1) and pos (-36, -60), has
// its top right corner 36 left of and 60 below the page's.
engine::GameObject* topAnchored(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 anchor,
                                engine::Vec2 pos, engine::Vec2 size) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = rectOf(o);
  rt->setAnchors(anchor, anchor);
  rt->setPivot(anchor);
  rt->setAnchoredPosition(pos);
  rt->setSizeDelta(size);
  return o;
}

// The miniature's layers: the glass's inside, four liquid bands (bottom first), the glass over them.
std::shared_ptr<const std::vector<engine::LayeredImage::Shape>> miniatureShapes() {
  // Made on the first call and shared by all miniatures; it is const because a change would show
  // in each of them. What differs per tube, colour and visibility, is kept in the image's layers.
  static const auto shapes = [] {
    const engine::Rect glass{0, 0, 0.5f, 1}, liquid{0.5f, 0, 0.5f, 1};
    auto v = std::make_shared<std::vector<engine::LayeredImage::Shape>>();
    v->push_back({liquid, {0, 0, 1, 1}});
    const float band = (kLiquidTop - kLiquidBottom) / 4;
    // Each band is (186 - 6) / 4 = 45 of the sheet's 208 rows high. On a miniature 104 high that
    // is 22.5 units, with the bands starting at 3, 25.5, 48 and 70.5 and the last ending at 93.
    for (int i = 0; i < 4; ++i) v->push_back({liquid, {0, kLiquidBottom + band * static_cast<float>(i), 1, band}});
    v->push_back({glass, {0, 0, 1, 1}});
    return std::shared_ptr<const std::vector<engine::LayeredImage::Shape>>(std::move(v));
  }();
  return shapes;
}

struct BoardLook {
  const char* name;      // the holder's name; the page and the close button are named after it
  const char* title;
  const char* subtitle;
};

// The returned function runs long after buildBoard has ended, so it captures the member pointer by
// value and nothing by reference.
template <class Card>
ObjectTemplate cardTemplate(void (Card::*choose)()) {
  return [choose](engine::World& w, engine::GameObject* parent) {
    engine::GameObject* o = w.createObject("Card", parent);
    o->setActive(false);  // the board's grid shows it when its row comes into view
    rectOf(o)->setSizeDelta(kCardSize);
    auto* spawner = o->addComponent<TubeDisplaySpawner>();
    auto* card = o->addComponent<Card>();
    card->normalSprite = "images/card.png";
    card->currentSprite = "images/card_current.png";

    engine::GameObject* face = panels::stretched(w, o, "Face");
    card->face = face->addComponent<engine::Image>();
    card->face->sprite = card->normalSprite;
    card->button = face->addComponent<engine::Button>();
    // The raw card pointer is good as long as the button is, since the button sits on a child of
    // the card's own object.
    card->button->onClick.push_back([card, choose] { (card->*choose)(); });

    engine::GameObject* number = topAnchored(w, o, "LevelNumber", {0.5f, 1}, {0, -14}, {260, 76});
    card->levelNumberText = panels::label(number, "", 58);

    engine::GameObject* preview = w.createObject("Preview", o);
    auto* previewRect = rectOf(preview);
    previewRect->setSizeDelta(kPreviewSize);
    previewRect->setAnchoredPosition({0, kPreviewY});
    auto* grid = preview->addComponent<MyGridLayoutGroup>();
    grid->setCellSize(kMiniSize);
    grid->setSpacing(kMiniSpacing);
    grid->setChildAlignment(engine::ChildAlignment::MiddleCenter);
    grid->setConstraint(engine::GridConstraint::FixedColumnCount);
    // A starting value for up to five tubes (5 * 38 + 4 * 8 = 222 wide); the card gets the grid
    // below and can change the count.
    grid->setConstraintCount(kPreviewColumnsUpToFive);
    card->grid = grid;
    spawner->content = preview;
    spawner->tubeDisplayPf = buildTubeDisplay;

    // The best stars won on the level, along the card's foot.
    engine::GameObject* starRow = topAnchored(w, o, "Stars", {0.5f, 0}, {0, 6}, {170, 52});
    for (std::size_t i = 0; i < card->stars.size(); ++i) {
      // The index is made a float before 1 is taken off, as an unsigned 0 - 1 would wrap. The x
      // offsets come out as -52, 0 and 52, which leaves 4 between stars 48 wide, and the middle
      // one is raised by 4.
      engine::GameObject* s = topAnchored(w, starRow, ("Star" + std::to_string(i + 1)).c_str(), {0.5f, 0.5f},
                                          {(static_cast<float>(i) - 1) * 52.0f, i == 1 ? 4.0f : 0.0f}, {48, 48});
      auto* star = s->addComponent<engine::Image>();
      star->sprite = "images/best_star.png";
      star->preserveAspect = true;
      // 949 puts the stars over the miniatures (910) and just under the lock's veil (950), so a
      // locked card covers them.
      star->sortingOrder = kLockOrder - 1;
      s->setActive(false);
      card->stars[i] = star;
    }

    engine::GameObject* lock = panels::stretched(w, o, "Lock");
    auto* veil = lock->addComponent<engine::Image>();
    veil->sprite = "images/card_lock.png";
    veil->sortingOrder = kLockOrder;
    engine::GameObject* required = topAnchored(w, lock, "RequiredLevel", {0.5f, 0.5f}, {0, -92}, {260, 70});
    card->requiredLevelText = panels::label(required, "", 46);
    lock->setActive(false);
    card->lockImage = lock;
    return o;
  };
}

template <class Board, class Card>
LevelBoardParts buildBoard(engine::World& w, engine::GameObject* canvas, const BoardLook& look, void (Card::*choose)()) {
  LevelBoardParts parts;
  engine::GameObject* holder = panels::stretched(w, canvas, look.name);
  holder->addComponent<engine::SortingGroup>()->sortingOrder = panels::kCardOrder;  // with the panels' cards
  // The animation is given the board's own closing time, so the two stay in step when that
  // constant changes.
  holder->addComponent<engine::Animator>()->controller = engine::panelController(static_cast<float>(LevelBoardUI::kCloseSeconds));
  auto* board = holder->addComponent<Board>();

  engine::GameObject* page = panels::stretched(w, holder, (std::string(look.name) + "Panel").c_str());
  page->addComponent<engine::Image>()->color = kPage;
  page->addComponent<engine::PointerBlocker>();
  // The page's colour goes on under the ad banner's band (the banner, when one shows, draws above).
  engine::GameObject* band = w.createObject("Band", page);
  panels::rectAt(band, {0.5f, 0}, {0, -services::kBannerReserve}, {0, services::kBannerReserve});
  // Must follow rectAt, which places the band by a single anchor point. Spreading the anchors
  // across the bottom edge turns the width of 0 into the page's full width.
  band->getComponent<engine::RectTransform>()->setAnchors({0, 0}, {1, 0});
  band->addComponent<engine::Image>()->color = kPage;
  panels::label(topAnchored(w, page, "Title", {0.5f, 1}, {0, -70}, {700, 110}), look.title, 84);
  panels::label(topAnchored(w, page, "Subtitle", {0.5f, 1}, {0, -172}, {700, 60}), look.subtitle, 42)->color =
      {0.78f, 0.82f, 1, 0.85f};
  engine::GameObject* close = topAnchored(w, page, (std::string(look.name) + "CloseButton").c_str(), {1, 1}, {-36, -60}, {230, 100});
  panels::glassButton(close);
  panels::label(close, "Close", 44);
  close->addComponent<PlaySFXWhenClick>();
  parts.closeButton = close->addComponent<engine::Button>();

  // The list starts 250 below the page's top; the subtitle ends at 172 + 60 = 232, so a taller
  // header needs a larger kHeaderHeight.
  engine::GameObject* viewport = stretchedIn(w, page, "Viewport", kListMargin, kListMargin + kTrackWidth, kHeaderHeight, kListMargin);
  auto* scroll = viewport->addComponent<engine::ScrollView>();
  engine::GameObject* content = w.createObject("Content", viewport);
  auto* contentRect = rectOf(content);
  // Hung from the viewport's top edge with the pivot there too, so added height grows downward and
  // the first row stays at the top.
  contentRect->setAnchors({0, 1}, {1, 1});
  contentRect->setPivot({0.5f, 1});
  contentRect->setSizeDelta({0, 0});
  auto* grid = content->addComponent<engine::ScrollGridLayout>();
  grid->columns = kCardColumns;
  grid->cellSize = kCardSize;
  grid->spacing = kCardSpacing;
  grid->padding = {0, 0, 10, 10};
  grid->rowsAhead = kRowsAhead;
  grid->rowsKept = kRowsKept;
  scroll->content = contentRect;

  engine::GameObject* track = w.createObject("ScrollTrack", page);
  auto* trackRect = rectOf(track);
  trackRect->setAnchors({1, 0}, {1, 1});
  trackRect->setPivot({1, 0.5f});
  // The extra 20 makes the track 10 shorter than the viewport at each end, as both are centred at
  // -110. Its right edge is 15 from the page's, which leaves 15 between the track and the
  // viewport.
  trackRect->setSizeDelta({kTrackWidth, -(kHeaderHeight + kListMargin + 20)});
  trackRect->setAnchoredPosition({-kListMargin / 2, (kListMargin - kHeaderHeight) / 2});
  engine::GameObject* handle = w.createObject("ScrollHandle", track);
  auto* handleRect = rectOf(handle);
  handleRect->setAnchors({0.5f, 1}, {0.5f, 1});
  handleRect->setPivot({0.5f, 1});
  handleRect->setSizeDelta({kTrackWidth, 100});
  auto* handleImage = handle->addComponent<engine::Image>();
  handleImage->sprite = "images/scroll_handle.png";
  handleImage->color = {0.80f, 0.84f, 1, 0.55f};
  scroll->scrollbarHandle = handleRect;

  page->setActive(false);
  board->panel = page;
  board->content = content;
  board->cardPf = cardTemplate<Card>(choose);
  board->scrollView = scroll;
  board->cardGrid = grid;
  parts.board = board;
  parts.closeButton->onClick.push_back([board] { board->closePanel(); });
  holder->setActive(false);  // built, and its cards with it, when first opened
  return parts;
}

}  // namespace

engine::GameObject* buildTubeDisplay(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("TubeDisplay", parent);
  rectOf(o);
  auto* image = o->addComponent<engine::LayeredImage>();
  image->sortingOrder = kMiniatureOrder;
  // The sheet's left half is the glass and its right half the liquid's shape, which also serves,
  // tinted, as the glass's inside.
  image->sheet = engine::Assets::shared().texture("images/mini_tube.png");
  image->shapes = miniatureShapes();
  image->layers[0].color = kGlassInside;
  auto* display = o->addComponent<TubeDisplay>();
  for (std::size_t i = 1; i <= 4; ++i) {
    image->layers[i].enabled = false;  // hidden until a colour is given
    // The display keeps addresses of the image's own layers, so that storage must not be resized
    // or moved while the display is in use. Layers 1 to 4 are the liquid from the bottom up; 0 and
    // 5 belong to the glass and are left out.
    display->colorImages.push_back(&image->layers[i]);
  }
  return o;
}

LevelBoardParts buildChallengeBoard(engine::World& w, engine::GameObject* canvas) {
  return buildBoard<ChallengesUI, ChallengeCard>(w, canvas, {"ChallengeBoard", "Fever", "Pick a level to play"},
                                                 &ChallengeCard::goChallenge);
}

LevelBoardParts buildLuckyChallengeBoard(engine::World& w, engine::GameObject* canvas) {
  return buildBoard<LuckyChallengesUI, LuckyChallengeCard>(w, canvas, {"LuckyChallengeBoard", "Mystery", "Pick a level to play"},
                                                           &LuckyChallengeCard::goLuckyChallenge);
}

}  // namespace game
