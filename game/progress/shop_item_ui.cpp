/*
 * Works out what one shop tile offers from the player record and the item's price, shows the
 * matching parts and carries out a press. InitItem must supply the item first. RefreshUI then
 * derives the state through CheckState, and buttonOnclick acts on that stored state. Purchases and
 * earned rewards meet in UnlockItem, which records the id through own(), while equipping goes
 * through EquipItem. The countdown noteLeft_ decides whether the price or the shortage note is
 * visible.
 */
#include "game/progress/shop_item_ui.h"

#include <algorithm>
#include <cstdint>

#include "game/modes/game_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/shop_save.h"
#include "game/progress/shop_ads.h"
#include "game/shell/sound_local_assets.h"
#include "engine/core/world.h"
#include "services/analytics.h"

namespace game {

const char* itemStateName(ItemState s) {
  switch (s) {
    case ItemState::Locked: return "Locked";
    case ItemState::AvailableToPurchase: return "AvailableToPurchase";
    case ItemState::AvailableToWatchADs: return "AvailableToWatchADs";
    case ItemState::Own: return "Own";
    case ItemState::Equiped: return "Equiped";
  }
  return "Locked";
}

const char* itemTypeText(ItemType t) {
  switch (t) {
    case ItemType::Tube: return "Tube";
    case ItemType::Background: return "Background";
    case ItemType::PourEffect: return "PourEffect";
  }
  return "Tube";
}

namespace {
UserData* record() {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->userData.get() : nullptr;
}
// Adds the id to the record's owned items and saves at once (nothing when it is there already).
void own(int32_t id) {
  UserData* user = record();
  if (!user) return;
  auto& owned = user->ownedItems;
  // A repeated unlock of the same id neither adds a duplicate nor saves again.
  if (std::find(owned.begin(), owned.end(), id) != owned.end()) return;
  owned.push_back(id);
  saveToDisk();
}
void show(engine::GameObject* o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void ShopItemUI::InitItem(const ItemData* data, std::function<void()> onClick) {
  itemData = data;
  onClickItem = std::move(onClick);
  gc = GameController::instance.get();
  RefreshUI();
}

void ShopItemUI::CheckState() {
  const UserData* user = record();
  // Without an item or a record the previous state stands, including one just set by UnlockItem.
  if (!itemData || !user) return;
  const auto& owned = user->ownedItems;
  // A price of 0 counts as owned even though the id is not in the list.
  if (std::find(owned.begin(), owned.end(), itemData->id) != owned.end() || itemData->price == 0) {
    itemState = ItemState::Own;
    if (itemData->id == user->currentEquipTubeID || itemData->id == user->currentEquipBGID ||
        itemData->id == user->currentEquipPourID)
      itemState = ItemState::Equiped;
  } else if (itemData->price < 0) {
    itemState = ItemState::AvailableToWatchADs;
  } else {
    itemState = ItemState::AvailableToPurchase;
  }
}

void ShopItemUI::RefreshUI() {
  CheckState();
  if (!itemData) return;
  itemType = itemData->itemType;
  if (icon) icon->sprite = itemData->icon.empty() ? itemData->sprite : itemData->icon;
  if (nameLabel) nameLabel->text = itemData->name;
  for (engine::GameObject* o : {borderLock, borderEquiped, iconEquiped, buttonPurchase, buttonWatchADs, buttonUse, labelInUse})
    show(o, false);
  // Once the item is no longer for sale, a running note is dropped so it cannot cover the new
  // state's button.
  if (itemState != ItemState::AvailableToPurchase) noteLeft_ = 0;
  if (note) show(&note->gameObject(), noteLeft_ > 0);
  switch (itemState) {
    case ItemState::Equiped:
      show(iconEquiped, true);
      show(borderEquiped, true);
      show(labelInUse, true);
      break;
    case ItemState::AvailableToWatchADs: show(buttonWatchADs, true); break;
    case ItemState::AvailableToPurchase:
      // The price tag and the note take turns: the tag stays hidden while noteLeft_ is above zero.
      show(buttonPurchase, noteLeft_ <= 0);
      if (price) price->text = std::to_string(itemData->price);
      break;
    case ItemState::Own: show(buttonUse, true); break;
    case ItemState::Locked: break;
  }
}

int32_t ShopItemUI::goldNeeded() const {
  const UserData* user = record();
  if (!itemData || !user || itemState != ItemState::AvailableToPurchase) return 0;
  // A purchase needs more gold than the price.
  const int64_t need = int64_t{itemData->price} + 1 - user->goldAmount();
  return need > 0 ? static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX)) : 0;
}

const std::string& ShopItemUI::noteText() const {
  static const std::string none;
  return note && noteLeft_ > 0 ? note->text : none;
}

void ShopItemUI::update() {
  if (noteLeft_ <= 0) return;
  // Unscaled time lets the note run out at its normal pace even when game time is slowed or
  // stopped.
  noteLeft_ -= world().time().unscaledDeltaTime;
  if (noteLeft_ <= 0) RefreshUI();
}

void ShopItemUI::buttonOnclick() {
  UserData* user = record();
  if (!itemData || !user) return;
  switch (itemState) {
    case ItemState::Own: EquipItem(); break;
    case ItemState::AvailableToWatchADs: {
      // The ad can outlast the tile, so the callback holds a Ref to test and its own copy of the
      // id instead of using this or itemData.
      engine::Ref<ShopItemUI> self(this);
      const int32_t id = itemData->id;
      shop_ads::showRewarded([self, id](bool earned) {
        if (!earned) return;
        if (ShopItemUI* tile = self.get()) {
          tile->UnlockItem();
        } else {
          own(id);  // the tile went with its scene while the ad played: the unlock still counts
        }
      });
      break;
    }
    case ItemState::AvailableToPurchase:
      if (user->goldAmount() > itemData->price) {
        noteLeft_ = 0;
        // Gold is taken before UnlockItem, because own() saves inside it and that save must come
        // after both changes.
        user->setGoldAmount(user->goldAmount() - itemData->price);
        UnlockItem();
      } else if (note) {
        note->text = "Need " + std::to_string(goldNeeded()) + " more";
        // Set before RefreshUI, which reads it to swap the price tag for the note.
        noteLeft_ = kNoteSeconds;
        PlayLocalSound("no");
        RefreshUI();
      }
      break;
    case ItemState::Equiped:
    case ItemState::Locked: break;
  }
}

void ShopItemUI::UnlockItem() {
  if (!itemData) return;
  own(itemData->id);
  itemState = ItemState::Own;
  RefreshUI();
}

void ShopItemUI::EquipItem() {
  UserData* user = record();
  if (!itemData || !user) return;
  // Each item type has its own equipped id, so a new background leaves the tube and pour effect in
  // place. No save is made here; the shop's close button calls saveToDisk.
  switch (itemData->itemType) {
    case ItemType::Background:
      user->currentEquipBGID = itemData->id;
      services::AnalyticsService::current().logEvent("Shop_ChangeTheme");
      break;
    case ItemType::Tube:
      user->currentEquipTubeID = itemData->id;
      services::AnalyticsService::current().logEvent("Shop_ChangeTube");
      break;
    case ItemType::PourEffect: user->currentEquipPourID = itemData->id; break;
  }
  itemState = ItemState::Equiped;
  // The new id must already be in the record when the skin is reloaded.
  if (gc) gc->reloadSkin();
  RefreshUI();
  // Runs last, when the record and this tile already hold the new choice.
  if (onClickItem) onClickItem();
}

}  // namespace game
