/*
 * Keeps the shop's gold label, item tiles and category tabs in step with the user record and the
 * catalogue. Enabling attaches a listener to the record so that gold changes reach the label, and
 * disabling detaches it; start builds the tiles and opens the remembered tab. The ad button pays
 * out through grantAdGold, which works on the record alone and so needs no living shop.
 */
#include "game/progress/shop_ui.h"

#include <string>

#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "game/board/database_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/shop_save.h"
#include "game/progress/shop_ads.h"

namespace game {

namespace {
UserData* record() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->userData.get() : nullptr;
}
// The open tab's look and the others'.
constexpr engine::Color kTabOpen{1, 1, 1, 1};
constexpr engine::Color kTabClosed{0.62f, 0.66f, 0.86f, 0.75f};
}  // namespace

void ShopUI::onEnable() {
  if (UserData* user = record()) {
    // A handle of 0 means no listener is held. Removing an old one first keeps a repeated enable
    // from registering the label twice.
    if (goldListener_) user->removeGoldListener(goldListener_);
    goldListener_ = user->addGoldListener([this] { UpdateGoldAmount(); });
  }
  // Gold may have changed while no listener was attached, so the label is brought up to date by
  // hand.
  UpdateGoldAmount();
}

void ShopUI::onDisable() {
  if (UserData* user = record(); user && goldListener_) user->removeGoldListener(goldListener_);
  // Cleared even when the record is gone, so that a later enable does not try to remove a stale
  // handle.
  goldListener_ = 0;
}

void ShopUI::start() {
  UpdateGoldAmount();
  SpawnItems();
  openCategoryPanel(openCategory_);
}

void ShopUI::UpdateGoldAmount() {
  const UserData* user = record();
  if (currentGold && user) currentGold->text = std::to_string(user->goldAmount());
}

void ShopUI::SpawnItems() {
  listTubeItem.clear();
  listBGItem.clear();
  tiles_.clear();
  const DatabaseController* db = DatabaseController::instance.get();
  if (!db || !db->itemData || !shopItemUIPf) return;
  for (const ItemData* item : db->itemData->itemDatas) {
    const auto type = static_cast<std::size_t>(item->itemType);
    // The type's value is the index into spawnParents. With three parents, type 2 takes the last
    // one and type 3 gets a null parent instead of a read past the end.
    engine::GameObject* parent = type < spawnParents.size() ? spawnParents[type] : nullptr;
    engine::GameObject* obj = world().instantiate(shopItemUIPf, parent);
    auto* tile = obj->getComponent<ShopItemUI>();
    if (!tile) continue;
    obj->setName("ShopItem" + std::to_string(item->id));
    tile->InitItem(item, [this] { RefreshAllItem(); });
    tiles_.push_back(tile);
    if (item->itemType == ItemType::Background) listBGItem.push_back(tile);
    else if (item->itemType == ItemType::Tube) listTubeItem.push_back(tile);
    // Every tab's pictures are asked for now, not when their tab first shows: in a run that draws,
    // they then decode on background threads while the open tab is looked at.
    engine::Assets::shared().sprite(item->icon.empty() ? item->sprite : item->icon);
  }
}

void ShopUI::RefreshAllItem() {
  for (ShopItemUI* t : listTubeItem) t->RefreshUI();
  for (ShopItemUI* t : listBGItem) t->RefreshUI();
}

void ShopUI::openCategoryPanel(int32_t index) {
  for (engine::GameObject* p : categoryPanels)
    if (p) p->setActive(false);
  if (index < 0 || static_cast<std::size_t>(index) >= categoryPanels.size()) return;
  if (engine::GameObject* p = categoryPanels[static_cast<std::size_t>(index)]) p->setActive(true);
  openCategory_ = index;
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->color = static_cast<int32_t>(i) == index ? kTabOpen : kTabClosed;
  for (std::size_t i = 0; i < tabLabels.size(); ++i)
    if (tabLabels[i]) tabLabels[i]->color = static_cast<int32_t>(i) == index ? kTabOpen : kTabClosed;
}

void ShopUI::ButtonWatchAds() {
  // The callback can run after this component is destroyed, so it captures a Ref that it can test
  // instead of a raw this.
  engine::Ref<ShopUI> self(this);
  shop_ads::showRewarded([self](bool earned) {
    if (!earned) return;
    if (ShopUI* shop = self.get()) {
      shop->OnWatchADsSuccess();
    } else {
      grantAdGold();  // the shop went with its scene while the ad played: the reward still counts
    }
  });
}

void ShopUI::OnWatchADsSuccess() {
  grantAdGold();
  UpdateGoldAmount();
}

void ShopUI::grantAdGold() {
  UserData* user = record();
  if (!user) return;
  // The record changes before the save, so the reward is part of what is saved: 1200 gold becomes
  // 1700.
  user->setGoldAmount(user->goldAmount() + kGoldPerAd);
  saveToDisk();
}

}  // namespace game
