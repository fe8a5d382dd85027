#pragma once
// The four reminders that bring a player back. When the component first starts it registers the
// channel and reschedules each reminder: the one stored under its key from the last launch is cancelled
// (an identifier of 0 or none means nothing to cancel), a new one is scheduled its number of hours from
// now, and the identifier the service gave is stored under the key at once.
//
//   key        fires after  title
//   "Notify"      24 h      Titles()   (in this order)
//   "Notify4"    100 h      Titles2()
//   "Notify2"     48 h      Titles3()
//   "Notify6"    140 h      Titles6()
#include <cstdint>
#include <string>

#include "engine/core/object.h"

namespace game {

class NotificationManager : public engine::Component {
 public:
  static constexpr const char* kChannelId = "channel_id";
  static constexpr const char* kChannelName = "Default Channel";
  static constexpr const char* kChannelDescription = "Generic notifications";
  static constexpr const char* kLargeIcon = "logo";
  // The player's choice in the settings: 1 reminders reach the desktop while the game is closed; 0 or
  // missing, the schedule is only kept (a phone asks permission first).
  static constexpr const char* kRemindersKey = "RemindersEnabled";

  void start() override;

  void Notify();
  void Notify4();
  void Notify2();
  void Notify6();

  static std::string Titles() { return "Let the color flow now"; }
  static std::string Descript() { return "Your tubes are waiting to be sorted."; }
  static std::string Titles2() { return "Who are ready for it?"; }
  static std::string Descript2() { return "Daily challenge unlocked!"; }
  static std::string Titles3() { return "Exersise your brian"; }
  static std::string Descript3() { return "Unlock Fever challenge mode now"; }
  static std::string Titles6() { return "Free Booster at a faster pace for 30 mintues"; }
  static std::string Descript6() { return "Speed Up Is Ready"; }

  // Cancels every reminder whose identifier the store holds and clears its key, so that nothing scheduled
  // is left behind when the keys are about to be forgotten (a reset of all progress).
  static void cancelScheduled();

  // The reminder key that holds `id` in the store, or empty.
  static std::string keyHolding(int32_t id);

  static bool remindersAllowed();
  static void setRemindersAllowed(bool allowed);

 private:
  static constexpr const char* kKeys[] = {"Notify", "Notify4", "Notify2", "Notify6"};
  void reschedule(const char* key, int hours, const std::string& title, const std::string& text);
};

}  // namespace game
