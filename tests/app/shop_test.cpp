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
#include "game/board/pour_stream_pool.h"
#include "game/board/templates.h"
#include "game/progress/shop_ui.h"
#include "game/shell/ads_manager.h"
#include "game/modes/game_result_controller.h"
#include "game/shell/house_links.h"
#include "game/shell/main_ui.h"
#include "harness.h"
#include "services/scripted_ads.h"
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
  std::string lastSound() {
    const auto& j = g.app().sound().journal();
    return j.empty() ? "" : j.back().clip;
  }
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
  // Fatal on a mismatch, because the loop below indexes the tiles with catalogue positions.
  ASSERT_EQ(shop()->tiles().size(), items.size());
  std::size_t tubes = 0, backgrounds = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const game::ShopItemUI* t = shop()->tiles()[i];
    EXPECT_EQ(t->itemData, items[i]) << "catalogue order";
    // The numeric value of the item type selects the parent, so the order of the enum and the
    // order of spawnParents must agree.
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

// The level screen has a shop button of its own: one press opens the shop (the settings stay closed),
// logged as a shop view like the settings' way in; Escape closes it again.
TEST(LevelShopButton, OpensTheShopFromTheLevelScreen) {
  Game g;
  g.setPlayer(R"("bestLevel": 3, "isTutorial": false)");
  g.launch();
  auto views = [&] {
    const auto& all = g.app().analytics().events();
    return std::count_if(all.begin(), all.end(), [](const auto& e) { return e.name == "Shop_View"; });
  };
  ASSERT_TRUE(g.click("LevelShopButton"));
  g.frames(30);
  const game::ShopUI* shop = nullptr;
  for (auto& o : g.world().objects())
    if (auto* s = o->getComponent<game::ShopUI>(); s && s->isActiveAndEnabled()) shop = s;
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(views(), 1);
  EXPECT_EQ(shop->currentGold->text, "500");
  g.key("Escape");
  g.frames(30);
  EXPECT_FALSE(shop->isActiveAndEnabled());
}

struct PurchaseCase {
  int goldOverPrice;  // gold = price + this
  bool bought;
};

// Shop already derives from the googletest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in that base a second time.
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
    // The label counts down to the new amount, with its chime.
    EXPECT_EQ(lastSound(), "sounds/gold_down.ogg");
    g.frames(40);
    EXPECT_EQ(shop()->currentGold->text, std::to_string(gold - priced.price));
  } else {
    EXPECT_EQ(user().goldAmount(), gold);
    EXPECT_EQ(t.itemState, game::ItemState::AvailableToPurchase);
  }
}

INSTANTIATE_TEST_SUITE_P(Gold, Purchase,
                         ::testing::Values(PurchaseCase{-1, false}, PurchaseCase{0, false}, PurchaseCase{1, true}));

// A tile that cannot be bought yet says how much gold is missing, in place of its price, with the
// refusal sound; a moment later the price is back. The missing amount counts the rule that a purchase
// needs more gold than the price.
TEST_F(Shop, APurchaseWithoutEnoughGoldSaysHowMuchMoreIsNeeded) {
  const game::ItemData& priced = item(game::ItemType::Tube, [](const auto& i) { return i.price > 0; });
  for (int gold : {priced.price - 120, priced.price}) {
    user().setGoldAmount(gold);
    game::ShopItemUI& t = tile(priced.id);
    const std::size_t sounds = g.app().sound().journal().size();
    ASSERT_TRUE(g.click("ShopItem" + std::to_string(priced.id)));
    EXPECT_EQ(t.noteText(), "Need " + std::to_string(priced.price + 1 - gold) + " more");
    EXPECT_TRUE(t.note->gameObject().activeSelf());
    EXPECT_FALSE(t.buttonPurchase->activeSelf());
    ASSERT_GT(g.app().sound().journal().size(), sounds);
    EXPECT_EQ(lastSound(), "sounds/no.ogg");
    EXPECT_EQ(user().goldAmount(), gold);
    EXPECT_EQ(t.itemState, game::ItemState::AvailableToPurchase);
    g.frames(static_cast<int>(game::ShopItemUI::kNoteSeconds * 60) + 2);
    EXPECT_EQ(t.noteText(), "");
    EXPECT_FALSE(t.note->gameObject().activeSelf());
    EXPECT_TRUE(t.buttonPurchase->activeSelf());
  }
}

