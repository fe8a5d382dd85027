#include <array>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/anim/alpha_group.h"
#include "engine/anim/animation_curve.h"
#include "engine/anim/animator.h"
#include "engine/anim/tween_presets.h"
#include "engine/render/assets.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/material.h"
#include "engine/render/sorting_group.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/main_ui.h"
#include "game/shell/panel_builder.h"
#include "game/shell/play_sfx_when_click.h"
#include "game/shell/settings_panel.h"
#include "game/modes/dead_end_panel.h"
#include "game/modes/ui_dead_end.h"
#include "game/modes/dead_end_watcher.h"
#include "game/board/pour_stream_pool.h"
#include "game/modes/ui_mystery_intro.h"
#include "game/shell/help_panel.h"
#include "game/shell/keyboard_shortcuts.h"
#include "game/progress/game_manager.h"
#include "engine/core/camera.h"
#include "engine/core/physics2d.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/board/database_controller.h"
#include "game/modes/game_controller.h"
#include "game/board/interact_area.h"
#include "game/board/layer_symbols.h"
#include "game/board/move_recorder.h"
#include "game/progress/par_tracker.h"
#include "game/board/my_grid_layout_group.h"
#include "game/board/pour_particle.h"
#include "game/board/templates.h"
#include "game/shell/shortcut_controller.h"
#include "game/board/tube_controller.h"
#include "game/board/tube_pos_ui.h"
#include "game/modes/custom_board_panel.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/daily_panels.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/level_board_panel.h"
#include "game/modes/lucky_challenge_controller.h"
#include "game/modes/mode_controls.h"
#include "game/modes/mode_result_panels.h"
#include "game/modes/top_menu_ui.h"
#include "game/progress/item_save_data.h"
#include "game/progress/preference_keys.h"
#include "game/progress/shop_panel.h"
#include "game/progress/speed_up_controller.h"
#include "game/progress/hint_controller.h"
#include "game/progress/tool_zone_panel.h"
#include "game/progress/ui_guide.h"
#include "game/progress/tube_pointer.h"
#include "game/progress/tutorial_controller.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/effect_group.h"
#include "game/shell/explosion.h"
#include "game/shell/explosion_spawner.h"
#include "game/shell/house_links.h"
#include "game/shell/scene_controller.h"
#include "scenes/scenes.h"
#include "services/ads.h"

