/*
 * Builds the first scene and the basics that scene roots share. The start screen makes its manager
 * objects without a parent, then a separate root with the controller and a title canvas. Ad unit
 * ids and drop colours come from the content, the analytics switches from the shared
 * ServiceSettings. The level scene also calls addSceneBasics, so a change there reaches both
 * scenes.
 */
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/shell/panel_builder.h"
#include "game/board/database_controller.h"
#include "game/progress/game_manager.h"
#include "game/progress/preference_keys.h"
#include "game/shell/ads_manager.h"
#include "game/shell/analytics_manager.h"
#include "game/shell/dont_destroy.h"
#include "game/shell/notification_manager.h"
#include "game/shell/open_scene_reporter.h"
#include "game/shell/save_notice.h"
#include "game/shell/service_settings.h"
#include "game/shell/scene_controller.h"
#include "game/shell/start_screen_controller.h"
#include "scenes/scenes.h"

namespace game::scenes {

void buildStartScreen(engine::World& w, const Content& content) {
  // Long-lived managers: kept across scenes, once.
  engine::GameObject* managers = w.createObject("Managers");
  // This object hangs under no scene root, so what is added to it stays apart from the
  // "StartScreen" tree.
  managers->addComponent<DontDestroy>();
  managers->addComponent<GameManager>();
  buildSaveNotice(w, managers);
  auto* ads = managers->addComponent<AdsManager>();
  using services::AdFormat;
  ads->bannerAdUnitId = content.adSettings.adUnit(AdFormat::Banner);
  ads->interstitialAdUnitId = content.adSettings.adUnit(AdFormat::Interstitial);
  ads->rewardedAdUnitId = content.adSettings.adUnit(AdFormat::Rewarded);
  ads->appOpenAdUnitId = content.adSettings.adUnit(AdFormat::AppOpen);
  // The analytics family, once per run, configured from the content's settings.
  const ServiceSettings& settings = ServiceSettings::shared();
  auto* analytics = w.createObject("AnalyticsManager")->addComponent<AnalyticsManager>();
  analytics->IsPersistence = true;
  analytics->enableCloudMessage = settings.enableCloudMessage;
  analytics->enableRemoteConfig = settings.enableRemoteConfig;
  analytics->enableAnalytic = settings.enableAnalytic;

  engine::GameObject* root = w.createObject("StartScreen");
  addSceneBasics(root, content);
  root->addComponent<StartScreenController>();
  root->addComponent<NotificationManager>();

  // What shows for the half second before the level: the background, the title and a row of tubes'
  // colours.
  w.createObject("Main Camera", root)->addComponent<engine::Camera>();
  engine::GameObject* ui = w.createObject("Canvas", root);
  ui->addComponent<engine::RectTransform>();
  ui->addComponent<engine::Canvas>()->portraitColumn = true;
  engine::GameObject* bg = panels::stretched(w, ui, "Background");
  bg->addComponent<engine::FillScreen>();  // edge to edge
  auto* bgImage = bg->addComponent<engine::Image>();
  bgImage->sprite = "images/bg_dusk.jpg";
  // The level's background uses the same order and cover setting.
  bgImage->sortingOrder = -1000;
  bgImage->preserveAspectAndCover = true;
  panels::label(panels::centred(w, ui, "Title", {1000, 200}, 160), "colorpour", 150);
  panels::label(panels::centred(w, ui, "Tagline", {1000, 100}, 20), "Pour. Sort. Relax.", 60);
  const auto& colours = content.colorDatabase().colorDatas;
  // At most seven drops; an empty colour list makes none, which also keeps the modulo below from
  // dividing by zero.
  for (std::size_t i = 0; i < 7 && i < colours.size(); ++i) {
    engine::GameObject* drop = panels::centred(w, ui, "Drop", {64, 64}, -140);
    // Replaces the centred x with steps of 96 around the fourth drop: i = 0 gives -288, 3 gives 0,
    // 6 gives 288. A drop is 64 wide, so 32 stays free between neighbours.
    drop->getComponent<engine::RectTransform>()->setAnchoredPosition({(static_cast<float>(i) - 3) * 96, -140});
    auto* img = drop->addComponent<engine::Image>();
    img->sprite = "images/drop.png";
    // Takes every second colour and wraps round: seven colours give 0, 2, 4, 6, 1, 3, 5, while
    // eight give 0, 2, 4, 6, 0, 2, 4.
    img->color = colours[i * 2 % colours.size()]->color;
  }
}

void addSceneBasics(engine::GameObject* root, const Content& content) {
  auto* sc = root->addComponent<SceneController>();
  // These must stay the numbers that registerScenes registers the two scenes under.
  sc->startScreen = kStartScreen;
  sc->level = kLevel;
  root->addComponent<PreferenceKeys>();
  root->addComponent<OpenSceneReporter>();
  auto* db = root->addComponent<DatabaseController>();
  // Addresses into `content` are stored, not copies, which is why it has to outlive the scenes.
  db->levelData = &content.levelDatabase();
  db->itemData = &content.itemDatabase();
  db->colorData = &content.colorDatabase();
}

}  // namespace game::scenes