TEST_F(Shop, FreeItemsAreOwnedWithoutBeingListedAndTheEquippedOnesWin) {
  ASSERT_TRUE(user().ownedItems.empty());
  for (game::ShopItemUI* t : shop()->tiles()) {
    const game::ItemData& i = *t->itemData;
    if (i.id == 1 || i.id == 101 || i.id == game::UserData::kDefaultPourEffectID) {
      EXPECT_EQ(t->itemState, game::ItemState::Equiped) << i.id;
      EXPECT_TRUE(t->borderEquiped->activeSelf() && t->iconEquiped->activeSelf()) << i.id;
    } else if (i.price == 0) {
      EXPECT_EQ(t->itemState, game::ItemState::Own) << i.id;
      EXPECT_TRUE(t->buttonUse->activeSelf()) << i.id;
    } else if (i.price < 0) {
      EXPECT_EQ(t->itemState, game::ItemState::AvailableToWatchADs) << i.id;
      EXPECT_TRUE(t->buttonWatchADs->activeSelf()) << i.id;
    } else {
      EXPECT_EQ(t->itemState, game::ItemState::AvailableToPurchase) << i.id;
    }
    EXPECT_FALSE(t->borderLock->activeSelf()) << i.id;
  }
}

TEST_F(Shop, EachWatchedGoldAdGivesFiveHundredSavedAtOnceAndTheLabelFollows) {
  for (int gold : {1000, 1500, 2000}) {
    ASSERT_TRUE(g.click("GoldAdButton"));
    g.frames(3);
    EXPECT_EQ(user().goldAmount(), gold);
    EXPECT_EQ(stored()["_goldAmount"], gold);
    // The label starts counting up at once, with its chime, and reaches the new amount within half a
    // second.
    EXPECT_EQ(lastSound(), "sounds/gold_up.ogg");
    EXPECT_GT(shop()->goldShown(), gold - game::ShopUI::kGoldPerAd);
    EXPECT_LT(shop()->goldShown(), gold);
    g.frames(30);
    EXPECT_EQ(shop()->currentGold->text, std::to_string(gold));
  }
  // While hidden the label is no listener; shown again it reads the gold at once, and listens.
  ASSERT_TRUE(g.click("ShopCloseButton"));
  g.frames(30);
  user().setGoldAmount(7);
  EXPECT_EQ(shop(), nullptr);
  open();
  EXPECT_EQ(shop()->currentGold->text, "7");
  user().setGoldAmount(8);
  g.frames(40);
  EXPECT_EQ(shop()->currentGold->text, "8");
}

struct AdCase {
  const char* name;
  services::ScriptedAds::Script script;
  bool earned;
};

class RewardedAds : public Shop, public ::testing::WithParamInterface<AdCase> {};

// The gold button and a watch-to-unlock tile reward only an ad watched to the end; an unlock leaves the
// equipped skin alone.
TEST_P(RewardedAds, RewardOnlyAnAdWatchedToTheEnd) {
  g.app().scriptedAds()->setScript(services::AdFormat::Rewarded, GetParam().script);
  if (GetParam().script.load == services::ScriptedAds::LoadOutcome::NoFill) {
    // Spend the ad loaded under the old script; the next load finds none.
    game::AdsManager::instance->ShowRewardedVideo([](bool) {});
    g.frames(3);
    user().setGoldAmount(500);
  }
  const game::ItemData& watched = item(game::ItemType::Tube, [](const auto& i) { return i.price < 0; });
  game::ShopItemUI& t = tile(watched.id);
  ASSERT_TRUE(g.click("ShopItem" + std::to_string(watched.id)));
  g.frames(3);
  ASSERT_TRUE(g.click("GoldAdButton"));
  g.frames(3);
  const bool earned = GetParam().earned;
  EXPECT_EQ(t.itemState, earned ? game::ItemState::Own : game::ItemState::AvailableToWatchADs);
  EXPECT_EQ(t.buttonWatchADs->activeSelf(), !earned);
  EXPECT_EQ(user().goldAmount(), earned ? 1000 : 500);
  g.frames(40);  // the label's count
  EXPECT_EQ(shop()->currentGold->text, earned ? "1000" : "500");
  EXPECT_EQ(user().currentEquipTubeID, 1);
  EXPECT_EQ(g.tube(0).skinID, 1);
  EXPECT_EQ(stored()["ownedItems"], earned ? nlohmann::json::array({watched.id}) : nlohmann::json::array());
}