namespace game::scenes {

void buildStartScreen(engine::World& w, const Content& content);

namespace {

// ---- tuning ----------------------------------------------------------------------------------------
// Tube body, world units (1 unit = 100 reference pixels).
constexpr float kTubeWidth = 1.1f;
constexpr float kTubeHeight = 3.7f;
// The dark rim behind the glass: its outline again, this much larger, in this colour.
constexpr engine::Vec3 kGlassShadeScale{1.06f, 1.02f, 1};
constexpr engine::Color kGlassShade{0.07f, 0.08f, 0.2f, 0.66f};
// The room inside the glass that the liquid fills (the tube images are drawn to these sizes).
constexpr float kInnerHeight = 3.4f;
// The wave's quad (world units high), how far it is tucked under the level (a share of the inner room),
// and the highest its crest rolls in any skin's wave shader (a share of the quad, its smooth edge included).
constexpr float kWaveHeight = 0.32f;
constexpr float kWaveTuck = 0.03f;
constexpr float kWaveCrestOfQuad = 0.72f;
// Liquid fill for 0..4 layers, and the tilt for each pour (indexed by layers the source keeps: 3..0).
// The fill amount is the liquid's share of the tube's inner height; the tilts are where a tube of
// inner width/height 0.3 holding 3, 2, 1 or 0 layers has its surface at the pouring rim, so the stream
// runs exactly while the level passes the rim.
constexpr std::array<float, 5> kFillAmounts{0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr std::array<float, 4> kRotationValues{59.0f, 73.3f, 81.5f, 90.0f};
// How far a lifted tube rises (world units), and the share of full size a tube pops in from, so the
// first frame of a level already shows its board.
constexpr float kLiftHeight = 0.35f;
constexpr float kAppearFrom = 0.55f;
// The top bar and the mode row draw under the tubes (0 up to a pouring tube's index + 100).
constexpr int kBarsOrder = -100;
// The lower edge of the mode row (its pills stand 190 below the top and are 96 high), with a margin.
constexpr float kBarsBottomY = -190 - 96 - 12;
static_assert(-kBarsBottomY == panels::kTopBarsHeight, "the sparkles keep below the bars");
constexpr engine::Vec2 kResultCard{820, 700};

// The slot grid, in canvas units (reference pixels, y up from the centre of the safe area, which is
// 885 high above its centre and 75 above the screen's). Cells are 125 wide (TubePosUI sets their size),
// so 55 between cells leaves 70 between tube bodies and keeps the hit areas apart. TubePosUI sets the
// rows' spacing, the grid's height and the tubes' scale so that every row has a lane above it for a
// pour (TubePosUI::laneFor), between the lower edge of the mode row (or of the daily run's strip) and
// the booster panel's buttons with their badges. Up to five tubes stand in one row.
constexpr float kSafeAreaTop = 885;
constexpr float kSlotGridCentreY = -50;
constexpr float kSlotGridHeight = 1500;
constexpr engine::RectOffset kSlotPadding{30, 30, 0, 0};
constexpr engine::Vec2 kSlotSpacing{55, -40};
constexpr TubePosUI::Frame kBoardFrame{kSafeAreaTop + kBarsBottomY, kSafeAreaTop - kDailyHudBottom - 12, 110};
static_assert(kTubeHeight == TubePosUI::kTubeBody);
constexpr int32_t kSlotColumnsUpToFive = 5;

// Curves over the signed tilt angle (degrees), symmetric for pours to the left.
engine::AnimationCurve symmetric(std::initializer_list<std::pair<float, float>> half) {
  // Keys at -x and +x with slopes from the neighbouring keys (smooth, no overshoot at the ends).
  std::vector<std::pair<float, float>> pts(half);
  std::vector<engine::Keyframe> keys;
  const std::size_t n = pts.size();
  for (std::size_t i = 0; i < n; ++i) {
    float slope = 0;
    if (i > 0 && i + 1 < n) slope = (pts[i + 1].second - pts[i - 1].second) / (pts[i + 1].first - pts[i - 1].first);
    keys.push_back({pts[i].first, pts[i].second, slope, slope});
    if (pts[i].first != 0) keys.push_back({-pts[i].first, pts[i].second, -slope, -slope});
  }
  return engine::AnimationCurve(std::move(keys));
}

const engine::AnimationCurve& fillCurve() {
  static const engine::AnimationCurve c = symmetric({{0, 1.0f}, {35, 0.93f}, {kRotationValues[0], 0.75f},
                                                     {kRotationValues[1], 0.5f}, {kRotationValues[2], 0.25f},
                                                     {kRotationValues[3], 0.0f}});
  return c;
}
// How much the liquid band must stretch so its surface stays level at this tilt: 1 / cos(angle) while the
// surface crosses both walls, flattening out as the tube nears horizontal.
const engine::AnimationCurve& sarmCurve() {
  static const engine::AnimationCurve c = symmetric({{0, 1.0f}, {30, 1.155f}, {45, 1.414f}, {59, 1.942f}, {70, 2.924f}, {90, 3.3f}});
  return c;
}
// How fast the tilt runs: brisk while nothing flows, slower while the stream pours.
const engine::AnimationCurve& speedCurve() {
  static const engine::AnimationCurve c = symmetric({{0, 2.2f}, {50, 1.4f}, {75, 0.9f}, {84, 0.6f}, {90, 0.5f}});
  return c;
}

// The shared record every empty tube starts from.
const TubeData& emptyTubeRecord() {
  static const TubeData empty;
  return empty;
}

using panels::rectAt;

engine::Text* label(engine::World& w, engine::GameObject* parent, const char* name, const std::string& text,
                    float size) {
  engine::GameObject* o = w.createObject(name, parent);
  auto* rt = o->addComponent<engine::RectTransform>();
  rt->setAnchors({0, 0}, {1, 1});
  rt->setSizeDelta({0, 0});
  auto* t = o->addComponent<engine::Text>();
  t->text = text;
  t->fontSize = size;
  return t;
}

// A pill of frosted glass with a label; plays the click sound on press and clicks on release.
engine::GameObject* buttonObject(engine::World& w, engine::GameObject* parent, const char* name,
                                 const char* text, engine::Vec2 anchor = {0.5f, 0.5f}, engine::Vec2 pos = {},
                                 engine::Vec2 size = {220, 104}) {
  engine::GameObject* o = w.createObject(name, parent);
  rectAt(o, anchor, pos, size);
  panels::glassButton(o);
  o->addComponent<engine::Button>();
  o->addComponent<PlaySFXWhenClick>();
  label(w, o, "Label", text, 46);
  return o;
}

// A burst of confetti in the palette's spirit, thrown at `direction` degrees from `at`.
engine::GameObject* buildConfetti(engine::World& w, engine::GameObject* parent, const char* name, engine::Vec2 at,
                                  float direction) {
  engine::GameObject* o = w.createObject(name, parent);
  o->transform().setLocalPosition({at.x, at.y, 0});
  const engine::Color colours[] = {{0.98f, 0.36f, 0.42f, 1}, {1.0f, 0.82f, 0.25f, 1}, {0.35f, 0.85f, 0.55f, 1},
                                   {0.35f, 0.62f, 1.0f, 1}, {0.78f, 0.45f, 1.0f, 1}};
  std::uint32_t seed = direction < 90 ? 11u : 29u;
  for (const engine::Color& c : colours) {
    auto* ps = w.createObject("Confetti", o)->addComponent<engine::ParticleSystem>();
    ps->sprite = engine::Assets::shared().sprite("images/particle_dot.png");
    ps->startColor = c;
    ps->looping = false;
    ps->duration = 1.2f;
    ps->rateOverTime = 0;
    ps->bursts = {{0.0f, 18}, {0.35f, 10}};
    ps->startSpeed = 15;
    ps->startSpeedSpread = 0.35f;
    ps->startLifetime = 2.4f;
    ps->startSize = 0.22f;
    ps->startSizeSpread = 0.5f;
    ps->direction = direction;
    ps->spreadAngle = 16;
    ps->gravity = {0, -9};
    ps->drag = 0.6f;
    ps->maxParticles = 64;
    ps->seed = seed++;
    ps->preparePool();  // now, not when the level is won
  }
  return o;
}

// Where a tube completes: a ring of sparkles that fades, removing itself after its lifetime.
engine::GameObject* buildExplosion(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("Explosion", parent);
  o->addComponent<Explosion>()->lifetime = 1.5f;
  auto* ps = o->addComponent<engine::ParticleSystem>();
  ps->sprite = engine::Assets::shared().sprite("images/sparkle.png");
  ps->startColor = {1, 0.95f, 0.75f, 1};
  ps->looping = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 0;
  ps->bursts = {{0.0f, 26}};
  // Its reach is panels::kSparkleRadius: keep the two together.
  ps->startSpeed = 3.2f;
  ps->startSpeedSpread = 0.1f;
  ps->startLifetime = 0.8f;
  ps->startLifetimeSpread = 0.1f;
  ps->startSizeSpread = 0.3f;
  ps->startSize = 0.3f;
  ps->spreadAngle = 180;
  ps->angularSpeed = 240;
  ps->drag = 1.5f;
  ps->sortingOrder = panels::kWinEffectOrder;  // over the board and a panel's backdrop, under its card
  ps->playOnAwake = true;
  return o;
}

engine::GameObject* slotTemplate(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("TubeSlot", parent);
  o->addComponent<engine::RectTransform>();  // placed by the grid; the tube stands on its centre
  return o;
}

void buildLevel(engine::World& w, const Content& content) {
  engine::GameObject* root = w.createObject("Level");
  addSceneBasics(root, content);

  engine::GameObject* camObj = w.createObject("Main Camera", root);
  camObj->addComponent<engine::Camera>();

  // The UI root: scales the 1080 x 1920 reference to the window and lays out its tree.
  engine::GameObject* canvas = w.createObject("Canvas", root);
  canvas->addComponent<engine::RectTransform>();
  canvas->addComponent<engine::Canvas>()->letterbox = true;

  // The background fills the whole window behind everything, cropped to keep its shape.
  engine::GameObject* bg = w.createObject("Background", canvas);
  auto* bgRect = bg->addComponent<engine::RectTransform>();
  bgRect->setAnchors({0, 0}, {1, 1});
  bgRect->setSizeDelta({0, 0});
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
  engine::GameObject* grid = w.createObject("TubePosGrid", ui);
  auto* gridRect = grid->addComponent<engine::RectTransform>();
  gridRect->setAnchors({0, 0.5f}, {1, 0.5f});
  gridRect->setSizeDelta({0, kSlotGridHeight});
  gridRect->setAnchoredPosition({0, kSlotGridCentreY});
  auto* gridLayout = grid->addComponent<MyGridLayoutGroup>();
  gridLayout->setPadding(kSlotPadding);
  gridLayout->setSpacing(kSlotSpacing);
  gridLayout->setStartCorner(engine::GridCorner::UpperLeft);
  gridLayout->setStartAxis(engine::GridAxis::Horizontal);
  gridLayout->setChildAlignment(engine::ChildAlignment::MiddleCenter);
  gridLayout->setConstraint(engine::GridConstraint::FixedColumnCount);
  gridLayout->setConstraintCount(kSlotColumnsUpToFive);
  auto* posUI = grid->addComponent<TubePosUI>();
  posUI->grid = gridLayout;
  engine::GameObject* tubes = w.createObject("Tubes", root);
  posUI->tubes = tubes;
  posUI->frame = kBoardFrame;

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
  engine::GameObject* levelText = w.createObject("LevelText", ui);
  rectAt(levelText, {0.5f, 1}, {0, -50}, {620, 120});
  auto* levelLabel = levelText->addComponent<engine::Text>();
  levelLabel->fontSize = 72;
  panels::plate(w, levelText, "TitlePlate", {360, 104});  // clear of the shop button on its right
  engine::GameObject* restart = buttonObject(w, ui, "RestartButton", "Restart", {0, 1}, {36, -60}, {200, 100});
  const SettingsPanelParts settings = buildSettingsPanel(w, ui);
  const ShopPanelParts shop = buildShopPanel(w, ui, settings);

  // The booster panel under the board, with the guide's hint card and the speed-up (its own builder).
  const ToolZonePanelParts boosters = buildToolZonePanel(w, ui);
  posUI->panel = &boosters.toolZone->gameObject();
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
  posUI->ceiling = rectAt(barsBottom, {0.5f, 0.5f}, {0, kBoardFrame.top}, {1080, 1});
  for (engine::GameObject* bar : {restart, &settings.openButton->gameObject(), &shop.levelShopButton->gameObject(),
                                  &modeRow.selectModeButton->gameObject(),
                                  modeRow.challengeButton, modeRow.challengeQuitButton, modeRow.dailyChallengeButton,
                                  modeRow.dailyChallengeQuitButton, modeRow.luckyChallengeButton, modeRow.luckyChallengeQuitButton})
    if (bar) bar->addComponent<engine::SortingGroup>()->sortingOrder = kBarsOrder;

  // The tutorial's hand and hint.
  engine::GameObject* pointerObj = w.createObject("TubePointer", root);
  auto* pointer = pointerObj->addComponent<TubePointer>();
  pointerObj->addComponent<engine::Button>()->onClick.push_back([pointer] { pointer->release(); });
  pointer->iconPointer = w.createObject("IconPointer", pointerObj);
  pointer->iconTrue = w.createObject("IconTrue", root);
  pointer->iconFalse = w.createObject("IconFalse", root);
  pointer->iconTrue->setActive(false);
  pointer->iconFalse->setActive(false);
  pointerObj->setActive(false);
  tutorial->pointer = pointer;
  engine::GameObject* hint = w.createObject("HintText", ui);
  rectAt(hint, {0.5f, 1}, {0, -320}, {1000, 100});
  tutorial->textHint = hint->addComponent<engine::Text>();
  tutorial->textHint->fontSize = 46;
  tutorial->hintPlate = panels::plate(w, hint, "HintPlate", {1000, 88})->getComponent<engine::RectTransform>();
  hint->setActive(false);
  auto* hand = pointer->iconPointer->addComponent<engine::SpriteRenderer>();
  hand->sprite = engine::Assets::shared().sprite("images/hand.png");
  hand->sortingOrder = 2000;
  pointer->iconPointer->transform().setLocalPosition({0.3f, -0.9f, 0});  // the fingertip on the tube
  for (auto [mark, image] : {std::pair{pointer->iconTrue, "images/mark_true.png"}, std::pair{pointer->iconFalse, "images/mark_false.png"}}) {
    auto* sr = mark->addComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Assets::shared().sprite(image);
    sr->sortingOrder = 2000;
  }
  tutorial->hints = {"Tap the hand to lift this tube",
                     "Now tap the hand to pour it here",
                     "Well done! A tube of one colour is complete",
                     "Lift this tube again",
                     "Pour onto the same colour: the green mark",
                     "Well done! Now lift it once more",
                     "Now the other tube takes the colour",
                     "Well done! You're ready: sort every colour to win",
                     "Well done! You're ready: sort every colour to win"};

  // The result panels: a won level (next), and the last level of the list (play on).
  auto resultPanel = [&](const char* name, const char* title, const char* subtitle, const char* buttonName,
                         const char* buttonText) {
    // The card arrives once the last pour's tube is home and its sparkle has played.
    const panels::Modal m = panels::modal(w, ui, name, kResultCard, 0.25f, panels::kResultCardDelay);
    engine::Text* number = panels::label(panels::centred(w, m.dialog, "LevelNumber", {760, 70}, 262), "", 46);
    number->color = {0.80f, 0.84f, 1.0f, 1};
    panels::label(panels::centred(w, m.dialog, "Title", {760, 130}, 175), title, 84);
    panels::label(panels::centred(w, m.dialog, "Subtitle", {760, 90}, 60), subtitle, 46);
    engine::Button* next = panels::button(w, m.dialog, buttonName, buttonText, {460, 130}, -180);
    par->cardLines.push_back(buildParLine(w, m.dialog));
    // Sparkles burst at random above the dialog while the panel shows.
    panels::addCardSparkles(m.panel, buildExplosion, kResultCard.y);
    auto* panel = m.holder->addComponent<MainUI>();
    panel->panel = m.panel;
    panel->useAnimation = true;
    panel->appearDelay = panels::kResultCardDelay;
    result->levelNumberTexts.push_back(number);
    return std::pair{panel, next};
  };
  auto [levelPanel, nextButton] = resultPanel("LevelComplete", "Level complete!", "Every colour in its place", "NextButton", "Next");
  auto [allPanel, againButton] = resultPanel("AllLevelsComplete", "You did it!", "Every level is solved", "AgainButton", "Play on");
  result->levelCompleteUI = levelPanel;
  result->levelCompleteAllUI = allPanel;
  const ModeResultPanels modePanels = buildModeResultPanels(w, ui, buildExplosion);
  result->challengeCompleteUI = modePanels.fever;
  result->luckyChallengeCompleteUI = modePanels.mystery;
  par->cardLines.insert(par->cardLines.end(), modePanels.parLines.begin(), modePanels.parLines.end());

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

  // The win: confetti thrown up from both lower corners, over the board and the result panel's backdrop,
  // under its card and buttons.
  engine::GameObject* effects = w.createObject("EffectGroup", root);
  auto* fx = effects->addComponent<EffectGroup>();
  effects->addComponent<engine::SortingGroup>()->sortingOrder = panels::kWinEffectOrder;
  fx->effectWin1 = buildConfetti(w, effects, "EffectWin1", {-5.0f, -9.0f}, 62);
  fx->effectWin2 = buildConfetti(w, effects, "EffectWin2", {5.0f, -9.0f}, 118);
  fx->effectWin1->setActive(false);
  fx->effectWin2->setActive(false);

  // The controller and its configured references.
  engine::GameObject* gcObj = w.createObject("GameController", root);
  auto* gc = gcObj->addComponent<GameController>();
  gc->empetyTubeData = &emptyTubeRecord();
  gc->tubePf = buildTube;
  gc->tubeParent = tubes;
  gc->tubePosGrid = grid;
  gc->pourCeiling = barsBottom;
  gc->tubePosPf = slotTemplate;
  gc->gameResultCon = result;
  gc->tubePosUI = posUI;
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
  gc->levelText = levelLabel;
  gc->challengeButton = modeRow.challengeButton;
  gc->challengeQuitButton = modeRow.challengeQuitButton;
  gc->dailyChallengeButton = modeRow.dailyChallengeButton;
  gc->dailyChallengeQuitButton = modeRow.dailyChallengeQuitButton;
  gc->luckyChallengeButton = modeRow.luckyChallengeButton;
  gc->luckyChallengeQuitButton = modeRow.luckyChallengeQuitButton;
  gc->skipButton = &boosters.skipButton->gameObject();
  gc->undoButton = boosters.undoButton;
  gc->restartButton = restart->getComponent<engine::Button>();
  // Who hears the board: the daily run takes its completed tubes, the tutorial follows the pours it
  // asked for, the result flow opens at the win, the boosters and the dead-end card follow the board.
  gc->listen(*daily);
  gc->listen(*tutorial);
  gc->listen(*result);
  gc->listen(*boosters.speedUp);
  gc->listen(*boosters.toolZone);
  gc->listen(*deadEnd.watcher);
  restart->getComponent<engine::Button>()->onClick.push_back([gc] { gc->ReloadScene(); });
  settings.eraseButton->onClick.push_back([gc] { gc->reset(); });
  nextButton->onClick.push_back([gc] { gc->ReloadScene(); });
  // The dead-end card's Undo spends the undo booster's allowance (the card closes itself once the board
  // has a pour again); with none left it makes way for the booster's offer of a rewarded video.
  deadEnd.undoButton->onClick.push_back([gc, card = deadEnd.card] {
    const UserData* u = GameManager::instance ? GameManager::instance->userData.get() : nullptr;
    if (u && u->undoChance > 0 && gc->moveRecorder) {
      gc->moveRecorder->Undo();
      return;
    }
    card->closePanel();
    if (gc->toolZone) gc->toolZone->UndoButtonClick();
  });
  // Its extra tube is the booster's (its allowance, its offer of a video when none is left, its limit),
  // named on the card, so no hint first.
  deadEnd.extraTubeButton->onClick.push_back([gc] {
    if (UserData* u = GameManager::instance ? GameManager::instance->userData.get() : nullptr) u->isTutorialExtraTube = false;
    if (gc->toolZone) gc->toolZone->ExtraTubeButtonClick();
  });
  deadEnd.card->onOpen = [gc, button = deadEnd.extraTubeButton, undo = deadEnd.undoButton] {
    if (gc->toolZone) gc->toolZone->RefreshExtraTubeUI();
    button->interactable = !gc->toolZone || !gc->toolZone->extraTubeButton || gc->toolZone->extraTubeButton->interactable;
    // A board of the player's own is played without boosters (nor their videos): Restart alone.
    const bool own = gc->gameMode == GameMode::Custom;
    button->gameObject().setActive(!own);
    undo->gameObject().setActive(!own);
  };
  deadEnd.restartButton->onClick.push_back([gc] { gc->ReloadScene(); });
  gc->listen(*buildHintController(w, root, ui, boosters.toolZone, deadEnd.watcher));
  againButton->onClick.push_back([gc] { gc->ReloadScene(); });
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

engine::GameObject* buildTube(engine::World& w, engine::GameObject* parent) {
  engine::GameObject* o = w.createObject("Tube", parent);
  auto* t = o->addComponent<TubeController>();
  t->fillAmounts = kFillAmounts;
  t->rotationValues = kRotationValues;
  t->fillAmountCurve = fillCurve();
  t->scaleAndRotationMultiplierCurve = sarmCurve();
  t->rotationSpeedMultiplier = speedCurve();
  const engine::Color white{1, 1, 1, 1};
  t->bottleColors = {white, white, white, white};
  auto* col = o->addComponent<engine::BoxCollider2D>();
  col->size = {kTubeWidth + 0.3f, kTubeHeight + 0.3f};
  t->collider = col;
  t->sortingGroup = o->addComponent<engine::SortingGroup>();
  t->leftRotationPoint = w.createObject("LeftRotationPoint", o);
  t->leftRotationPoint->transform().setLocalPosition({-kTubeWidth / 2, kTubeHeight / 2, 0});
  t->rightRotationPoint = w.createObject("RightRotationPoint", o);
  t->rightRotationPoint->transform().setLocalPosition({kTubeWidth / 2, kTubeHeight / 2, 0});

  // Everything drawn sits on "Body", which the animator pops in and lifts while the tube stays put.
  engine::GameObject* body = w.createObject("Body", o);
  body->addComponent<engine::AlphaGroup>();
  t->body = body;
  t->anim = o->addComponent<engine::Animator>();
  t->anim->controller = engine::appearAndLiftController("Body", kLiftHeight, kAppearFrom);

  engine::GameObject* maskObj = w.createObject("FillMask", body);
  t->fillMask = maskObj->addComponent<engine::SpriteMask>();
  engine::GameObject* fill = w.createObject("Fill", body);
  t->fillSR = fill->addComponent<engine::SpriteRenderer>();
  t->fillSR->sprite = engine::Assets::shared().sprite("images/tube_fill.png");
  t->fillSR->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  t->fillSR->material = std::make_shared<engine::Material>();
  t->fillSR->sortingOrder = 1;
  // The colour symbols: just over the liquid (its order, made after it) and under the wave.
  engine::GameObject* symbolsObj = w.createObject("Symbols", body);
  t->symbolsSR = symbolsObj->addComponent<LayerSymbols>();
  t->symbolsSR->sprite = t->fillSR->sprite;
  t->symbolsSR->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  t->symbolsSR->sortingOrder = 1;
  t->symbolsSR->liquid = t->fillSR;
  t->symbolsSR->setEnabled(false);

  // The wave rides the level: its holder's y is the fill amount, in a frame spanning the inner room.
  engine::GameObject* liquidFrame = w.createObject("LiquidFrame", body);
  liquidFrame->transform().setLocalPosition({0, -kInnerHeight / 2, 0});
  liquidFrame->transform().setLocalScale({1, kInnerHeight, 1});
  t->waveFx = w.createObject("WaveFx", liquidFrame);
  engine::GameObject* wave = w.createObject("Wave", t->waveFx);
  wave->transform().setLocalScale({1, 1 / kInnerHeight, 1});
  wave->transform().setLocalPosition({0, -kWaveTuck, 0});  // tucked into the surface it rides on
  t->waveCrest = kWaveCrestOfQuad * kWaveHeight / kInnerHeight - kWaveTuck;
  auto* waveSR = wave->addComponent<engine::SpriteRenderer>();
  waveSR->sprite = engine::Assets::shared().sprite("images/wave.png");
  waveSR->maskInteraction = engine::MaskInteraction::VisibleInsideMask;
  waveSR->sortingOrder = 2;
  t->waveFx->setActive(false);

  engine::GameObject* border = w.createObject("Border", body);
  t->borderSR = border->addComponent<engine::SpriteRenderer>();
  t->borderSR->sortingOrder = 3;
  engine::GameObject* shade = w.createObject("GlassShade", body);
  shade->transform().setLocalScale(kGlassShadeScale);
  t->shadeSR = shade->addComponent<engine::SpriteRenderer>();
  t->shadeSR->color = kGlassShade;
  t->shadeSR->sortingOrder = -2;

  // Done: a halo behind the glass and a stopper on the lip, shown a moment after the tube completes.
  t->doneLook = w.createObject("DoneLook", body);
  t->doneLook->addComponent<engine::AlphaGroup>();
  engine::GameObject* glow = w.createObject("DoneGlow", t->doneLook);
  t->doneGlow = glow->addComponent<engine::SpriteRenderer>();
  t->doneGlow->sprite = engine::Assets::shared().sprite("images/done_glow.png");
  t->doneGlow->sortingOrder = -1;
  engine::GameObject* cap = w.createObject("DoneCap", t->doneLook);
  cap->transform().setLocalPosition({0, kTubeHeight / 2 + 0.02f, 0});
  t->doneCap = cap->addComponent<engine::SpriteRenderer>();
  t->doneCap->sprite = engine::Assets::shared().sprite("images/done_cap.png");
  t->doneCap->sortingOrder = 5;
  t->doneLook->setActive(false);

  const float layerHeight = kInnerHeight / 4;
  // The mystery covers: "Block" marks a layer the rules keep covered, "CoverLook" is the cover drawn,
  // which stays until the liquid above it has poured out and then pops away.
  for (int s = 0; s < 3; ++s) {
    const engine::Vec3 at{0, -kInnerHeight / 2 + layerHeight * (static_cast<float>(s) + 0.5f), 0};
    engine::GameObject* cover = w.createObject("Block" + std::to_string(s), body);
    cover->transform().setLocalPosition(at);
    cover->setActive(false);
    t->blocks[static_cast<std::size_t>(s)] = cover;
    engine::GameObject* look = w.createObject("CoverLook" + std::to_string(s), body);
    look->transform().setLocalPosition(at);
    auto* sr = look->addComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Assets::shared().sprite("images/cover_mystery.png");
    sr->sortingOrder = 4;
    look->setActive(false);
    t->coverLooks[static_cast<std::size_t>(s)] = look;
  }
  t->specialTubeSprites = {"images/tube_special_gold.png", "images/tube_special_rainbow.png"};
  t->specialTubeMasks = {"images/tube_special_gold_mask.png", "images/tube_special_rainbow_mask.png"};
  return o;
}

// The pour stream: a ribbon of liquid falling from the rim into the receiving tube, with droplets
// (coloured like the liquid) and, for the sparkle effect, glints that keep their own colour.
engine::GameObject* buildStream(engine::World& w, engine::GameObject* parent, bool sparkle) {
  engine::GameObject* o = w.createObject("PourStream", parent);
  auto* pp = o->addComponent<PourParticle>();
  pp->lineRenderer = o->addComponent<engine::LineRenderer>();
  pp->lineRenderer->useWorldSpace = false;
  pp->lineRenderer->positions = {{0, 0.05f, 0}, {0, -1.6f, 0}, {0, -3.4f, 0}};  // rim to the receiver's bottom
  pp->lineRenderer->startWidth = 0.17f;
  pp->lineRenderer->endWidth = 0.12f;
  pp->lineRenderer->texture = engine::Assets::shared().texture("images/stream.png");
  pp->lineRenderer->setEnabled(false);

  engine::GameObject* drops = w.createObject("Droplets", o);
  auto* d = drops->addComponent<engine::ParticleSystem>();
  d->sprite = engine::Assets::shared().sprite("images/particle_dot.png");
  d->rateOverTime = 45;
  d->startSpeed = 1.2f;
  d->startLifetime = 0.55f;
  d->startSize = 0.09f;
  d->direction = -90;
  d->spreadAngle = 25;
  d->gravity = {0, -9};
  d->endSizeFactor = 0.4f;
  pp->mainParticles.push_back(d);
  // Where it lands: a small crown of droplets thrown up off the surface, in the liquid's colour (the
  // stream keeps it on the receiver's surface).
  engine::GameObject* splashObj = w.createObject("Splash", o);
  splashObj->transform().setLocalPosition({0, -3.4f, 0});
  auto* splash = splashObj->addComponent<engine::ParticleSystem>();
  splash->sprite = engine::Assets::shared().sprite("images/particle_dot.png");
  splash->rateOverTime = 55;
  splash->startSpeed = 1.5f;
  splash->startSpeedSpread = 0.4f;
  splash->startLifetime = 0.3f;
  splash->startSize = 0.075f;
  splash->direction = 90;
  splash->spreadAngle = 62;
  splash->radius = 0.05f;
  splash->gravity = {0, -11};
  splash->endSizeFactor = 0.5f;
  splash->maxParticles = 64;
  splash->seed = 5;
  pp->mainParticles.push_back(splash);
  pp->splash = splash;
  if (sparkle) {
    engine::GameObject* glints = w.createObject("Glints", o);
    auto* g = glints->addComponent<engine::ParticleSystem>();
    g->sprite = engine::Assets::shared().sprite("images/sparkle.png");
    g->startColor = {1, 0.97f, 0.85f, 1};
    g->rateOverTime = 18;
    g->startSpeed = 0.8f;
    g->startLifetime = 0.7f;
    g->startSize = 0.22f;
    g->spreadAngle = 70;
    g->angularSpeed = 180;
    pp->extraParticles.push_back(g);
  }
  return o;
}

engine::GameObject* buildPourStream(engine::World& w, engine::GameObject* parent) { return buildStream(w, parent, false); }

void registerTemplates() {
  registerTemplate("pour_splash", buildPourStream);
  registerTemplate("pour_sparkle", [](engine::World& w, engine::GameObject* parent) { return buildStream(w, parent, true); });
  registerPourStreamLooks();
}

void registerScenes(engine::World& world, const Content& content) {
  registerTemplates();
  world.registerScene(kStartScreen, "StartScreen", [&content](engine::World& w) { buildStartScreen(w, content); });
  world.registerScene(kLevel, "Level", [&content](engine::World& w) {
    buildLevel(w, content);
    engine::prepareDrawing(w);  // its panels take nothing from the heap when first shown
  });
}

}  // namespace game::scenes
