// The level scene: a composition root. It builds the camera, the canvas and the background, then calls
// one builder per board, panel and card (each beside the component it builds) and wires what they
// return together: the game controller's configured references and the presses that reach it.
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/render/assets.h"
#include "engine/render/sorting_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/fill_screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/board/interact_area.h"
#include "game/board/move_recorder.h"
#include "game/board/pour_stream_pool.h"
#include "game/board/tube_pos_panel.h"
#include "game/modes/custom_board_panel.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/daily_panels.h"
#include "game/modes/dead_end_watcher.h"
#include "game/modes/dead_end_panel.h"
#include "game/modes/game_controller.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/level_board_panel.h"
#include "game/modes/level_result_panels.h"
#include "game/modes/lucky_challenge_controller.h"
#include "game/modes/mode_controls.h"
#include "game/modes/top_menu_panel.h"
#include "game/modes/ui_dead_end.h"
#include "game/modes/ui_mystery_intro.h"
#include "game/progress/hint_controller.h"
#include "game/progress/item_save_data.h"
#include "game/progress/par_tracker.h"
#include "game/progress/shop_panel.h"
#include "game/progress/speed_up_controller.h"
#include "game/progress/tool_zone_panel.h"
#include "game/progress/tutorial_controller.h"
#include "game/progress/tutorial_panel.h"
#include "game/progress/ui_guide.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/help_panel.h"
#include "game/shell/house_links.h"
#include "game/shell/keyboard_shortcuts.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"
#include "game/shell/settings_panel.h"
#include "game/shell/shortcut_controller.h"
#include "game/shell/win_effects.h"
#include "scenes/scenes.h"
#include "services/ads.h"