using Load = services::ScriptedAds::LoadOutcome;
using Show = services::ScriptedAds::ShowOutcome;
// The names become part of the test names, where googletest accepts letters, digits and
// underscores but no spaces. In the last case even a rewarding show outcome earns nothing, because
// no ad was loaded.
INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedAds,
                         ::testing::Values(AdCase{"watched", {Load::Fill, Show::Reward}, true},
                                           AdCase{"closed_early", {Load::Fill, Show::Close}, false},
                                           AdCase{"failed", {Load::Fill, Show::Fail}, false},
                                           AdCase{"none_ready", {Load::NoFill, Show::Reward}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls the unlock directly, without an ad, to reach the repeated case. The list must hold the id
// once, not once per call.
TEST_F(Shop, AnUnlockOfAnOwnedItemListsItOnce) {
  const game::ItemData& watched = item(game::ItemType::Tube, [](const auto& i) { return i.price < 0; });
  tile(watched.id).UnlockItem();
  tile(watched.id).UnlockItem();
  EXPECT_EQ(user().ownedItems, std::vector<int32_t>{watched.id});
}

struct InterstitialCase {
  int bestLevel;
  std::size_t shown;
};

// Does not build on Shop, whose SetUp fixes the best level at 1. Here the level varies by case and
// has to be in the record before launch.
class ChangeSkin : public ::testing::TestWithParam<InterstitialCase> {};

// Closing the shop is the change-skin control: the board takes the equipped skin, and from best level 5
// on an interstitial follows.
TEST_P(ChangeSkin, ShowsAnInterstitialFromBestLevelFive) {
  Game g;
  g.setPlayer(R"("bestLevel": )" + std::to_string(GetParam().bestLevel) + R"(, "isTutorial": false)");
  g.launch();
  auto countInterstitials = [&] {
    const auto& shows = g.app().scriptedAds()->shows();
    return static_cast<std::size_t>(std::count_if(shows.begin(), shows.end(), [](const auto& s) {
      return s.format == services::AdFormat::Interstitial;
    }));
  };
  // Interstitials shown during launch are in the same log, so the test compares the difference and
  // not the total.
  const std::size_t before = countInterstitials();
  // Writing the id straight into the record leaves the board alone; the call on the next line is
  // what applies it to the tubes.
  g.player().currentEquipTubeID = 2;
  g.gc().changeSkinButtonOnClick();
  g.frames(3);
  EXPECT_EQ(countInterstitials() - before, GetParam().shown);
  EXPECT_EQ(g.tube(0).skinID, 2);
}

INSTANTIATE_TEST_SUITE_P(BestLevels, ChangeSkin,
                         ::testing::Values(InterstitialCase{4, 0}, InterstitialCase{5, 1}, InterstitialCase{9, 1}));

// The count of interstitials the scripted network was asked to show.
std::size_t interstitials(Game& g) {
  const auto& shows = g.app().scriptedAds()->shows();
  return static_cast<std::size_t>(
      std::count_if(shows.begin(), shows.end(), [](const auto& s) { return s.format == services::AdFormat::Interstitial; }));
}

// One shop visit: which kinds get a new item equipped, in order (each a non-default item of its kind,
// or, with `back`, the kind's default again), and whether closing the shop shows an interstitial.
struct VisitStep {
  game::ItemType type;
  bool back = false;
};
struct VisitCase {
  const char* name;
  std::vector<VisitStep> steps;
  std::size_t interstitials;
};

class Visit : public Shop, public ::testing::WithParamInterface<VisitCase> {
 protected:
  void SetUp() override {
    g.setPlayer(R"("bestLevel": 6, "isTutorial": false, "ownedItems": [2, 102, 203])");
    g.launch();
    open();
  }
};

// Closing the shop is the change-skin control only after a visit that put on a new tube skin or
// background: a look round, a new pour effect, or a change undone before closing shows no ad.
TEST_P(Visit, ClosingTheShopShowsAnInterstitialOnlyAfterANewSkinOrBackground) {
  const std::size_t before = interstitials(g);
  const int32_t defaults[] = {1, 101, game::UserData::kDefaultPourEffectID};
  for (const VisitStep& step : GetParam().steps) {
    const int32_t def = defaults[static_cast<int>(step.type)];
    const int32_t id = step.back ? def : item(step.type, [&](const auto& i) { return i.id != def && i.price != 0 && std::find(user().ownedItems.begin(), user().ownedItems.end(), i.id) != user().ownedItems.end(); }).id;
    tile(id).buttonOnclick();
    ASSERT_EQ(tile(id).itemState, game::ItemState::Equiped) << id;
  }
  ASSERT_TRUE(g.click("ShopCloseButton"));
  g.frames(3);
  EXPECT_EQ(interstitials(g) - before, GetParam().interstitials);
}

using game::ItemType;
INSTANTIATE_TEST_SUITE_P(
    Visits, Visit,
    ::testing::Values(VisitCase{"look_round", {}, 0}, VisitCase{"tube_skin", {{ItemType::Tube}}, 1},
                      VisitCase{"background", {{ItemType::Background}}, 1},
                      VisitCase{"pour_effect_only", {{ItemType::PourEffect}}, 0},
                      VisitCase{"skin_and_background", {{ItemType::Tube}, {ItemType::Background}}, 1},
                      VisitCase{"skin_put_back", {{ItemType::Tube}, {ItemType::Tube, true}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// After a won level the shop can open over the result card (from a house ad's link). A visit that
// changes the skin before the card has been seen shows no interstitial over the win; once the card has
// been in sight, the next such visit does.
TEST(ChangeSkinAfterAWin, WaitsUntilTheResultCardHasBeenSeen) {
  testing_support::Lists lists;
  for (int i = 0; i < 8; ++i) lists.lucky.push_back(R"({"tubeDatas": [[0], [0, 0, 0], [1, 1, 1, 1]], "empetyTubeCount": 0, "tubeToComplete": 1})");
  Game g(lists);
  g.setPlayer(R"("bestLevel": 6, "currentLevel": 6, "isTutorial": false, "ownedItems": [102, 103])");
  g.prefs().setInt("ChallengeLevel3", 6);
  g.launch();
  ASSERT_EQ(g.gc().level, 6);
  auto visit = [&](int32_t background) {
    ASSERT_TRUE(game::HouseLinks::instance->open("shop/themes"));
    g.frames(2);
    ASSERT_TRUE(g.click("ShopItem" + std::to_string(background)));
    ASSERT_EQ(g.player().currentEquipBGID, background);
    ASSERT_TRUE(g.click("ShopCloseButton"));
    g.frames(3);
  };
  g.tap(0);
  g.tap(1);
  for (int i = 0; i < 200 && !g.gc().gameResultCon->levelCompleteUI->isOpen(); ++i) g.frames(1);
  ASSERT_TRUE(g.gc().gameResultCon->levelCompleteUI->isOpen()) << "the level is won";
  const std::size_t afterWin = interstitials(g);
  ASSERT_TRUE(g.gc().gameResultCon->winCardUnseen());
  visit(102);
  EXPECT_EQ(interstitials(g), afterWin) << "the win's card had not been seen";
  // The card arrives and stays in sight.
  g.frames(60);
  EXPECT_TRUE(g.gc().gameResultCon->winCardUnseen()) << "not yet in sight long enough";
  g.frames(60);
  EXPECT_FALSE(g.gc().gameResultCon->winCardUnseen());
  visit(103);
  EXPECT_EQ(interstitials(g), afterWin + 1);
}

TEST_F(Shop, EquippingATubeSkinReskinsEveryTubeAtOnce) {
  // Asks for a skin with a wave, other than the one equipped at the start, so that the wave checks
  // below apply and the equip is a real change.
  const game::ItemData& skin = item(game::ItemType::Tube, [](const auto& i) { return i.id != 1 && i.useWave; });
  user().ownedItems.push_back(skin.id);
  g.frames(1);
  // The id was added to the record behind the shop's back, so the tiles must work out their states
  // again before this one counts as owned.
  shop()->RefreshAllItem();
  game::ShopItemUI& t = tile(skin.id);
  ASSERT_EQ(t.itemState, game::ItemState::Own);
  // The same handler serves buying, watching and equipping, and the tile's state picks which. That
  // is why the state is asserted to be Own first.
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
    // Texture and rectangle are compared together, since two sprites can be cut from the same
    // texture and differ only in the rectangle.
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
    // Removes the sample stream built for this tube, so that the copies do not pile up in the
    // world during the loop.
    g.world().destroy(stream);
  }
  // The equip itself is not a save point: the record reaches the store when the shop closes.
  EXPECT_EQ(stored().value("currentEquipTubeID", 1), 1);
  ASSERT_TRUE(g.click("ShopCloseButton"));
  EXPECT_EQ(stored()["currentEquipTubeID"], skin.id);
  // A new level keeps the skin.
  g.gc().ReloadScene();
  g.frames(40);
  // The tubes are fetched from the controller again after the reload, as pointers taken before it
  // may belong to the old level.
  for (game::TubeController* tube : g.gc().tubes) EXPECT_EQ(tube->borderSprite, skin.sprite);
}

// A bought pour effect is put on: every later pour takes its stream in place of the skin's own, the
// board's ready streams are made anew in its look, another skin keeps it, and the default effect gives
// each skin its own stream again.
TEST_F(Shop, EquippingAPourEffectChangesTheStreamOfEveryLaterPour) {
  const std::string skinStream = g.gc().pourLook;
  const game::ItemData& fx =
      item(game::ItemType::PourEffect, [&](const auto& i) { return i.price > 0 && i.pourParticle != skinStream; });
  user().ownedItems.push_back(fx.id);
  shop()->RefreshAllItem();
  ASSERT_EQ(tile(fx.id).itemState, game::ItemState::Own);
  const std::size_t eventsBefore = g.app().analytics().events().size();
  const std::string outlineBefore = g.tube(0).borderSprite;
  ASSERT_TRUE(g.click("TabPours"));
  ASSERT_TRUE(g.click("ShopItem" + std::to_string(fx.id)));

  EXPECT_EQ(user().currentEquipPourID, fx.id);
  EXPECT_EQ(tile(fx.id).itemState, game::ItemState::Equiped);
  EXPECT_EQ(tile(game::UserData::kDefaultPourEffectID).itemState, game::ItemState::Own);
  EXPECT_EQ(user().currentEquipTubeID, 1) << "the skin stays";
  EXPECT_EQ(g.tube(0).borderSprite, outlineBefore);
  EXPECT_EQ(g.app().analytics().events().size(), eventsBefore) << "no event names a pour-effect change";
  // The pool holds its ready streams, all of the new look; each tube pours with it.
  EXPECT_EQ(g.gc().pourLook, fx.pourParticle);
  EXPECT_EQ(g.gc().pourStreams->idleCount(), game::PourStreamPool::kReady);
  engine::GameObject* expected = g.world().instantiate(game::findTemplate(fx.pourParticle), nullptr);
  for (game::TubeController* tube : g.gc().tubes) {
    ASSERT_TRUE(tube->pourParticlePf);
    engine::GameObject* stream = g.world().instantiate(tube->pourParticlePf, nullptr);
    EXPECT_EQ(stream->name(), expected->name());
    g.world().destroy(stream);
  }
  g.world().destroy(expected);

  // Another skin keeps the effect; the default effect brings back the skin's own stream.
  const game::ItemData& skin = item(game::ItemType::Tube, [&](const auto& i) { return i.pourParticle != skinStream; });
  user().currentEquipTubeID = skin.id;
  g.gc().reloadSkin();
  EXPECT_EQ(g.gc().pourLook, fx.pourParticle);
  tile(game::UserData::kDefaultPourEffectID).buttonOnclick();
  EXPECT_EQ(user().currentEquipPourID, game::UserData::kDefaultPourEffectID);
  EXPECT_EQ(g.gc().pourLook, skin.pourParticle);
  EXPECT_EQ(tile(fx.id).itemState, game::ItemState::Own);
}

// Equipping, kind by kind: the record's choice of that kind and nothing else changes, the tile shows
// equipped and the default of its kind owned, the board shows it at once, the record keeps it when the
// shop closes and a new level starts with it.
struct EquipCase {
  const char* name;
  game::ItemType type;
  const char* event;  // logged on the equip, or none
  int32_t game::UserData::*field;
  int32_t defaultId;
};

class EquipKinds : public Shop, public ::testing::WithParamInterface<EquipCase> {
 protected:
  // What the board shows of the kind: the skin's id, the background's id, the stream's template name.
  std::string onBoard(game::ItemType type) {
    switch (type) {
      case game::ItemType::Tube: return std::to_string(g.tube(0).skinID);
      case game::ItemType::Background: return std::to_string(g.gc().backgroundID);
      case game::ItemType::PourEffect: return g.gc().pourLook;
    }
    return "";
  }
  static std::string shows(const game::ItemData& i) {
    return i.itemType == game::ItemType::PourEffect ? i.pourParticle : std::to_string(i.id);
  }
};

TEST_P(EquipKinds, TheChoiceOfItsKindAloneChangesOnTheBoardAndInTheRecord) {
  const EquipCase& c = GetParam();
  const game::ItemData& pick = item(c.type, [&](const auto& i) { return i.id != c.defaultId && i.price != 0 && !shows(i).empty(); });
  user().ownedItems.push_back(pick.id);
  shop()->RefreshAllItem();
  const game::UserData before = user();
  tile(pick.id).buttonOnclick();

  EXPECT_EQ(user().*c.field, pick.id);
  for (int32_t game::UserData::*other : {&game::UserData::currentEquipTubeID, &game::UserData::currentEquipBGID,
                                         &game::UserData::currentEquipPourID})
    if (other != c.field) {
      EXPECT_EQ(user().*other, before.*other);
    }
  EXPECT_EQ(tile(pick.id).itemState, game::ItemState::Equiped);
  EXPECT_EQ(tile(c.defaultId).itemState, game::ItemState::Own);
  EXPECT_TRUE(tile(c.defaultId).buttonUse->activeSelf()) << "an owned tile offers itself for use";
  EXPECT_TRUE(tile(pick.id).labelInUse->activeSelf());
  EXPECT_EQ(events("Shop_ChangeTube") + events("Shop_ChangeTheme"), c.event ? 1 : 0);
  if (c.event) {
    EXPECT_EQ(events(c.event), 1);
  }
  EXPECT_EQ(onBoard(c.type), shows(pick));
  // The equip is saved when the shop closes, and a new level keeps it.
  EXPECT_NE(stored().value(c.name, c.defaultId), pick.id);
  ASSERT_TRUE(g.click("ShopCloseButton"));
  EXPECT_EQ(stored()[c.name], pick.id);
  g.gc().ReloadScene();
  g.frames(40);
  EXPECT_EQ(onBoard(c.type), shows(pick));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EquipKinds,
    ::testing::Values(EquipCase{"currentEquipTubeID", game::ItemType::Tube, "Shop_ChangeTube", &game::UserData::currentEquipTubeID, 1},
                      EquipCase{"currentEquipBGID", game::ItemType::Background, "Shop_ChangeTheme", &game::UserData::currentEquipBGID, 101},
                      EquipCase{"currentEquipPourID", game::ItemType::PourEffect, nullptr, &game::UserData::currentEquipPourID,
                                game::UserData::kDefaultPourEffectID}),
    [](const auto& info) { return std::string(info.param.name); });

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
  // The copy is as large as the sprite's rectangle, which can be smaller than the texture the
  // sprite is cut from.
  EXPECT_EQ(shown->width(), static_cast<int>(s.rect.width));
  EXPECT_EQ(shown->height(), static_cast<int>(s.rect.height));
  // Samples two opposite corners and one inner point, shifting by the rectangle's origin to find
  // the source pixel. For a 300 by 200 sprite at (100, 50), the points (0, 0), (299, 199) and
  // (100, 17) are compared with (100, 50), (399, 249) and (200, 67). A copy taken from the wrong
  // offset would differ wherever the picture does.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{shown->width() - 1, shown->height() - 1}, std::pair{shown->width() / 3, 17}})
    EXPECT_EQ(engine::toHex(shown->getPixel(x, y)),
              engine::toHex(s.texture->getPixel(static_cast<int>(s.rect.x) + x, static_cast<int>(s.rect.y) + y)));
}

}  // namespace
