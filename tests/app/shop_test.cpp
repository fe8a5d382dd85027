// The shop in a running level: tile states, buying with gold, gold from ads, unlocking, equipping
// skins and backgrounds onto the board at once, and the background's pixel copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/assets.h"
#include "engine/render/line_renderer.h"
#include "game/board/database_controller.h"
#include "game/board/pour_particle.h"
#include "game/board/templates.h"
#include "game/progress/shop_ui.h"
#include "harness.h"
#include "services/analytics.h"

using testing_support::Game;

namespace {

// A returning player in a level, with the shop opened from the settings panel.
class Shop : public ::testing::Test {
 protected:
  void SetUp() override {
    g.setPlayer(R"("bestLevel": 1, "isTutorial": false)");
    g.launch();
    open();
  }
  void open() {
    ASSERT_TRUE(g.click("SettingsButton"));
    g.frames(2);
    ASSERT_TRUE(g.click("ShopButton"));
    g.frames(30);
    ASSERT_NE(shop(), nullptr);
  }
  game::ShopUI* shop() {
    for (auto& o : g.world().objects())
      if (auto* s = o->getComponent<game::ShopUI>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
  }
  game::ShopItemUI& tile(int32_t id) {
    for (game::ShopItemUI* t : shop()->tiles())
      if (t->itemData->id == id) return *t;
    throw std::runtime_error("no tile " + std::to_string(id));
  }
  // The first catalogue item of the type that `pick` accepts.
  const game::ItemData& item(game::ItemType type, const std::function<bool(const game::ItemData&)>& pick) {
    for (const game::ItemData* i : game::DatabaseController::instance->itemData->itemDatas)
      if (i->itemType == type && pick(*i)) return *i;
    throw std::runtime_error("the catalogue has no such item");
  }
  game::UserData& user() { return g.player(); }
  nlohmann::json stored() { return nlohmann::json::parse(g.prefs().getString("PlayerData", "{}")); }
  int events(const std::string& name) {
    const auto& all = g.app().analytics().events();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const auto& e) { return e.name == name; }));
  }

  Game g;
};

TEST_F(Shop, OpensFromTheSettingsWithEveryItemOnItsPageAndTheGold) {
  EXPECT_EQ(events("Shop_View"), 1);
  EXPECT_EQ(shop()->currentGold->text, "500");
  const auto& items = game::DatabaseController::instance->itemData->itemDatas;
  ASSERT_EQ(shop()->tiles().size(), items.size());
  std::size_t tubes = 0, backgrounds = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const game::ShopItemUI* t = shop()->tiles()[i];
    EXPECT_EQ(t->itemData, items[i]) << "catalogue order";
    EXPECT_EQ(t->gameObject().parent(), shop()->spawnParents[static_cast<std::size_t>(items[i]->itemType)]);
    tubes += items[i]->itemType == game::ItemType::Tube;
    backgrounds += items[i]->itemType == game::ItemType::Background;
  }
  // Pour-effect tiles are in neither list.
  EXPECT_EQ(shop()->listTubeItem.size(), tubes);
  EXPECT_EQ(shop()->listBGItem.size(), backgrounds);
  // The first page shows; the tabs switch pages.
  EXPECT_TRUE(shop()->categoryPanels[0]->activeSelf());
  EXPECT_FALSE(shop()->categoryPanels[1]->activeSelf());
  ASSERT_TRUE(g.click("TabThemes"));
  EXPECT_FALSE(shop()->categoryPanels[0]->activeSelf());
  EXPECT_TRUE(shop()->categoryPanels[1]->activeSelf());
  EXPECT_EQ(shop()->openCategory(), 1);
}

struct PurchaseCase {
  int goldOverPrice;  // gold = price + this
  bool bought;
};

