/*
 * Builds the shop's objects in code and wires its buttons; the behaviour itself lives in ShopUI,
 * ShopItemUI and MainUI. buildShopPanel makes the dialog, its gold row, pages and tabs, and hands
 * ShopUI the pages together with buildShopTile as the maker of tiles. It returns the parts that
 * callers need, and addShopLinks uses these to open the shop at a chosen page. Tabs, pages and
 * links share one page index, so their orders have to agree. The button handlers capture component
 * pointers by value, which means those components must live as long as the buttons and links that
 * use them.
 */
#include "game/progress/shop_panel.h"

#include <array>

#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "game/modes/game_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/shop_save.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"

namespace game {

namespace {

// ---- tuning (canvas units: reference pixels, y up) -------------------------------------------------
constexpr engine::Vec2 kDialogSize{1000, 1640};
// Read as centres, these leave narrow gaps: the tabs reach down to 430 - 60 = 370 and the pages up
// to -140 + 500 = 360. The pages end at -640, and the 120-high close button starts at -660.
// Changing one height or position means checking its neighbours.
constexpr float kTitleY = 720, kGoldY = 575, kTabsY = 430, kPagesY = -140, kCloseY = -720;
constexpr engine::Vec2 kGoldSize{400, 110}, kGoldAdSize{450, 110};
// The counter spans -455 to -55 and the ad button 5 to 455, which leaves 60 between them inside
// the 1000-wide dialog.
constexpr float kGoldX = -255, kGoldAdX = 230;
constexpr engine::Vec2 kTabSize{300, 120};
// Tabs 300 wide at this step stand 16 apart, and three of them take 2 x 316 + 300 = 932 of the
// dialog's width.
constexpr float kTabSpacing = 316;
constexpr engine::Vec2 kPageSize{960, 1000};
// Three columns need 3 x 280 + 2 x 30 = 900 of the page's 960, and three rows need 3 x 310 + 2 x
// 26 = 982 of its 1000. A tenth item on a page would start a row that no longer fits.
constexpr engine::Vec2 kTileSize{280, 310};
constexpr engine::Vec2 kTileSpacing{30, 26};
constexpr int32_t kTileColumns = 3;
// The level screen's shop button, from the top-right corner: left of the Settings button (200 wide, 36
// from the edge) with a small gap, as tall as the bar's buttons; the title's plate (360 wide, centred)
// ends 10 short of it.
constexpr engine::Vec2 kLevelShopButtonSize{100, 100};
constexpr engine::Vec2 kLevelShopButtonAt{-36 - 200 - 10, -60};

using panels::rectAt;

engine::GameObject* child(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 pos, engine::Vec2 size) {
  engine::GameObject* o = w.createObject(name, parent);
  rectAt(o, {0.5f, 0.5f}, pos, size);
  return o;
}

engine::Image* image(engine::World& w, engine::GameObject* parent, const char* name, const char* sprite, engine::Vec2 pos,
                     engine::Vec2 size) {
  auto* img = child(w, parent, name, pos, size)->addComponent<engine::Image>();
  img->sprite = sprite;
  return img;
}

engine::Text* text(engine::World& w, engine::GameObject* parent, const char* name, const std::string& words, engine::Vec2 pos,
                   engine::Vec2 size, float fontSize, engine::TextAnchor align = engine::TextAnchor::Center) {
  auto* t = panels::label(child(w, parent, name, pos, size), words, fontSize);
  t->alignment = align;
  return t;
}

struct Tab {
  const char* name;
  const char* label;
  const char* icon;
};
// The order must match kPages, since a tab passes its own index to openCategoryPanel. It must also
// follow the numbers of ItemType, which addShopLinks casts to the same index.
constexpr std::array<Tab, 3> kTabs{{{"TabTubes", "Tubes", "images/icon_tab_tube.png"},
                                    {"TabThemes", "Themes", "images/icon_tab_background.png"},
                                    {"TabPours", "Pours", "images/icon_tab_pour.png"}}};
constexpr std::array<const char*, 3> kPages{"PageTubes", "PageThemes", "PagePours"};

}  // namespace

// Builds the parts for all states at once and hides them at the end; ShopItemUI::RefreshUI later
// shows the ones its state needs. The tile has no item yet, so its name, price and icon stay empty
// until InitItem.
engine::GameObject* buildShopTile(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("ShopItem", parent);
  o->addComponent<engine::RectTransform>()->setSizeDelta(kTileSize);  // the grid places it
  o->addComponent<engine::Image>()->sprite = "images/tile.png";
  auto* tile = o->addComponent<ShopItemUI>();
  // At 300 x 330 the border stands out 10 on each side of the 280 x 310 tile. Two neighbouring
  // borders use 20 of the gap, which is 26 at its narrowest, so they do not touch.
  tile->borderEquiped = &image(w, o, "BorderEquiped", "images/tile_equipped.png", {0, 0}, {300, 330})->gameObject();
  tile->nameLabel = text(w, o, "Name", "", {0, 120}, {260, 50}, 36);
  tile->icon = image(w, o, "Icon", "", {0, 8}, {240, 176});
  tile->icon->preserveAspect = true;
  tile->iconEquiped = &image(w, o, "IconEquiped", "images/mark_true.png", {112, 128}, {76, 76})->gameObject();
  engine::Image* lock = image(w, o, "BorderLock", "", {0, 0}, kTileSize);
  lock->color = {0.05f, 0.05f, 0.12f, 0.55f};
  tile->borderLock = &lock->gameObject();

  // The price tag, watch pill, use button, in-use label and note all sit at y -112, so no two of
  // them should be active together.
  engine::GameObject* purchase = child(w, o, "ButtonPurchase", {0, -112}, {210, 66});
  purchase->addComponent<engine::Image>()->sprite = "images/price_tag.png";
  image(w, purchase, "Coin", "images/coin.png", {-66, 0}, {50, 50});
  tile->price = text(w, purchase, "Price", "", {22, 0}, {140, 60}, 38);
  tile->buttonPurchase = purchase;

  engine::GameObject* watch = child(w, o, "ButtonWatchADs", {0, -112}, {210, 66});
  watch->addComponent<engine::Image>()->sprite = "images/watch_pill.png";
  image(w, watch, "Play", "images/icon_play.png", {-66, 0}, {48, 48});
  text(w, watch, "Label", "Watch", {22, 0}, {140, 60}, 36);
  tile->buttonWatchADs = watch;

  engine::GameObject* use = child(w, o, "ButtonUse", {0, -112}, {210, 66});
  use->addComponent<engine::Image>()->sprite = "images/button.png";
  text(w, use, "Label", "Use", {0, 2}, {200, 60}, 38);
  tile->buttonUse = use;

  engine::Text* inUse = text(w, o, "InUse", "In use", {0, -112}, {260, 60}, 36);
  inUse->color = {0.62f, 1.0f, 0.72f, 1};
  tile->labelInUse = &inUse->gameObject();

  tile->note = text(w, o, "Note", "", {0, -112}, {270, 60}, 32);
  tile->note->color = {1.0f, 0.68f, 0.45f, 1};

  o->addComponent<PlaySFXWhenClick>();
  // The whole tile is the button; the pills inside are only pictures and need no handlers, because
  // buttonOnclick picks the action from the state. The captured tile is a component of this same
  // object.
  o->addComponent<engine::Button>()->onClick.push_back([tile] { tile->buttonOnclick(); });
  for (engine::GameObject* g : {tile->borderEquiped, tile->iconEquiped, tile->borderLock, purchase, watch, use,
                                tile->labelInUse, &tile->note->gameObject()})
    g->setActive(false);
  return o;
}

// The tabs and buttons need the ShopUI and MainUI pointers in their handlers, so each component is
// created before the handlers that capture it. The settings parts may lack a shop button or a
// settings component, and both cases are checked.
ShopPanelParts buildShopPanel(engine::World& w, engine::GameObject* canvas, const SettingsPanelParts& settings) {
  ShopPanelParts parts;
  const panels::Modal m = panels::modal(w, canvas, "Shop", kDialogSize, static_cast<float>(MainUI::kCloseSeconds));
  m.dialog->getComponent<engine::Image>()->sprite = "images/shop_panel.png";
  engine::GameObject* d = m.dialog;

  text(w, d, "Title", "Shop", {0, kTitleY}, {600, 110}, 80);

  // Gold: the counter with its coin, and the rewarded-ad button beside it.
  engine::GameObject* gold = child(w, d, "Gold", {kGoldX, kGoldY}, kGoldSize);
  gold->addComponent<engine::Image>()->sprite = "images/price_tag.png";
  image(w, gold, "Coin", "images/coin.png", {-135, 0}, {86, 86});
  engine::Text* goldText = text(w, gold, "GoldText", "", {35, 0}, {260, 100}, 60);
  goldText->color = {1.0f, 0.90f, 0.55f, 1};

  engine::GameObject* ad = child(w, d, "GoldAdButton", {kGoldAdX, kGoldY}, kGoldAdSize);
  ad->addComponent<engine::Image>()->sprite = "images/watch_pill.png";
  image(w, ad, "Play", "images/icon_play.png", {-170, 0}, {78, 78});
  text(w, ad, "Label", "Watch for 500", {30, 0}, {340, 100}, 42);
  ad->addComponent<PlaySFXWhenClick>();
  parts.goldAdButton = ad->addComponent<engine::Button>();

  // The pages, one per item type, each a grid of tiles.
  auto* shop = m.panel->addComponent<ShopUI>();
  // Passed as a function rather than called: no tile is made while the panel is being built.
  shop->shopItemUIPf = buildShopTile;
  shop->currentGold = goldText;
  for (const char* pageName : kPages) {
    engine::GameObject* page = child(w, d, pageName, {0, kPagesY}, kPageSize);
    auto* grid = page->addComponent<engine::GridLayoutGroup>();
    grid->setCellSize(kTileSize);
    grid->setSpacing(kTileSpacing);
    grid->setStartCorner(engine::GridCorner::UpperLeft);
    grid->setStartAxis(engine::GridAxis::Horizontal);
    grid->setChildAlignment(engine::ChildAlignment::UpperCenter);
    grid->setConstraint(engine::GridConstraint::FixedColumnCount);
    grid->setConstraintCount(kTileColumns);
    // One object is both the panel to switch and the parent for its tiles, so the two lists stay
    // in step by index.
    shop->categoryPanels.push_back(page);
    shop->spawnParents.push_back(page);
  }

  // The tabs: icon and word on a lit band; the open one is bright.
  for (std::size_t i = 0; i < kTabs.size(); ++i) {
    // Indices 0, 1 and 2 give x = -316, 0 and 316, which centres the middle tab.
    const float x = (static_cast<float>(i) - 1) * kTabSpacing;
    engine::GameObject* tab = child(w, d, kTabs[i].name, {x, kTabsY}, kTabSize);
    auto* band = tab->addComponent<engine::Image>();
    band->sprite = "images/tab.png";
    image(w, tab, "Icon", kTabs[i].icon, {-92, 0}, {70, 70});
    shop->tabs.push_back(band);
    shop->tabLabels.push_back(text(w, tab, "Label", kTabs[i].label, {30, 0}, {190, 100}, 44));
    tab->addComponent<PlaySFXWhenClick>();
    // Captured by value, so each handler keeps its own page number after the loop has moved on.
    const auto index = static_cast<int32_t>(i);
    tab->addComponent<engine::Button>()->onClick.push_back([shop, index] { shop->openCategoryPanel(index); });
  }

  parts.closeButton = panels::button(w, d, "ShopCloseButton", "Close", {460, 120}, kCloseY);

  auto* panel = m.holder->addComponent<MainUI>();
  panel->panel = m.panel;
  panel->useAnimation = true;
  parts.shop = shop;
  parts.panel = panel;

  parts.goldAdButton->onClick.push_back([shop] { shop->ButtonWatchAds(); });
  // Closing is the change-skin control, but only after a visit that changed the tube skin or the
  // background: a look round the shop (or a new pour effect) is no occasion for an interstitial.
  parts.closeButton->onClick.push_back([panel, shop] {
    // Read before closePanel, so the answer belongs to the visit that is still open.
    const bool changed = shop->skinChangedThisVisit();
    panel->closePanel();
    // Equipping changes only the record in memory, so this is where the choice reaches the disk,
    // whether or not the skin changed.
    saveToDisk();
    if (GameController* gc = GameController::instance.get(); gc && changed) gc->changeSkinButtonOnClick();
  });
  if (settings.shopButton) {
    SettingsUI* s = settings.settings;
    // The pointer is copied out because settings is a reference parameter that may be gone by the
    // time the button is pressed.
    settings.shopButton->onClick.push_back([s, panel] {
      if (s) s->closePanel();
      panel->openPanel();
    });
  }

  // The level screen's own shop button: in the top bar, left of Settings, in the bar's glass.
  engine::GameObject* open = w.createObject("LevelShopButton", canvas);
  auto* openRect = open->addComponent<engine::RectTransform>();
  // Anchors and pivot are all the top-right corner, so the position places the button's own corner
  // 246 left of the canvas edge and 60 below its top.
  openRect->setAnchors({1, 1}, {1, 1});
  openRect->setPivot({1, 1});
  openRect->setSizeDelta(kLevelShopButtonSize);
  openRect->setAnchoredPosition(kLevelShopButtonAt);
  panels::glassButton(open);
  image(w, open, "Icon", "images/icon_shop.png", {0, 1}, {80, 80});
  open->addComponent<PlaySFXWhenClick>();
  parts.levelShopButton = open->addComponent<engine::Button>();
  parts.levelShopButton->onClick.push_back([s = settings.settings, panel] {
    if (s) s->LogEventOpenShop();
    panel->openPanel();
  });
  return parts;
}

void addShopLinks(HouseLinks& links, const ShopPanelParts& parts, const SettingsPanelParts& settings) {
  // A lambda that returns a lambda: the outer one takes the page type, the inner one is the action
  // stored in the links. Pointers are copied from parts and settings, since the links outlive this
  // call.
  auto page = [shop = parts.shop, panel = parts.panel, s = settings.settings](ItemType type) {
    return [shop, panel, s, type] {
      if (s) {
        // Settings is closed only when its panel is really open, as a link can also be followed
        // from elsewhere.
        if (s->panel && s->panel->activeSelf()) s->closePanel();
        s->LogEventOpenShop();
      }
      panels::bringToFront(panel->gameObject());  // over a result card, which stays underneath
      panel->openPanel();
      // Chosen after openPanel, so the page named by the link has the last word over anything
      // opening the panel selects.
      shop->openCategoryPanel(static_cast<int32_t>(type));
    };
  };
  links.add("shop/tubes", page(ItemType::Tube));
  links.add("shop/themes", page(ItemType::Background));
}

}  // namespace game
