#pragma once
// The local-notification service: channels, notifications scheduled for a local time, cancel by the
// identifier the service returned (never 0). Providers side by side:
//   RecordingNotifications  keeps every channel, send and cancel in memory (tests, the automation driver)
//   DesktopNotifications    the schedule in reminders.json, handed to the desktop (desktop_notifications.h)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The service's importance levels.
enum class Importance : int { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;  // empty: the service's own
  std::string largeIcon;  // an image name of the game's content ("logo" is images/logo.png)
  int64_t fireTimeTicks = 0;  // local time, DateTime ticks
};

struct ScheduledNotification {
  int32_t id = 0;
  std::string channel;
  Notification notification;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void registerChannel(const NotificationChannel& channel) = 0;
  // Schedules `n` on `channelId`; returns its identifier, never 0.
  virtual int32_t sendNotification(const Notification& n, std::string_view channelId) = 0;
  virtual void cancelNotification(int32_t id) = 0;
  // The player's permission to be reminded while the game is closed; off until given.
  virtual void setDeliveryEnabled(bool on) = 0;

  // The service the game uses; null until the application installs one.
  static NotificationService* current();
  static void setCurrent(NotificationService* service);
};

class RecordingNotifications : public NotificationService {
 public:
  void registerChannel(const NotificationChannel& channel) override { channels_.push_back(channel); }
  int32_t sendNotification(const Notification& n, std::string_view channelId) override {
    scheduled_.push_back({nextId_, std::string(channelId), n});
    return nextId_++;
  }
  void cancelNotification(int32_t id) override { cancelled_.push_back(id); }
  void setDeliveryEnabled(bool on) override { deliveryEnabled_ = on; }

  const std::vector<NotificationChannel>& channels() const { return channels_; }
  // Every send, in order, cancelled or not.
  const std::vector<ScheduledNotification>& scheduled() const { return scheduled_; }
  const std::vector<int32_t>& cancelled() const { return cancelled_; }
  bool deliveryEnabled() const { return deliveryEnabled_; }

 private:
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> scheduled_;
  std::vector<int32_t> cancelled_;
  int32_t nextId_ = 1;
  bool deliveryEnabled_ = false;
};

}  // namespace services