class Purchase : public Shop, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, NeedsMoreGoldThanThePrice) {
  const game::ItemData& priced = item(game::ItemType::Tube, [](const auto& i) { return i.price > 0; });
  const int gold = priced.price + GetParam().goldOverPrice;
  user().setGoldAmount(gold);
  game::ShopItemUI& t = tile(priced.id);
  EXPECT_EQ(t.itemState, game::ItemState::AvailableToPurchase);
  EXPECT_TRUE(t.buttonPurchase->activeSelf());
  EXPECT_EQ(t.price->text, std::to_string(priced.price));
  EXPECT_TRUE(g.click("ShopItem" + std::to_string(priced.id)));
  g.frames(1);
  const auto& owned = user().ownedItems;
  const bool isOwned = std::find(owned.begin(), owned.end(), priced.id) != owned.end();
  EXPECT_EQ(isOwned, GetParam().bought);
  if (GetParam().bought) {
    EXPECT_EQ(user().goldAmount(), gold - priced.price);
    EXPECT_EQ(t.itemState, game::ItemState::Own) << "bought, not equipped";
    EXPECT_FALSE(t.buttonPurchase->activeSelf());
    EXPECT_EQ(user().currentEquipTubeID, 1);
    // Saved at once, the gold with it; the label followed.
    EXPECT_EQ(stored()["ownedItems"], nlohmann::json::array({priced.id}));
    EXPECT_EQ(stored()["_goldAmount"], gold - priced.price);
    EXPECT_EQ(shop()->currentGold->text, std::to_string(gold - priced.price));
  } else {
    EXPECT_EQ(user().goldAmount(), gold);
    EXPECT_EQ(t.itemState, game::ItemState::AvailableToPurchase);
  }
}

INSTANTIATE_TEST_SUITE_P(Gold, Purchase,
                         ::testing::Values(PurchaseCase{-1, false}, PurchaseCase{0, false}, PurchaseCase{1, true}));

TEST_F(Shop, FreeItemsAreOwnedWithoutBeingListedAndTheEquippedOnesWin) {
  ASSERT_TRUE(user().ownedItems.empty());
  for (game::ShopItemUI* t : shop()->tiles()) {
    const game::ItemData& i = *t->itemData;
    if (i.id == 1 || i.id == 101) {
      EXPECT_EQ(t->itemState, game::ItemState::Equiped) << i.id;
      EXPECT_TRUE(t->borderEquiped->activeSelf() && t->iconEquiped->activeSelf()) << i.id;
    } else if (i.price == 0) {
      EXPECT_EQ(t->itemState, game::ItemState::Own) << i.id;
    } else if (i.price < 0) {
      EXPECT_EQ(t->itemState, game::ItemState::AvailableToWatchADs) << i.id;
      EXPECT_TRUE(t->buttonWatchADs->activeSelf()) << i.id;
    } else {
      EXPECT_EQ(t->itemState, game::ItemState::AvailableToPurchase) << i.id;
    }
    EXPECT_FALSE(t->borderLock->activeSelf()) << i.id;
  }
}

TEST_F(Shop, GoldFromAdsIsSavedAndTheLabelFollowsEachReward) {
  for (int gold : {1000, 1500, 2000}) {
    shop()->OnWatchADsSuccess();
    EXPECT_EQ(user().goldAmount(), gold);
    EXPECT_EQ(shop()->currentGold->text, std::to_string(gold));
    EXPECT_EQ(stored()["_goldAmount"], gold);
  }
  // While hidden the label is no listener; shown again it is.
  ASSERT_TRUE(g.click("ShopCloseButton"));
  g.frames(30);
  user().setGoldAmount(7);
  EXPECT_EQ(shop(), nullptr);
  open();
  user().setGoldAmount(8);
  EXPECT_EQ(shop()->currentGold->text, "8");
}

TEST_F(Shop, AnUnlockOwnsTheItemWithoutEquippingIt) {
  const game::ItemData& watched = item(game::ItemType::Tube, [](const auto& i) { return i.price < 0; });
  game::ShopItemUI& t = tile(watched.id);
  t.UnlockItem();
  EXPECT_EQ(t.itemState, game::ItemState::Own);
  EXPECT_FALSE(t.buttonWatchADs->activeSelf());
  EXPECT_EQ(user().currentEquipTubeID, 1);
  EXPECT_EQ(g.tube(0).skinID, 1);
  EXPECT_EQ(stored()["ownedItems"], nlohmann::json::array({watched.id}));
  t.UnlockItem();  // a second unlock lists it once
  EXPECT_EQ(user().ownedItems.size(), 1u);
}

