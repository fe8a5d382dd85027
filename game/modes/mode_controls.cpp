#include "game/modes/mode_controls.h"

#include "game/modes/game_controller.h"
#include "game/modes/daily_challenge_controller.h"
#include "game/shell/panel_builder.h"

namespace game {

namespace {
void onClick(engine::GameObject* o, std::function<void()> fn) {
  if (!o) return;
  if (auto* b = o->getComponent<engine::Button>()) b->onClick.push_back(std::move(fn));
}
}  // namespace

void wireModeControls(GameController& gc, const TopMenuParts& row, const SelectModePopupParts& popupParts,
                      const DailyPanelsParts& daily, const ModeBoards& boards) {
  GameController* g = &gc;
  SelectModePopup* popup = popupParts.popup;
  DailyStartUI* card = daily.startCard;

  row.selectModeButton->onClick.push_back([popup] { popup->openPanel(); });
  // The daily run opens at best level 8, wherever it is entered from: before that the row's Daily
  // button shows the mode popup, whose Daily entry says so.
  onClick(row.dailyChallengeButton, [popup, card] {
    if (SelectModePopup::dailyUnlocked())
      card->openPanel();
    else
      popup->openPanel();
  });
  popup->btnDaily->onClick.push_back([popup, card] {
    popup->closePanel();
    card->openPanel();
  });

  auto board = [g, popup](const std::function<void()>& open, GameMode mode, bool fromPopup) -> std::function<void()> {
    if (open)
      return [popup, open, fromPopup] {
        if (fromPopup) popup->closePanel();
        open();
      };
    if (fromPopup) return [g, mode] { g->switchGameMode(static_cast<int32_t>(mode)); };
    return [popup] { popup->openPanel(); };
  };
  onClick(row.challengeButton, board(boards.openFever, GameMode::Challenge, false));
  onClick(row.luckyChallengeButton, board(boards.openMystery, GameMode::LuckyChallenge, false));
  popup->btnFever->onClick.push_back(board(boards.openFever, GameMode::Challenge, true));
  popup->btnMystery->onClick.push_back(board(boards.openMystery, GameMode::LuckyChallenge, true));

  daily.startButton->onClick.push_back([g] {
    if (g->dailyChallengeCon) g->dailyChallengeCon->startButtonOnClick();
    g->switchGameMode(static_cast<int32_t>(GameMode::DailyChallenge));
  });
  // Back to the main levels, which go on at the player's best level (the level start's rule).
  for (engine::GameObject* quit : {row.challengeQuitButton, row.dailyChallengeQuitButton, row.luckyChallengeQuitButton})
    onClick(quit, [g] { g->goDefaultGameMode(); });
}

void addModeLinks(HouseLinks& links, const SelectModePopupParts& popupParts, const DailyPanelsParts& daily,
                  const ModeBoards& boards) {
  // Over whatever shows already (after a won level, its result card): the card stays underneath.
  SelectModePopup* popup = popupParts.popup;
  auto lead = [popup](int32_t unlockLevel, engine::GameObject* holder, std::function<void()> open) {
    return [popup, unlockLevel, holder, open = std::move(open)] {
      if (SelectModePopup::unlocked(unlockLevel) && open) {
        if (holder) panels::bringToFront(*holder);
        open();
      } else {
        panels::bringToFront(popup->gameObject());
        popup->openPanel();
      }
    };
  };
  // What is promoted: a mode once it is open; of the modes still locked only the next to open, with
  // when it opens; the daily run only while today's run is there to play.
  auto offer = [](int32_t unlockLevel, const char* opensLine) {
    return [unlockLevel, opensLine]() -> LinkOffer {
      if (SelectModePopup::unlocked(unlockLevel)) return {};
      for (int32_t other : {SelectModePopup::kDailyUnlockLevel, SelectModePopup::kFeverUnlockLevel,
                            SelectModePopup::kMysteryUnlockLevel})
        if (other < unlockLevel && !SelectModePopup::unlocked(other)) return {LinkOffer::Kind::Hidden, {}};
      return {LinkOffer::Kind::Later, opensLine};
    };
  };
  auto dailyOffer = [opens = offer(SelectModePopup::kDailyUnlockLevel, "The daily run opens at level 8")]() -> LinkOffer {
    LinkOffer o = opens();
    const GameController* gc = GameController::instance.get();
    if (o.kind == LinkOffer::Kind::Open && gc && gc->dailyChallengeCon && !gc->dailyChallengeCon->isAvailable)
      return {LinkOffer::Kind::Later, "A new daily run opens tomorrow"};
    return o;
  };
  links.add("mode/daily", lead(SelectModePopup::kDailyUnlockLevel, &daily.startCard->gameObject(),
                               [card = daily.startCard] { card->openPanel(); }),
            dailyOffer);
  links.add("mode/fever", lead(SelectModePopup::kFeverUnlockLevel, boards.feverHolder, boards.openFever),
            offer(SelectModePopup::kFeverUnlockLevel, "Fever mode opens at level 10"));
  links.add("mode/mystery", lead(SelectModePopup::kMysteryUnlockLevel, boards.mysteryHolder, boards.openMystery),
            offer(SelectModePopup::kMysteryUnlockLevel, "Mystery levels open at level 15"));
}

}  // namespace game
