/*
 * Drives the shop while it is shown: a gold label that counts towards the record's amount, tiles
 * refreshed as a group, and one visible category page. Gold changes arrive through a listener held
 * between onEnable and onDisable; UpdateGoldAmount sets a target and a rate, and update then moves
 * the label frame by frame. shownGold_, targetGold_ and countRate_ therefore change together, and
 * a rate of 0 means the label is at rest. Ad rewards take the same path: the grant changes the
 * record and the label follows it.
 */
#include "game/progress/shop_ui.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "game/board/database_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/shop_save.h"
#include "game/progress/shop_ads.h"
#include "game/shell/sound_local_assets.h"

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
    // An id of 0 means nothing is registered. Dropping an earlier registration first keeps a
    // repeated onEnable from leaving two callbacks for one gold change.
    if (goldListener_) user->removeGoldListener(goldListener_);
    goldListener_ = user->addGoldListener([this] { UpdateGoldAmount(); });
    visitTubeID_ = user->currentEquipTubeID;
    visitBGID_ = user->currentEquipBGID;
    showGold(user->goldAmount());
  }
  RefreshAllItem();  // the gold may have changed while hidden, and with it what a tile can say
}

// Compares the equipped ids, not the actions taken: going from tube skin 3 to 5 and back to 3 in
// one visit counts as unchanged. Without a record the answer is false.
bool ShopUI::skinChangedThisVisit() const {
  const UserData* user = record();
  return user && (user->currentEquipTubeID != visitTubeID_ || user->currentEquipBGID != visitBGID_);
}

void ShopUI::showGold(int32_t amount) {
  shownGold_ = amount;
  targetGold_ = amount;
  countRate_ = 0;
  if (currentGold) currentGold->text = std::to_string(amount);
}

void ShopUI::update() {
  if (countRate_ <= 0) return;
  // Unscaled time keeps the count running while game time is slowed or stopped. From 100 to 600
  // the rate is 500 / 0.5 = 1000 a second, so a 0.02 s frame moves the label by 20.
  const double step = countRate_ * world().time().unscaledDeltaTime;
  const double left = targetGold_ - shownGold_;
  const int32_t before = static_cast<int32_t>(shownGold_);
  // The last step lands exactly on the target, so the label cannot overshoot and swing back.
  if (std::abs(left) <= step) {
    shownGold_ = targetGold_;
    countRate_ = 0;
  } else {
    shownGold_ += left > 0 ? step : -step;
  }
  if (currentGold && static_cast<int32_t>(shownGold_) != before) currentGold->text = std::to_string(static_cast<int32_t>(shownGold_));
}

void ShopUI::onDisable() {
  if (UserData* user = record(); user && goldListener_) user->removeGoldListener(goldListener_);
  goldListener_ = 0;
}

void ShopUI::start() {
  if (const UserData* user = record()) showGold(user->goldAmount());
  SpawnItems();
  // openCategory_ is 0 unless a page was already chosen before this first start, and that choice
  // is kept.
  openCategoryPanel(openCategory_);
}

void ShopUI::UpdateGoldAmount() {
  const UserData* user = record();
  if (!user) return;
  const int32_t gold = user->goldAmount();
  // Compared with the target rather than the shown amount, so a second call for the same change
  // neither repeats the chime nor restarts the count.
  if (gold == targetGold_) return;
  if (!isActiveAndEnabled()) {
    showGold(gold);
    return;
  }
  PlayLocalSound(gold > targetGold_ ? "gold_up" : "gold_down");
  targetGold_ = gold;
  // A change during a count starts from the amount on show and again takes kCountSeconds: at 750
  // with a new target of 1000, the rate becomes 250 / 0.5 = 500 a second.
  countRate_ = std::abs(targetGold_ - shownGold_) / kCountSeconds;
  // What the tiles can say follows the gold (a tile that could not be bought may be now).
  RefreshAllItem();
}

void ShopUI::SpawnItems() {
  listTubeItem.clear();
  listBGItem.clear();
  listPourItem.clear();
  tiles_.clear();
  const DatabaseController* db = DatabaseController::instance.get();
  if (!db || !db->itemData || !shopItemUIPf) return;
  for (const ItemData* item : db->itemData->itemDatas) {
    const auto type = static_cast<std::size_t>(item->itemType);
    engine::GameObject* parent = type < spawnParents.size() ? spawnParents[type] : nullptr;
    engine::GameObject* obj = world().instantiate(shopItemUIPf, parent);
    auto* tile = obj->getComponent<ShopItemUI>();
    if (!tile) continue;
    obj->setName("ShopItem" + std::to_string(item->id));
    // A tile's callback refreshes all tiles, since a change made through one can alter what the
    // others should say.
    tile->InitItem(item, [this] { RefreshAllItem(); });
    tiles_.push_back(tile);
    if (item->itemType == ItemType::Background) listBGItem.push_back(tile);
    else if (item->itemType == ItemType::Tube) listTubeItem.push_back(tile);
    else listPourItem.push_back(tile);
    // Every tab's pictures are asked for now, not when their tab first shows: in a run that draws,
    // they then decode on background threads while the open tab is looked at.
    engine::Assets::shared().sprite(item->icon.empty() ? item->sprite : item->icon);
  }
}

void ShopUI::RefreshAllItem() {
  for (ShopItemUI* t : listTubeItem) t->RefreshUI();
  for (ShopItemUI* t : listBGItem) t->RefreshUI();
  for (ShopItemUI* t : listPourItem) t->RefreshUI();
}

void ShopUI::openCategoryPanel(int32_t index) {
  for (engine::GameObject* p : categoryPanels)
    if (p) p->setActive(false);
  // An index without a page leaves every page hidden, while openCategory_ and the tab colours stay
  // as they were.
  if (index < 0 || static_cast<std::size_t>(index) >= categoryPanels.size()) return;
  if (engine::GameObject* p = categoryPanels[static_cast<std::size_t>(index)]) p->setActive(true);
  openCategory_ = index;
  for (std::size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i]) tabs[i]->color = static_cast<int32_t>(i) == index ? kTabOpen : kTabClosed;
  for (std::size_t i = 0; i < tabLabels.size(); ++i)
    if (tabLabels[i]) tabLabels[i]->color = static_cast<int32_t>(i) == index ? kTabOpen : kTabClosed;
}

void ShopUI::ButtonWatchAds() {
  // The ad can outlast the shop, so the callback holds a Ref and checks it instead of capturing
  // this.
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
  // Does nothing if the gold listener has already taken the new amount; a hidden shop has no
  // listener and gets its label set here.
  UpdateGoldAmount();
}

void ShopUI::grantAdGold() {
  UserData* user = record();
  if (!user) return;
  user->setGoldAmount(user->goldAmount() + kGoldPerAd);
  saveToDisk();
}

}  // namespace game
