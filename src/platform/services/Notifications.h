#pragma once
// Local notifications, simulated: channels and scheduled notifications kept in the store
// (PlayerPrefs key "noctel.notifications"), so they outlive the run like the phone's own. A
// notification is scheduled until the game's clock (DateTime::Now, --now) reaches its fire time,
// then delivered (shown) until cancelled.
//
//   NotificationCenter::RegisterNotificationChannel(channel);
//   int id = NotificationCenter::SendNotification(notification, "channel_default");
//   if (NotificationCenter::CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled)
//   ...
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace noctel {

// The scale of the phone: none 0, low 2, default 3, high 4.
enum class Importance { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  Importance importance = Importance::Default;
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;

  bool operator==(const NotificationChannel&) const = default;
};

struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;  // icon names; empty when not set
  std::string largeIcon;
  DateTime fireTime;

  bool operator==(const Notification&) const = default;
};

// Unavailable: the device cannot tell (see ServicesConfig). Unknown: no such notification (never
// sent, or cancelled).
enum class NotificationStatus { Unavailable, Unknown, Scheduled, Delivered };

// "Unavailable", "Unknown", "Scheduled", "Delivered".
std::string_view NotificationStatusName(NotificationStatus status);

struct StoredNotification {
  int id = 0;
  std::string channelId;
  Notification notification;
  NotificationStatus status = NotificationStatus::Scheduled;  // as of now, whatever the setting
};

class NotificationCenter {
 public:
  // Adds the channel, or replaces the one with its id.
  static void RegisterNotificationChannel(const NotificationChannel& channel);
  static void DeleteNotificationChannel(const std::string& channelId);
  static std::optional<NotificationChannel> GetNotificationChannel(const std::string& channelId);
  static std::vector<NotificationChannel> GetNotificationChannels();

  // Schedules the notification on a registered channel and returns its identifier (1, 2, ...
  // over the store's life). On a channel that is not registered nothing is scheduled: the
  // identifier returned reads Unknown.
  static int SendNotification(const Notification& notification, const std::string& channelId);
  static NotificationStatus CheckScheduledNotificationStatus(int id);
  // Replaces notification `id` (scheduled or delivered) by a new one; an unknown id is
  // scheduled afresh under that identifier.
  static void UpdateScheduledNotification(int id, const Notification& notification,
                                          const std::string& channelId);
  static void CancelNotification(int id);
  // Delivered ones, scheduled ones, or both.
  static void CancelAllDisplayedNotifications();
  static void CancelAllScheduledNotifications();
  static void CancelAllNotifications();

  // Every notification kept, by identifier, with its status as of now: for tools and tests.
  static std::vector<StoredNotification> All();
};

}  // namespace noctel
