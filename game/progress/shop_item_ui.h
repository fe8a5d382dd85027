#pragma once
// One tile of the shop: an item's icon and, by its state, its price, its "watch" badge or its equipped
// border and tick. Its button buys, unlocks by a rewarded ad, or equips.
//
// States: a price of 0 or an id in the record's ownedItems is Own, and Equiped when the id is either
// equipped id (so tube-skin and background ids never overlap); otherwise a price below 0 is
// AvailableToWatchADs and above 0 AvailableToPurchase. Locked is never reached.
#include <cstdint>
#include <functional>

#include "engine/core/object.h"
#include "engine/ui/widgets.h"
#include "game/board/catalogues.h"

namespace game {

class GameController;

enum class ItemState : int32_t { Locked = 0, AvailableToPurchase = 1, AvailableToWatchADs = 2, Own = 3, Equiped = 4 };
const char* itemStateName(ItemState s);
const char* itemTypeText(ItemType t);

class ShopItemUI : public engine::Component {
 public:
  const ItemData* itemData = nullptr;
  ItemType itemType = ItemType::Tube;
  ItemState itemState = ItemState::Locked;
  std::function<void()> onClickItem;  // run after an equip
  engine::Image* icon = nullptr;
  engine::Text* nameLabel = nullptr;  // the item's name (optional)
  engine::Text* price = nullptr;
  engine::GameObject* borderEquiped = nullptr;
  engine::GameObject* iconEquiped = nullptr;
  engine::GameObject* borderLock = nullptr;
  engine::GameObject* buttonPurchase = nullptr;
  engine::GameObject* buttonWatchADs = nullptr;

  void InitItem(const ItemData* data, std::function<void()> onClick);
  void CheckState();
  void RefreshUI();
  // By state: Own equips; AvailableToWatchADs unlocks after an earned reward; AvailableToPurchase buys
  // when the gold is greater than the price (never with exactly the price); the rest do nothing.
  void buttonOnclick();
  // Owns the item (saved at once) without equipping it.
  void UnlockItem();
  // Equips a tube skin or a background (logging "Shop_ChangeTube" / "Shop_ChangeTheme") and re-skins
  // the board; a pour effect changes nothing.
  void EquipItem();

 private:
  GameController* gc = nullptr;
};

}  // namespace game
