#include "game/progress/booster_table.h"

#include "game/modes/game_controller.h"
#include "game/board/move_recorder.h"
#include "game/progress/hint_controller.h"
#include "game/progress/ui_tool_zone.h"
#include "game/progress/user_data.h"
#include "services/analytics.h"

namespace game {

namespace {

void logEvent(const char* name) { services::AnalyticsService::current().logEvent(name); }

// ---- the actions (step 3 of a press: the allowance is above 0) -------------------------------------

// Takes back the last pour; the move recorder spends the allowance only when a pour is taken back.
void useUndo(UIToolZone&, UserData&) {
  const GameController* gc = GameController::instance.get();
  if (gc && gc->moveRecorder) gc->moveRecorder->Undo();
  logEvent("Revert_ShowReward");
}

// Asks for a hint of the position; the allowance is spent when one shows (a lost position, or one the
// covers hide, costs nothing).
void useHint(UIToolZone&, UserData&) {
  if (HintController* h = HintController::instance.get()) h->request();
}

// The hint takes presses while it may be asked for (not in the daily run) and no search is running.
void refreshHint(UIToolZone& zone, const UserData&) {
  const HintController* h = HintController::instance.get();
  const bool acts = h && h->available() && !h->searching();
  UIToolZone::BoosterWidgets& w = zone.widgetsOf(BoosterId::Hint);
  if (w.button) w.button->interactable = acts;
  if (!acts && w.byAds) w.byAds->gameObject().setActive(false);
}

// The game controller adds the tube and spends the allowance only when it does.
void useExtraTube(UIToolZone&, UserData&) {
  if (GameController* gc = GameController::instance.get()) gc->AddExtraTubeAddExtraTube();
}

void useSpeedUp(UIToolZone&, UserData& user) {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  gc->SpeedUp();
  user.speedChance -= 1;
}

// SkipLevel spends the skip.
void useSkip(UIToolZone&, UserData&) {
  GameController* gc = GameController::instance.get();
  if (!gc) return;
  gc->SkipLevel();
  logEvent("SkipLevel_ShowReward");
}

// The extra tube's button takes presses while fewer than 5 extra tubes stand on the board or no
// allowance is left (then it offers the ad), and never once the board is full; a button that will not
// act offers no video, and the disc behind the count goes when there is no count to show.
void refreshExtraTube(UIToolZone& zone, const UserData& user) {
  UIToolZone::BoosterWidgets& w = zone.widgetsOf(BoosterId::ExtraTube);
  const GameController* gc = GameController::instance.get();
  const int32_t added = gc ? gc->extraTubeCount : 0;
  const bool room = !gc || gc->boardHasRoom();
  const bool acts = room && (added < GameController::kMaxExtraTubes || user.extraTubeChance < 1);
  if (w.button) w.button->interactable = acts;
  if (!acts && w.byAds) w.byAds->gameObject().setActive(false);
  if (w.countBadge) w.countBadge->gameObject().setActive(acts || user.extraTubeChance > 0);
}

// clang-format off
constexpr Booster kRows[] = {
    {BoosterId::Undo, "Undo", "Undo", "images/icon_undo.png", "Undo: take back your last pour",
     "undoChance", "MAXUNDOCHANCE", "isTutorialUndo", 3,
     &UserData::undoChance, &UserData::MAXUNDOCHANCE, &UserData::isTutorialUndo,
     useUndo, "Revert", true, nullptr},
    {BoosterId::Hint, "Hint", "Hint", "images/icon_hint.png", "Hint: the best next pour",
     "hintChance", "MAXHINTCHANCE", "isTutorialHint", 3,
     nullptr, nullptr, nullptr,
     useHint, nullptr, false, refreshHint},
    {BoosterId::ExtraTube, "ExtraTube", "Tube", "images/icon_extra_tube.png", "Extra tube: one more empty tube",
     "extraTubeChance", "MAXEXTRATUBECHANCE", "isTutorialExtraTube", 3,
     &UserData::extraTubeChance, &UserData::MAXEXTRATUBECHANCE, &UserData::isTutorialExtraTube,
     useExtraTube, nullptr, false, refreshExtraTube},
    {BoosterId::SpeedUp, "SpeedUp", "Speed", "images/icon_speed_up.png", "Speed up: faster pours for two levels",
     "speedChance", "MAXSPEEDCHANCE", "isTutorialSpeedUp", 0,
     &UserData::speedChance, &UserData::MAXSPEEDCHANCE, &UserData::isTutorialSpeedUp,
     useSpeedUp, "Speedup_ShowReward", false, nullptr},
    {BoosterId::Skip, "Skip", "Skip", "images/icon_skip.png", "Skip: go on to the next level",
     "skipChance", "MAXSKIPCHANCE", "isTutorialSkip", 3,
     &UserData::skipChance, &UserData::MAXSKIPCHANCE, &UserData::isTutorialSkip,
     useSkip, nullptr, false, nullptr},
};
// clang-format on

static_assert(std::size(kRows) == kBoosterCount);
constexpr bool rowsInIdOrder() {
  for (std::size_t i = 0; i < kBoosterCount; ++i)
    if (static_cast<std::size_t>(kRows[i].id) != i) return false;
  return true;
}
static_assert(rowsInIdOrder(), "each booster's row stands at its id");

}  // namespace

std::span<const Booster> boosters() { return kRows; }

const Booster& booster(BoosterId id) { return kRows[static_cast<std::size_t>(id)]; }

const Booster* findBooster(std::string_view name) {
  for (const Booster& b : kRows)
    if (name == b.name) return &b;
  return nullptr;
}

}  // namespace game
