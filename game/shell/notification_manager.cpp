/*
 * Schedules the reminders through the notification service and keeps their identifiers in the
 * preference store, so that a later launch can cancel and replace them. The player's choice lives
 * in the same store and is handed to the service at start and whenever it changes. Without a
 * service or a store, scheduling and cancelling do nothing.
 */
#include "game/shell/notification_manager.h"

#include <algorithm>

#include "engine/core/date_time.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "services/notifications.h"

namespace game {

void NotificationManager::start() {
  services::NotificationService* service = services::NotificationService::current();
  if (!service) return;
  service->setDeliveryEnabled(remindersAllowed());
  service->registerChannel({kChannelId, kChannelName, kChannelDescription, services::Importance::High});
  Notify();
  Notify4();
  Notify2();
  Notify6();
  // One save covers the identifiers that the four calls above have just stored.
  if (engine::PreferenceStore* store = engine::PreferenceStore::current()) store->save();
}

void NotificationManager::Notify() { reschedule("Notify", 24, Titles(), Descript()); }
void NotificationManager::Notify4() { reschedule("Notify4", 100, Titles2(), Descript2()); }
void NotificationManager::Notify2() { reschedule("Notify2", 48, Titles3(), Descript3()); }
void NotificationManager::Notify6() { reschedule("Notify6", 140, Titles6(), Descript6()); }

void NotificationManager::reschedule(const char* key, int hours, const std::string& title, const std::string& text) {
  services::NotificationService* service = services::NotificationService::current();
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  // Both are needed: without the store, the new identifier would be lost and the reminder could
  // not be cancelled later.
  if (!service || !store) return;
  if (const int32_t old = store->getInt(key, 0); old != 0) service->cancelNotification(old);
  services::Notification n;
  n.title = title;
  n.text = text;
  n.largeIcon = kLargeIcon;
  // The clock is capped before the hours are added, so the sum cannot pass MaxTicks: with 24
  // hours, a clock in the last day gives exactly MaxTicks.
  const int64_t latest = engine::DateTime::MaxTicks - hours * engine::DateTime::TicksPerHour;
  n.fireTimeTicks = std::min(world().clock().localNowTicks(), latest) + hours * engine::DateTime::TicksPerHour;
  store->setInt(key, service->sendNotification(n, kChannelId));
}

void NotificationManager::cancelScheduled() {
  services::NotificationService* service = services::NotificationService::current();
  engine::PreferenceStore* store = engine::PreferenceStore::current();
  if (!service || !store) return;
  for (const char* key : kKeys) {
    if (const int32_t id = store->getInt(key, 0); id != 0) service->cancelNotification(id);
    // The store is not saved here, unlike in start and setRemindersAllowed.
    store->deleteKey(key);
  }
}

std::string NotificationManager::keyHolding(int32_t id) {
  const engine::PreferenceStore* store = engine::PreferenceStore::current();
  // A missing key also reads as 0, so an id of 0 would otherwise match the first unused key.
  if (!store || id == 0) return {};
  for (const char* key : kKeys)
    if (store->getInt(key, 0) == id) return key;
  return {};
}

bool NotificationManager::remindersAllowed() {
  const engine::PreferenceStore* store = engine::PreferenceStore::current();
  return store && store->getInt(kRemindersKey, 0) == 1;
}

void NotificationManager::setRemindersAllowed(bool allowed) {
  if (engine::PreferenceStore* store = engine::PreferenceStore::current()) {
    store->setInt(kRemindersKey, allowed ? 1 : 0);
    store->save();
  }
  // Runs even without a store; the choice then holds for the service but is not remembered.
  if (services::NotificationService* service = services::NotificationService::current())
    service->setDeliveryEnabled(allowed);
}

}  // namespace game