namespace game::scenes {

void buildStartScreen(engine::World& w, const Content& content);

namespace {

// ---- tuning ----------------------------------------------------------------------------------------
// The top bar and the mode row draw under the tubes (0 up to a pouring tube's index + 100).
constexpr int kBarsOrder = -100;
// The lower edge of the mode row (its pills stand 190 below the top and are 96 high), with a margin.
constexpr float kBarsBottomY = -190 - 96 - 12;
static_assert(-kBarsBottomY == panels::kTopBarsHeight, "the sparkles keep below the bars");
// Where the board stands, in canvas units (y up from the centre of the safe area, which is 885 high
// above its centre and 75 above the screen's): under the lower edge of the mode row (or of the daily
// run's strip), 110 above the booster panel's buttons with their badges.
constexpr float kSafeAreaTop = 885;
constexpr TubePosUI::Frame kBoardFrame{kSafeAreaTop + kBarsBottomY, kSafeAreaTop - kDailyHudBottom - 12, 110};

// The shared record every empty tube starts from.
const TubeData& emptyTubeRecord() {
  static const TubeData empty;
  return empty;
}

using panels::rectAt;

void buildLevel(engine::World& w, const Content& content) {
  engine::GameObject* root = w.createObject("Level");
  addSceneBasics(root, content);

  engine::GameObject* camObj = w.createObject("Main Camera", root);
  camObj->addComponent<engine::Camera>();

  // The UI root: scales the 1080 x 1920 reference to the window and lays out its tree.
  engine::GameObject* canvas = w.createObject("Canvas", root);
  canvas->addComponent<engine::RectTransform>();
  canvas->addComponent<engine::Canvas>()->portraitColumn = true;

  // The background fills the whole window behind everything, edge to edge, cropped to keep its shape.
  engine::GameObject* bg = w.createObject("Background", canvas);
  auto* bgRect = bg->addComponent<engine::RectTransform>();
  bgRect->setAnchors({0, 0}, {1, 1});
  bgRect->setSizeDelta({0, 0});
  bg->addComponent<engine::FillScreen>();
  auto* bgImage = bg->addComponent<engine::Image>();
  bgImage->sortingOrder = -1000;
  bgImage->preserveAspectAndCover = true;

  // Everything else stands above the band the ad banner takes at the bottom of the screen, so no
  // tube, control or panel is ever under it.
  engine::GameObject* ui = w.createObject("SafeArea", canvas);
  auto* safeRect = ui->addComponent<engine::RectTransform>();
  safeRect->setAnchors({0, 0}, {1, 1});
  safeRect->setSizeDelta({0, -services::kBannerReserve});
  safeRect->setAnchoredPosition({0, services::kBannerReserve / 2});

  // The board: slots laid out by the grid on the canvas; tubes in the world, standing on their slots.
  const SlotGridParts board = buildSlotGrid(w, ui, root, kBoardFrame);

  // Mode components.
  engine::GameObject* modes = w.createObject("Modes", root);
  auto* result = modes->addComponent<GameResultController>();
  auto* daily = modes->addComponent<DailyChallengeController>();
  auto* lucky = modes->addComponent<LuckyChallengeController>();
  auto* tutorial = modes->addComponent<TutorialController>();
  auto* items = modes->addComponent<ItemSaveData>();
  auto* recorder = modes->addComponent<MoveRecorder>();
  auto* par = modes->addComponent<ParTracker>();

  // UI.
  // Top bar: restart on the left, the level in the middle, settings on the right (its own builder).
  const TopBarParts topBar = buildTopBar(w, ui);
  const SettingsPanelParts settings = buildSettingsPanel(w, ui);
  const ShopPanelParts shop = buildShopPanel(w, ui, settings);

  // The booster panel under the board, with the guide's hint card and the speed-up (its own builder).
  const ToolZonePanelParts boosters = buildToolZonePanel(w, ui);
  board.posUI->panel = &boosters.toolZone->gameObject();
  result->closeOnWin.push_back(boosters.toolZone->uiGuide);

  // The modes: the row under the top bar, the mode popup and the daily run's strip and panels.
  const TopMenuParts modeRow = buildTopMenu(w, ui);
  const SelectModePopupParts modePopup = buildSelectModePopup(w, ui);
  const DailyPanelsParts dailyPanels = buildDailyPanels(w, ui, *daily, buildExplosion);
  // Boards of the player's own: the editor (the popup's Create), the card of a won one, the row's pills.
  buildCustomBoards(w, ui, *result, modePopup, buildExplosion);
  result->dailyChallengeCompleteUI = dailyPanels.result;
  // The board's upper edge (the lower edge of the mode row, or of the daily run's strip: TubePosUI
  // places it): no tube pouring or rising out of its row reaches over it.
  engine::GameObject* barsBottom = w.createObject("BarsBottom", ui);
  board.posUI->ceiling = rectAt(barsBottom, {0.5f, 0.5f}, {0, kBoardFrame.top}, {1080, 1});
  for (engine::GameObject* bar : {&topBar.restartButton->gameObject(), &settings.openButton->gameObject(), &shop.levelShopButton->gameObject(),
                                  &modeRow.selectModeButton->gameObject(),
                                  modeRow.challengeButton, modeRow.challengeQuitButton, modeRow.dailyChallengeButton,
                                  modeRow.dailyChallengeQuitButton, modeRow.luckyChallengeButton, modeRow.luckyChallengeQuitButton})
    if (bar) bar->addComponent<engine::SortingGroup>()->sortingOrder = kBarsOrder;

  // The tutorial's hand and hint (its own builder).
  buildTutorialGuide(w, root, ui, *tutorial);

  // The result cards of a won level, of the last level and of the fever and mystery modes.
  const LevelResultPanels results = buildLevelResultPanels(w, ui, *result, *par, buildExplosion);

  // The fever and mystery boards (their own builder); the mode controls open them.
  const LevelBoardParts feverBoard = buildChallengeBoard(w, ui);
  const LevelBoardParts mysteryBoard = buildLuckyChallengeBoard(w, ui);

  // The dead end: no pour changes the board, or it can no longer be won.
  const DeadEndPanelParts deadEnd = buildDeadEndPanel(w, ui);
  deadEnd.card->covers = boosters.toolZone->gameObject().findChild("Row");
  // The keys: Escape for the panel on top (or the settings), F1 or "?" for the help card.
  MainUI* help = buildHelpPanel(w, ui);
  // The covers explained, once, at the first mystery level.
  buildMysteryIntro(w, ui);
  auto* keys = w.createObject("Keys", root)->addComponent<KeyboardShortcuts>();
  keys->settings = settings.settings;
  keys->help = help;

  // The win: confetti over the board and the result panel's backdrop, under its card.
  buildWinEffects(w, root);

  // The controller and its configured references.
  engine::GameObject* gcObj = w.createObject("GameController", root);
  auto* gc = gcObj->addComponent<GameController>();
  gc->empetyTubeData = &emptyTubeRecord();
  gc->tubePf = buildTube;
  gc->tubeParent = board.tubes;
  gc->tubePosGrid = board.grid;
  gc->pourCeiling = barsBottom;
  gc->tubePosPf = buildTubeSlot;
  gc->gameResultCon = result;
  gc->tubePosUI = board.posUI;
  gc->moveRecorder = recorder;
  gc->speedUpCon = boosters.speedUp;
  gc->tutorialController = tutorial;
  gc->dailyChallengeCon = daily;
  gc->luckyChallengeCon = lucky;
  gc->itemSaveData = items;
  gc->explosionPf = buildExplosion;
  engine::Assets::shared().sprite("images/sparkle.png");  // looked up now, not at the first win
  gc->pourStreams = gcObj->addComponent<PourStreamPool>();
  gc->background = bgImage;
  gc->toolZone = boosters.toolZone;
  gc->topMenuUI = modeRow.topMenu;
  gc->levelText = topBar.levelText;
  gc->challengeButton = modeRow.challengeButton;
  gc->challengeQuitButton = modeRow.challengeQuitButton;
  gc->dailyChallengeButton = modeRow.dailyChallengeButton;
  gc->dailyChallengeQuitButton = modeRow.dailyChallengeQuitButton;
  gc->luckyChallengeButton = modeRow.luckyChallengeButton;
  gc->luckyChallengeQuitButton = modeRow.luckyChallengeQuitButton;
  gc->skipButton = &boosters.skipButton->gameObject();
  gc->undoButton = boosters.undoButton;
  gc->restartButton = topBar.restartButton;
  // Who hears the board: the daily run takes its completed tubes, the tutorial follows the pours it
  // asked for, the result flow opens at the win, the boosters and the dead-end card follow the board.
  gc->listen(*daily);
  gc->listen(*tutorial);
  gc->listen(*result);
  gc->listen(*boosters.speedUp);
  gc->listen(*boosters.toolZone);
  gc->listen(*deadEnd.watcher);
  topBar.restartButton->onClick.push_back([gc] { gc->ReloadScene(); });
  settings.eraseButton->onClick.push_back([gc] { gc->reset(); });
  results.nextButton->onClick.push_back([gc] { gc->ReloadScene(); });
  wireDeadEndPanel(deadEnd, *gc);
  gc->listen(*buildHintController(w, root, ui, boosters.toolZone, deadEnd.watcher));
  results.againButton->onClick.push_back([gc] { gc->ReloadScene(); });
  const ModeBoards boards{[b = feverBoard.board] { b->openPanel(); }, [b = mysteryBoard.board] { b->openPanel(); },
                          &feverBoard.board->gameObject(), &mysteryBoard.board->gameObject()};
  wireModeControls(*gc, modeRow, modePopup, dailyPanels, boards);
  // Where the house ads' promotions lead.
  auto* links = gcObj->addComponent<HouseLinks>();
  addModeLinks(*links, modePopup, dailyPanels, boards);
  addShopLinks(*links, shop, settings);

  engine::GameObject* input = w.createObject("InteractArea", root);
  input->addComponent<InteractArea>();
  input->addComponent<ShortcutController>();
}

}  // namespace

void registerScenes(engine::World& world, const Content& content) {
  registerTemplates();
  world.registerScene(kStartScreen, "StartScreen", [&content](engine::World& w) { buildStartScreen(w, content); });
  world.registerScene(kLevel, "Level", [&content](engine::World& w) {
    buildLevel(w, content);
    engine::prepareDrawing(w);  // its panels take nothing from the heap when first shown
  });
}

}  // namespace game::scenes
