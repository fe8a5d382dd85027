#pragma once
// The shop panel: the gold label and its rewarded-ad button, three category pages (tube skins,
// backgrounds, pour effects) with their tabs, and a tile for every catalogue item.
//
// The component sits on the object that is shown and hidden. While it is shown the gold label follows
// every gold change (UpdateGoldAmount is the record's gold listener), counting up or down to the new
// amount in kCountSeconds with a chime ("gold_up", "gold_down"); when it becomes shown it reads the
// amount at once. When it first becomes active it builds the tiles, in catalogue order, into the page
// of each item's type.
//
// A visit runs from showing to hiding: skinChangedThisVisit tells whether the tube skin or the
// background equipped now differs from the one equipped when the visit began.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/progress/shop_item_ui.h"

namespace game {

class ShopUI : public engine::Component {
 public:
  static constexpr int32_t kGoldPerAd = 500;
  static constexpr float kCountSeconds = 0.5f;

  // Builds one tile (its root carries a ShopItemUI) under the given parent.
  std::function<engine::GameObject*(engine::World&, engine::GameObject*)> shopItemUIPf;  // configured
  std::vector<engine::GameObject*> categoryPanels;  // configured, by tab
  std::vector<engine::GameObject*> spawnParents;    // configured, by ItemType value
  std::vector<ShopItemUI*> listTubeItem;
  std::vector<ShopItemUI*> listBGItem;
  std::vector<ShopItemUI*> listPourItem;
  engine::Text* currentGold = nullptr;              // configured
  // The tab images, by tab: the open one is drawn lit (optional).
  std::vector<engine::Image*> tabs;
  std::vector<engine::Text*> tabLabels;

  void UpdateGoldAmount();
  void SpawnItems();
  void RefreshAllItem();
  void openCategoryPanel(int32_t index);
  void ButtonWatchAds();
  void OnWatchADsSuccess();
  // 500 gold to the record, saved at once.
  static void grantAdGold();

  bool skinChangedThisVisit() const;
  // The amount the gold label shows (while it counts, between the old and the new amount).
  int32_t goldShown() const { return static_cast<int32_t>(shownGold_); }

  int32_t openCategory() const { return openCategory_; }
  // Every tile, pour effects included, in catalogue order.
  const std::vector<ShopItemUI*>& tiles() const { return tiles_; }

  void onEnable() override;
  void start() override;
  void onDisable() override;
  void update() override;

 private:
  void showGold(int32_t amount);

  int goldListener_ = 0;
  double shownGold_ = 0;
  int32_t targetGold_ = 0;
  double countRate_ = 0;  // gold a second while counting
  int32_t visitTubeID_ = 0, visitBGID_ = 0;
  int32_t openCategory_ = 0;
  std::vector<ShopItemUI*> tiles_;
};

}  // namespace game
