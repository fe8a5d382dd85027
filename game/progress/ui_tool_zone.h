#pragma once
// The booster panel under the board: a button per row of the booster table (booster_table.h), each
// with a count label showing its allowance and an ad badge shown instead when the allowance is used
// up. How a press goes is the table's (booster_table.h); the hint flags and allowances change in
// memory only and reach the store at the next save.
#include <array>

#include "engine/ui/widgets.h"
#include "game/board/board_events.h"
#include "game/progress/booster_table.h"
#include "game/shell/main_ui.h"

namespace game {

class UIGuide;

class UIToolZone : public MainUI, public BoardEvents {
 public:
  // One booster's pieces, all configured: its button, the count label, the ad badge and the disc behind
  // the count.
  struct BoosterWidgets {
    engine::Button* button = nullptr;
    engine::Text* countText = nullptr;
    engine::Image* byAds = nullptr;
    engine::Image* countBadge = nullptr;
  };
  UIGuide* uiGuide = nullptr;
  std::array<BoosterWidgets, kBoosterCount> widgets{};
  BoosterWidgets& widgetsOf(BoosterId id) { return widgets[static_cast<std::size_t>(id)]; }
  const BoosterWidgets& widgetsOf(BoosterId id) const { return widgets[static_cast<std::size_t>(id)]; }

  // The four first boosters' pieces by their own names (views of `widgets`).
  engine::Image*& extraTubeByAds = widgetsOf(BoosterId::ExtraTube).byAds;
  engine::Button*& extraTubeButton = widgetsOf(BoosterId::ExtraTube).button;
  engine::Text*& extraTubeCountText = widgetsOf(BoosterId::ExtraTube).countText;
  engine::Image*& extraTubeCountBadge = widgetsOf(BoosterId::ExtraTube).countBadge;
  engine::Image*& speedUpByAds = widgetsOf(BoosterId::SpeedUp).byAds;
  engine::Button*& speedUpButton = widgetsOf(BoosterId::SpeedUp).button;
  engine::Text*& speedUpCountText = widgetsOf(BoosterId::SpeedUp).countText;
  engine::Image*& skipByAds = widgetsOf(BoosterId::Skip).byAds;
  engine::Button*& skipButton = widgetsOf(BoosterId::Skip).button;
  engine::Text*& skipCountText = widgetsOf(BoosterId::Skip).countText;
  engine::Image*& undoByAds = widgetsOf(BoosterId::Undo).byAds;
  engine::Button*& undoButton = widgetsOf(BoosterId::Undo).button;
  engine::Text*& undoCountText = widgetsOf(BoosterId::Undo).countText;

  // Runs on every opening: the base's Init, then RefreshUI.
  void Init() override;
  // A panel the scene starts with shown (it is opened only in the main progression) shows its counts
  // from the first frame too.
  void start() override;
  // Every booster's display, in table order.
  void RefreshUI();
  // One booster's: allowance 0 or less shows the ad badge and an empty count, otherwise the count in
  // decimal; then whatever more its row shows.
  void refresh(const Booster& b);
  void RefreshSkipUI() { refresh(booster(BoosterId::Skip)); }
  void RefreshSpeedUpUI() { refresh(booster(BoosterId::SpeedUp)); }
  void RefreshUndoUI() { refresh(booster(BoosterId::Undo)); }
  // Also: the button takes presses while fewer than 5 extra tubes stand on the board or no allowance
  // is left (then it offers the ad); with 5 extra tubes and an allowance left it is disabled.
  void RefreshExtraTubeUI() { refresh(booster(BoosterId::ExtraTube)); }

  // What the board tells the panel: once the level's tubes stand, whether the board has room for an
  // extra tube (RefreshExtraTubeUI); a pour taken back spends an undo (the allowance and its count).
  void onBoardChanged(BoardChange change) override;

  // A press of booster `b`'s button (the steps are in booster_table.h).
  void press(const Booster& b);
  void SkipLevelButtonOnClick() { press(booster(BoosterId::Skip)); }
  void SpeedUpButtonClick() { press(booster(BoosterId::SpeedUp)); }
  void ExtraTubeButtonClick() { press(booster(BoosterId::ExtraTube)); }
  void UndoButtonClick() { press(booster(BoosterId::Undo)); }

 private:
  // Opens the guide with `hint`, its tail over `button`, when `flag` is still set (and clears it); true
  // when it did.
  bool showHintOnce(bool& flag, const char* hint, const engine::Button* button);
};

}  // namespace game
