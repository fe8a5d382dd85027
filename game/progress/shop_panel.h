#pragma once
// The level scene's shop, built in code under the scene's canvas and opened from the settings panel:
//
//   Shop                 always active, full canvas: the MainUI and its open / close animation
//     ShopPanel          hidden at start: a dimmed backdrop carrying the ShopUI
//       Dialog           title; the gold counter (coin and "GoldText") beside "GoldAdButton";
//                        tabs "TabTubes", "TabThemes", "TabPours"; one page of tiles per item type;
//                        "ShopCloseButton"
//
// A tile ("ShopItem<id>") shows the item's name and icon, its price on a tag with a coin, a "Watch"
// badge, "Use", or "In use" with the equipped border and tick. The shop opens from the settings
// panel's Shop button (closing the settings) and from the level screen's own "LevelShopButton", a glass
// button with a shopping cart in the top bar beside Settings; both log "Shop_View". Closing the shop
// saves the record and, after a visit that changed the tube skin or the background, runs the game
// controller's changeSkinButtonOnClick. Call it while the scene is being built.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/ui/widgets.h"
#include "game/progress/shop_ui.h"
#include "game/shell/house_links.h"
#include "game/shell/main_ui.h"
#include "game/shell/settings_panel.h"

namespace game {

struct ShopPanelParts {
  ShopUI* shop = nullptr;
  MainUI* panel = nullptr;
  engine::Button* goldAdButton = nullptr;
  engine::Button* closeButton = nullptr;
  engine::Button* levelShopButton = nullptr;  // "LevelShopButton": the level screen's own way in
};

ShopPanelParts buildShopPanel(engine::World& world, engine::GameObject* canvas, const SettingsPanelParts& settings);

// The house ads' links to the shop: "shop/tubes" and "shop/themes" open it (closing the settings) on
// the page of tube skins or of backgrounds, as the settings' Shop button would, "Shop_View" included.
void addShopLinks(HouseLinks& links, const ShopPanelParts& shop, const SettingsPanelParts& settings);

// One tile, as the shop creates it for each item.
engine::GameObject* buildShopTile(engine::World& world, engine::GameObject* parent);

}  // namespace game
