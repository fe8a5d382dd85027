#pragma once
// One tile of the shop: an item's icon and, by its state, its price, its "watch" badge or its equipped
// border and tick. Its button buys, unlocks by a rewarded ad, or equips.
//
// States: a price of 0 or an id in the record's ownedItems is Own, and Equiped when the id is one of
// the equipped ids (tube skin, background, pour effect: so no two items share an id); otherwise a price
// below 0 is AvailableToWatchADs and above 0 AvailableToPurchase. Locked is never reached.
//
// Each state says what a press does: a price to buy, "Watch" to unlock, "Use" to equip, "In use" with
// the equipped border and tick. A press without enough gold says how much more is needed ("Need 120
// more") in place of the price for a moment.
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
  engine::GameObject* buttonUse = nullptr;   // "Use": owned, not in use (optional)
  engine::GameObject* labelInUse = nullptr;  // "In use": equipped (optional)
  engine::Text* note = nullptr;              // "Need N more" after a press without enough gold (optional)
  static constexpr float kNoteSeconds = 2;

  void InitItem(const ItemData* data, std::function<void()> onClick);
  void CheckState();
  void RefreshUI();
  // By state: Own equips; AvailableToWatchADs unlocks after an earned reward; AvailableToPurchase buys
  // when the gold is greater than the price (never with exactly the price), and otherwise shows how
  // much more is needed, with the refusal sound; the rest do nothing.
  void buttonOnclick();
  // The gold still missing to buy the item (0 when it can be bought now or is not for gold).
  int32_t goldNeeded() const;
  // The note shown, or empty.
  const std::string& noteText() const;
  // Owns the item (saved at once) without equipping it.
  void UnlockItem();
  // Equips a tube skin, a background (logging "Shop_ChangeTube" / "Shop_ChangeTheme") or a pour
  // effect, and re-skins the board.
  void EquipItem();

  void update() override;

 private:
  GameController* gc = nullptr;
  float noteLeft_ = 0;
};

}  // namespace game
