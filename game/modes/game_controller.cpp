#include "game/modes/game_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/physics2d.h"
#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "engine/render/assets.h"
#include "game/board/database_controller.h"
#include "game/board/move_recorder.h"
#include "game/board/pour_stream_pool.h"
#include "game/board/tube_controller.h"
#include "game/board/templates.h"
#include "game/board/tube_pos_ui.h"
#include "game/modes/custom_board.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/modes/game_result_controller.h"
#include "game/modes/lucky_challenge_controller.h"
#include "game/modes/top_menu_ui.h"
#include "game/progress/game_manager.h"
#include "game/progress/item_save_data.h"
#include "game/progress/preference_keys.h"
#include "game/progress/shop_ads.h"
#include "game/progress/speed_up_controller.h"
#include "game/progress/tutorial_controller.h"
#include "game/progress/ui_tool_zone.h"
#include "game/shell/effect_group.h"
#include "game/shell/notification_manager.h"
#include "game/shell/scene_controller.h"
#include "game/shell/sound_local_assets.h"
#include "services/analytics.h"

namespace game {

const char* gameModeName(GameMode m) {
  switch (m) {
    case GameMode::Default: return "Default";
    case GameMode::Challenge: return "Challenge";
    case GameMode::DailyChallenge: return "DailyChallenge";
    case GameMode::LuckyChallenge: return "LuckyChallenge";
    case GameMode::Custom: return "Custom";
  }
  return "Default";
}

namespace {
engine::PreferenceStore& prefs() { return *engine::PreferenceStore::current(); }
UserData& user() { return *GameManager::instance->userData; }

void setInteractable(engine::GameObject* o, bool on) {
  if (!o) return;
  if (auto* b = o->getComponent<engine::Button>()) b->interactable = on;
}

// Content rules keep stored indexes inside their lists; should broken content or a hand-edited store
// break that, play the nearest level and say so rather than read past the list.
template <class List>
int32_t clampIndex(int32_t index, const List& list, const char* listName) {
  const int32_t n = static_cast<int32_t>(list.size());
  if (index >= 0 && index < n) return index;
  const int32_t fixed = std::clamp(index, 0, std::max(0, n - 1));
  engine::Log::error(std::string("Level ") + std::to_string(index) + " is outside " + listName + " (" +
                     std::to_string(n) + " entries); playing level " + std::to_string(fixed));
  return fixed;
}

engine::DateTime localNow(engine::World& w) {
  return engine::DateTime(w.clock().localNowTicks(), engine::DateTimeKind::Local);
}
}  // namespace

void GameController::awake() {
  BoardController::awake();
  if (!instance) instance = this;
  listen(*this);  // the board's sounds
}

void GameController::onSound(std::string_view name) { PlayLocalSound(name); }

void GameController::start() {
  const PreferenceKeys& keys = PreferenceKeys::keys();
  // 1-2
  if (itemSaveData) itemSaveData->load();
  PlayLocalMusic("bgm", false);

  // 3. Daily availability.
  if (prefs().getString(keys.lastLoginDate, "").empty()) {
    if (dailyChallengeCon) {
      if (dailyChallengeCon->startButton) dailyChallengeCon->startButton->interactable = true;
      dailyChallengeCon->isAvailable = true;
    }
    prefs().setInt(keys.dailyChAvailable, 1);
    prefs().setString(keys.lastLoginDate, localNow(world()).toText());
  } else {
    startRoutine(checkLoginDate());
  }

  // 4. The mode. From best level 2 on the main progression is the mystery list, so a stored 0 (every
  // launch, every way back) or 3 plays it; a stored 1 or 2 is a player's own choice of fever or daily
  // and is honoured, or those modes, unlocked far beyond level 2, could never be played.
  const int32_t stored = prefs().getInt(keys.gameMode, 0);
  GameMode mode = GameMode::Default;
  if (user().bestLevel >= 2) {
    mode = stored == 1 ? GameMode::Challenge : stored == 2 ? GameMode::DailyChallenge : GameMode::LuckyChallenge;
    user().isTutorial = false;
  } else if (stored == 3) {
    mode = GameMode::LuckyChallenge;
  } else if (stored == 2) {
    mode = GameMode::DailyChallenge;
  } else if (stored == 1) {
    mode = GameMode::Challenge;
  }

  // A board of the player's own is played until they leave it.
  if (CustomBoard::active()) mode = GameMode::Custom;
  // 5-6
  setUpMode(mode);
  if (topMenuUI) topMenuUI->RefreshUI();

  // 7-9
  const std::string extraKey = keys.extraTubeCount + std::to_string(static_cast<int>(gameMode));
  extraTubeCount = prefs().getInt(extraKey, 0);
  if (extraTubeCount < 0 || extraTubeCount > kMaxExtraTubes) {
    const int32_t fixed = std::clamp(extraTubeCount, 0, kMaxExtraTubes);
    engine::Log::error("stored " + extraKey + " " + std::to_string(extraTubeCount) + " is outside 0 to " +
                       std::to_string(kMaxExtraTubes) + "; playing with " + std::to_string(fixed));
    extraTubeCount = fixed;
  }
  if (tubePosUI) tubePosUI->startUp();
  // The daily run is one timed run, whatever board it starts from: its title says so.
  if (levelText)
    levelText->text = gameMode == GameMode::DailyChallenge ? "Daily run"
                      : gameMode == GameMode::Custom      ? "Your board"
                                                          : "Level " + std::to_string(level);

  // 10. The equipped skin.
  takeEquippedSkin();
  SetBgSpriteTex();

  // 11-13
  tubesToComplete = levelData->tubeToComplete > 0 ? levelData->tubeToComplete
                                                  : static_cast<int32_t>(levelData->tubeDatas.size());
  startRoutine(spawnTubes());
  logLevelEvent("Level_Start");
}

void GameController::setUpMode(GameMode mode) {
  const PreferenceKeys& keys = PreferenceKeys::keys();
  const LevelDatabase& db = *DatabaseController::instance->levelData;
  auto remove = [this](engine::Ref<engine::GameObject>& o) {
    if (o) world().destroy(o.get());
    o = nullptr;
  };
  auto show = [](engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
  };
  gameMode = mode;
  switch (mode) {
    case GameMode::LuckyChallenge: {
      // A card chosen on the mystery board (stored 3) plays that card. Every other way here (a launch,
      // a Quit, a Next, a skip) is the main progression, which goes on at the player's best level: the
      // index the cards store is theirs alone.
      const bool chosenCard = prefs().getInt(keys.gameMode, 0) == static_cast<int32_t>(GameMode::LuckyChallenge);
      mainProgression = !chosenCard;
      level = clampIndex(chosenCard ? prefs().getInt(keys.levelGameMode + "3", 0) : user().bestLevel,
                         db.luckyChallengeLevels, "luckyChallengeLevels");
      levelData = db.luckyChallengeLevels[static_cast<std::size_t>(level)].levelData;
      remove(dailyChallengeButton);
      remove(challengeButton);
      setInteractable(luckyChallengeButton.get(), false);
      // Its Quit leads back to the main levels: only a chosen card has somewhere else to go back from.
      show(luckyChallengeQuitButton, chosenCard);
      if (levelText) show(&levelText->gameObject(), true);
      // Skipping is a tool of the main progression; a card chosen from a board is played as it is.
      show(skipButton, mainProgression);
      if (luckyChallengeCon) luckyChallengeCon->isActive = true;
      coveredLayers = luckyChallengeCon != nullptr;
      services::AnalyticsService::current().logEvent("MysteryMode_Start");
      break;
    }
    case GameMode::DailyChallenge: {
      const int32_t count = static_cast<int32_t>(db.dailyLevels.size());
      level = world().random().range(1, count);
      level = clampIndex(level, db.dailyLevels, "dailyLevels");
      levelData = db.dailyLevels[static_cast<std::size_t>(level)];
      remove(luckyChallengeButton);
      remove(challengeButton);
      setInteractable(dailyChallengeButton.get(), false);
      show(dailyChallengeQuitButton, true);
      show(skipButton, false);
      if (undoButton) undoButton->interactable = false;
      if (restartButton) restartButton->interactable = false;
      if (dailyChallengeCon) dailyChallengeCon->isActive = true;
      specialTubes = dailyChallengeCon != nullptr;
      stripOverBoard = true;
      // Its completed tubes leave the board: no pour can be taken back.
      if (moveRecorder) moveRecorder->undoOffered = false;
      services::AnalyticsService::current().logEvent("DailyMode_Start");
      break;
    }
    case GameMode::Challenge:
      level = clampIndex(prefs().getInt(keys.levelGameMode + "1", 0), db.challengeLevels, "challengeLevels");
      levelData = db.challengeLevels[static_cast<std::size_t>(level)].levelData;
      remove(dailyChallengeButton);
      remove(luckyChallengeButton);
      setInteractable(challengeButton.get(), false);
      show(challengeQuitButton, true);
      if (levelText) show(&levelText->gameObject(), false);
      show(skipButton, false);
      services::AnalyticsService::current().logEvent("FeverMode_Start");
      break;
    case GameMode::Custom:
      static_assert(static_cast<int>(GameMode::Custom) == kCustomModeIndex);
      level = 0;
      levelData = CustomBoard::level();
      remove(dailyChallengeButton);
      remove(challengeButton);
      remove(luckyChallengeButton);
      if (levelText) show(&levelText->gameObject(), true);
      show(skipButton, false);
      // The boosters spend allowances and the skip moves progress: a board of one's own is played bare.
      if (toolZone) toolZone->closePanel();
      break;
    case GameMode::Default:
      mainProgression = true;
      show(skipButton, true);
      level = clampIndex(user().bestLevel, db.luckyChallengeLevels, "luckyChallengeLevels");
      levelData = db.luckyChallengeLevels[static_cast<std::size_t>(level)].levelData;
      if (user().isTutorial) {
        if (toolZone) toolZone->closePanel();
        if (itemSaveData) {
          for (int32_t id : {1, 202, 101}) itemSaveData->ownedItems.push_back(id);
          itemSaveData->save();
        }
        if (tutorialController) tutorialController->startRoutine(tutorialController->StartTutorial());
      } else if (toolZone) {
        toolZone->openPanel();
      }
      break;
  }
}

void GameController::logLevelEvent(const char* name) {
  services::AnalyticsService::current().logEvent(
      name, {{services::AnalyticsService::kParameterLevel, int64_t{level}},
             {"GameMode", std::string(gameModeName(gameMode))}});
}

void GameController::ReloadScene() {
  if (EffectGroup* fx = EffectGroup::Instance()) fx->StopEffectWin();
  world().loadScene(world().activeScene());
  if (topMenuUI) topMenuUI->RefreshUI();
  logLevelEvent("Level_Restart");
}

void GameController::reset() {
  // The reminders are cancelled while the store still names them; the start screen schedules new ones.
  NotificationManager::cancelScheduled();
  CustomBoard::leave();
  prefs().deleteAll();
  // The game manager outlives the reload and every later save point writes its record: it gets a
  // fresh one now, and the store goes to disk at once, so the old progress can never come back.
  if (GameManager* gm = GameManager::instance.get()) {
    if (gm->userData)
      *gm->userData = UserData();  // keeps the listeners attached to the record
    else
      gm->userData = std::make_unique<UserData>();
    gm->SaveUserData();
  }
  prefs().save();  // a failure is logged by the store
  if (SceneController* sc = SceneController::instance.get()) world().loadScene(sc->startScreen);
}

void GameController::update() { CheckResetToolChance(); }

void GameController::CheckResetToolChance() {
  if (timeCheckResetToolInterval > 0) {
    timeCheckResetToolInterval -= world().time().deltaTime;
    return;
  }
  timeCheckResetToolInterval = kResetToolCheckSeconds;
  const engine::DateTime now = localNow(world());
  UserData& u = user();
  if (now.secondsSince(u.LastTimeResetToolChance()) < kResetToolIntervalSeconds) return;
  u.refillBoosters();
  u.setLastTimeResetToolChance(now);
}

void GameController::SkipLevel() {
  user().skipChance -= 1;
  user().bestLevel = level + 1;
  ReloadScene();  // the load happens at the end of the frame; `level` is still the skipped one
  logLevelEvent("Level_Skip");
}

void GameController::SpeedUp() {
  if (speedUpCon) speedUpCon->startSpeedUp();
  services::AnalyticsService::current().logEvent("SpeedUp");
}

void GameController::AddExtraTubeChance() { user().extraTubeChance += 1; }

void GameController::AddExtraTubeAddExtraTube() {
  // At most five a level, and never more than the board has room for.
  if (extraTubeCount > kMaxExtraTubes - 1 || !boardHasRoom()) return;
  user().extraTubeChance -= 1;
  extraTubeCount += 1;
  prefs().setInt(PreferenceKeys::keys().extraTubeCount + std::to_string(static_cast<int>(gameMode)), extraTubeCount);
  if (tubePosUI) tubePosUI->prepare(1);
  startRoutine(spawnEmpetyTube());
  logLevelEvent("AddExtraTube");
}

void GameController::takeEquippedSkin() {
  const ItemDatabase* items = DatabaseController::instance->itemData;
  // A record naming an item the catalogue lacks, or one of another kind (hand-edited, or written with
  // other content), plays with the default item, said once: the record is mended in memory, so the
  // shop shows what is worn. Content without the default item keeps what it finds.
  static const UserData fresh;
  auto equipped = [&](int32_t& id, ItemType type, int32_t fallback, const char* what) -> const ItemData* {
    const ItemData* item = items->getItemById(id);
    if (item && item->itemType == type) return item;
    const ItemData* standard = items->getItemById(fallback);
    if (!standard || standard->itemType != type) return item;
    engine::Log::error(std::string("The player record equips ") + what + " " + std::to_string(id) + ", which " +
                       (item ? "is not a " + std::string(what) : "the item catalogue does not have") +
                       "; playing with the default " + what + ", item " + std::to_string(fallback));
    id = fallback;
    return standard;
  };
  if (const ItemData* tube = equipped(user().currentEquipTubeID, ItemType::Tube, fresh.currentEquipTubeID, "tube skin")) {
    tubeBorderSprite = tube->sprite;
    tubeFillShader = tube->shader;
    waveShader = tube->waveShader;
    // An equipped pour effect with a stream of its own pours in place of the skin's stream.
    const ItemData* fx = items->getItemById(user().currentEquipPourID);
    const bool ownStream = fx && fx->itemType == ItemType::PourEffect && !fx->pourParticle.empty();
    if (pourLook != (ownStream ? fx->pourParticle : tube->pourParticle) || !pourParticle) {
      pourLook = ownStream ? fx->pourParticle : tube->pourParticle;
      pourParticle = findTemplate(pourLook);
    }
    if (pourStreams) {
      pourStreams->setLook(pourLook, pourParticle);
      pourStreams->prepare(PourStreamPool::kReady);
    }
    useWave = tube->useWave;
    tubeSkinID = tube->id;
  }
  if (const ItemData* bg = equipped(user().currentEquipBGID, ItemType::Background, fresh.currentEquipBGID, "background")) {
    backgroundSprite = bg->sprite;
    backgroundID = bg->id;
  }
}

void GameController::SetBgSpriteTex() {
  bgSpriteTex = engine::Assets::shared().spriteCopy(backgroundSprite);
  if (background) {
    background->sprite.clear();
    background->texture = bgSpriteTex;
  }
}

void GameController::reloadSkin() {
  takeEquippedSkin();
  for (TubeController* t : tubes) {
    // A daily tube in its special look keeps it: the look is what tells its bonus.
    const bool special = std::find(t->specialTubeSprites.begin(), t->specialTubeSprites.end(), t->borderSprite) !=
                         t->specialTubeSprites.end();
    if (!special) t->setBorderSprite(tubeBorderSprite);
    t->setShaders(tubeFillShader, useWave ? waveShader : std::string());
    t->pourParticlePf = pourParticle;
    t->useWave = useWave;
    t->skinID = tubeSkinID;
  }
  SetBgSpriteTex();
}

void GameController::changeSkinButtonOnClick() {
  reloadSkin();
  // Never over a won level's result card that the player has not seen yet.
  if (gameResultCon && gameResultCon->winCardUnseen()) return;
  if (user().bestLevel >= 5) shop_ads::showInterstitial();
}

bool GameController::tutorialRunning() const {
  return GameManager::instance && GameManager::instance->userData && gameMode != GameMode::Custom && user().isTutorial;
}

void GameController::switchGameMode(int32_t index) {
  CustomBoard::leave();
  prefs().setInt(PreferenceKeys::keys().gameMode, index);
  ReloadScene();
}

void GameController::goDefaultGameMode() {
  CustomBoard::leave();
  prefs().setInt(PreferenceKeys::keys().gameMode, 0);
  if (GameController* gc = instance.get()) gc->ReloadScene();
}

engine::Routine GameController::checkLoginDate() {
  const PreferenceKeys& keys = PreferenceKeys::keys();
  std::string text;  // kept across the checks: reading the stored date needs no new room
  for (;;) {
    const engine::DateTime now = localNow(world());
    prefs().readString(keys.lastLoginDate, text);
    engine::DateTime stored = now;
    if (!text.empty()) {
      // A text that no longer parses counts as another day, so the daily run cannot stay locked.
      stored = engine::DateTime::parse(text).value_or(engine::DateTime());
    }
    if (now.date() != stored.date()) {
      if (dailyChallengeCon) {
        if (dailyChallengeCon->startButton) dailyChallengeCon->startButton->interactable = true;
        dailyChallengeCon->isAvailable = true;
      }
      prefs().setInt(keys.dailyChAvailable, 1);
      prefs().setString(keys.lastLoginDate, now.toText());
    }
    co_await engine::seconds(5);
  }
}

}  // namespace game