TEST_F(Shop, EquippingATubeSkinReskinsEveryTubeAtOnce) {
  const game::ItemData& skin = item(game::ItemType::Tube, [](const auto& i) { return i.id != 1 && i.useWave; });
  user().ownedItems.push_back(skin.id);
  g.frames(1);
  shop()->RefreshAllItem();
  game::ShopItemUI& t = tile(skin.id);
  ASSERT_EQ(t.itemState, game::ItemState::Own);
  t.buttonOnclick();

  EXPECT_EQ(user().currentEquipTubeID, skin.id);
  EXPECT_EQ(events("Shop_ChangeTube"), 1);
  EXPECT_EQ(t.itemState, game::ItemState::Equiped);
  EXPECT_EQ(tile(1).itemState, game::ItemState::Own) << "the previous skin returns to owned";
  EXPECT_FALSE(tile(1).borderEquiped->activeSelf());
  auto& assets = engine::Assets::shared();
  const engine::Sprite outline = assets.sprite(skin.sprite);
  // What the skin's pour template builds, to compare the tubes' streams with.
  engine::GameObject* expected = g.world().instantiate(game::findTemplate(skin.pourParticle), nullptr);
  const auto* want = expected->getComponent<game::PourParticle>();
  for (game::TubeController* tube : g.gc().tubes) {
    EXPECT_EQ(tube->skinID, skin.id);
    EXPECT_EQ(tube->borderSR->sprite.texture, outline.texture);
    EXPECT_EQ(tube->borderSR->sprite.rect, outline.rect);
    EXPECT_EQ(tube->fillMask->sprite.texture, outline.texture) << "the mask keeps the outline's shape";
    EXPECT_EQ(tube->fillSR->material->shader(), assets.shader(skin.shader));
    EXPECT_TRUE(tube->useWave);
    auto* wave = tube->waveFx->child(0)->getComponent<engine::SpriteRenderer>();
    EXPECT_EQ(wave->material->shader(), assets.shader(skin.waveShader));
    ASSERT_TRUE(tube->pourParticlePf);
    engine::GameObject* stream = g.world().instantiate(tube->pourParticlePf, nullptr);
    const auto* got = stream->getComponent<game::PourParticle>();
    EXPECT_EQ(got->mainParticles.size(), want->mainParticles.size());
    EXPECT_EQ(got->extraParticles.size(), want->extraParticles.size());
    EXPECT_EQ(stream->name(), expected->name());
    g.world().destroy(stream);
  }
  // The equip itself is not a save point: the record reaches the store when the shop closes.
  EXPECT_EQ(stored().value("currentEquipTubeID", 1), 1);
  ASSERT_TRUE(g.click("ShopCloseButton"));
  EXPECT_EQ(stored()["currentEquipTubeID"], skin.id);
  // A new level keeps the skin.
  g.gc().ReloadScene();
  g.frames(40);
  for (game::TubeController* tube : g.gc().tubes) EXPECT_EQ(tube->borderSprite, skin.sprite);
}

TEST_F(Shop, EquippingAPourEffectChangesNothing) {
  const game::ItemData& fx = item(game::ItemType::PourEffect, [](const auto& i) { return i.price == 0; });
  const std::string before = user().ToJSonString();
  const std::string outlineBefore = g.tube(0).borderSprite;
  const std::size_t eventsBefore = g.app().analytics().events().size();
  tile(fx.id).buttonOnclick();
  EXPECT_EQ(user().ToJSonString(), before);
  EXPECT_EQ(g.tube(0).borderSprite, outlineBefore);
  EXPECT_EQ(g.app().analytics().events().size(), eventsBefore);
  EXPECT_EQ(tile(fx.id).itemState, game::ItemState::Own);
}

TEST_F(Shop, EquippingABackgroundShowsACopyOfItsOwnPixels) {
  const game::ItemData& bg = item(game::ItemType::Background, [](const auto& i) { return i.id != 101; });
  user().ownedItems.push_back(bg.id);
  shop()->RefreshAllItem();
  tile(bg.id).buttonOnclick();
  EXPECT_EQ(user().currentEquipBGID, bg.id);
  EXPECT_EQ(events("Shop_ChangeTheme"), 1);
  EXPECT_EQ(g.gc().backgroundID, bg.id);
  EXPECT_EQ(tile(101).itemState, game::ItemState::Own);
  const engine::Sprite s = engine::Assets::shared().sprite(bg.sprite);
  const auto& shown = g.gc().background->texture;
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown, g.gc().BgSpriteTex());
  EXPECT_NE(shown.get(), s.texture.get()) << "a standalone copy, not the sprite's texture";
  EXPECT_EQ(shown->width(), static_cast<int>(s.rect.width));
  EXPECT_EQ(shown->height(), static_cast<int>(s.rect.height));
  for (auto [x, y] : {std::pair{0, 0}, std::pair{shown->width() - 1, shown->height() - 1}, std::pair{shown->width() / 3, 17}})
    EXPECT_EQ(engine::toHex(shown->getPixel(x, y)),
              engine::toHex(s.texture->getPixel(static_cast<int>(s.rect.x) + x, static_cast<int>(s.rect.y) + y)));
}

}  // namespace
