#pragma once
// The settings panel: the music, effects and colour-symbols switches, the analytics and reminder switches
// (kept in their own preference keys, stored at once), and the shop-view event.
//
// While the component is enabled its listeners sit on both toggles; enabling it also brings the toggles
// to the record's switches (RefreshUI), and a toggle that changes on the way tells the sound player, so
// this is when stored switches take effect. Disabling it takes the listeners off and saves the record.
// The component belongs on an object that is active whenever the level scene is, with `panel` a child
// that it shows and hides; closing the panel is a save point of the record as well.
#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/widgets.h"

namespace game {

class SettingsUI : public engine::Component {
 public:
  static constexpr double kCloseSeconds = 0.25;

  engine::GameObject* panel = nullptr;   // configured
  engine::Animator* anim = nullptr;      // taken from this object at first start
  engine::Toggle* toggleMusic = nullptr;  // configured
  engine::Toggle* toggleSFX = nullptr;    // configured
  engine::Toggle* toggleSymbols = nullptr;  // configured, optional: the record's enableSymbols
  engine::Toggle* toggleAnalytics = nullptr;  // configured, optional
  engine::Toggle* toggleReminders = nullptr;  // configured, optional

  void openPanel();
  void closePanel();
  // Sets the toggles to the record's enableMusic and enableSFX (a toggle that changes notifies) and the
  // colour-symbols toggle and the tubes' switch to its enableSymbols.
  void RefreshUI();
  // Store the switch in the record and set the global music / effects volume to 1 (on) or 0 (off).
  void OnToggleMusicChange(bool value);
  void OnToggleSFXChange(bool value);
  // Store the colour-symbols switch in the record and pass it to the tubes (LayerSymbols), which show
  // or hide their symbols at once.
  void OnToggleSymbolsChange(bool value);
  // Store the player's analytics / reminder choice and pass it to the service.
  void OnToggleAnalyticsChange(bool value);
  void OnToggleRemindersChange(bool value);
  // Logs "Shop_View".
  void LogEventOpenShop();

  void onEnable() override;
  void start() override;
  void onDisable() override;

 private:
  engine::Routine closing();
  void removeListeners();

  int musicListener_ = 0, sfxListener_ = 0, analyticsListener_ = 0, remindersListener_ = 0, symbolsListener_ = 0;
  // the toggles the listeners were put on
  engine::Ref<engine::Toggle> musicToggle_, sfxToggle_, analyticsToggle_, remindersToggle_, symbolsToggle_;
  engine::RoutineId closing_;
};

}  // namespace game
