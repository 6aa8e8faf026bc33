/*
 * Builds notifications with Make and hands them to the platform's notification centre. The main
 * reminder's identifier is the state that links Start, which sends it, to OnApplicationPause,
 * which asks for its status and then updates or replaces it. The second reminder and the tree
 * messages keep no identifier, so pauses do not move them. Start and the pause handling act only
 * on the shared instance.
 */
#include "meta/MobileNotification.h"

#include "platform/Log.h"
#include "platform/SharedInstance.h"

namespace noctel {

NOCTEL_REGISTER(MobileNotification)

Ref<MobileNotification> MobileNotification::mobileNotification;

namespace {

Notification Make(const std::string& title, const std::string& text, bool icons,
                  DateTime fireTime) {
  Notification n;
  n.title = title;
  n.text = text;
  if (icons) n.smallIcon = n.largeIcon = "default";
  n.fireTime = fireTime;
  return n;
}

bool IsScheduled(int id) {
  return NotificationCenter::CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled;
}

}  // namespace

void MobileNotification::Awake() {
  if (RegisterSharedInstance(mobileNotification, this, "PlayerData is destroyed"))
    DontDestroyOnLoad(&gameObject());
}

// The fire time is fixed when this is called, so each sending makes a fresh one.
Notification MobileNotification::MainReminder() const {
  return Make("Darode razo vorevori", "People are waiting to be saved", true,
              DateTime::Now().AddDays(basicNotification));
}

void MobileNotification::Start() {
  // A duplicate going on from here would cancel the reminders of the shared instance.
  if (mobileNotification.get() != this) return;
  NotificationCenter::CancelAllDisplayedNotifications();
  NotificationCenter::CancelAllScheduledNotifications();

  channel = NotificationChannel{};
  channel.id = channelId;
  channel.name = "Notifications Channel";
  channel.description = "Reminder notifications";
  channel.importance = Importance::Default;
  // Registered before the first sending, which names the channel by its id.
  NotificationCenter::RegisterNotificationChannel(channel);

  identifier = NotificationCenter::SendNotification(MainReminder(), channelId);
  // With a status other than Scheduled, the first sending and its identifier stand.
  if (IsScheduled(identifier)) {
    NotificationCenter::CancelAllScheduledNotifications();
    NotificationCenter::CancelAllDisplayedNotifications();
    // The reminder sent again is the one pauses refresh: the first is cancelled.
    identifier = NotificationCenter::SendNotification(MainReminder(), channelId);
  }

  // Sent after the block above, whose cancelling of all scheduled notifications would otherwise
  // remove this one too.
  NotificationCenter::SendNotification(
      Make("Don't die in darkness", "Come back and escape from this hell", false,
           DateTime::Now().AddDays(3)),
      channel.id);
}

void MobileNotification::OnApplicationPause(bool /*pause*/) {
  // Before Start has run, no channel is registered and no main reminder sent, so there is nothing
  // to refresh.
  if (mobileNotification.get() != this || !started()) return;
  // With basicNotification at 1, a pause at 18:00 sets the reminder for 18:00 the next day, and a
  // resume at 20:00 moves it to 20:00. The new title and text replace those sent at start.
  const Notification refreshed =
      Make("Unleash your wrath!", "Gather your troops and be ready for the war!", true,
           DateTime::Now().AddDays(basicNotification));
  switch (NotificationCenter::CheckScheduledNotificationStatus(identifier)) {
    case NotificationStatus::Scheduled:
      NotificationCenter::UpdateScheduledNotification(identifier, refreshed, channelId);
      break;
    case NotificationStatus::Delivered:
      // The reminder has called the player back: clear it, and keep one waiting for the next
      // time they leave.
      NotificationCenter::CancelNotification(identifier);
      // The new identifier must be kept, or the next pause would ask about the cancelled reminder.
      identifier = NotificationCenter::SendNotification(refreshed, channelId);
      break;
    case NotificationStatus::Unknown:
    case NotificationStatus::Unavailable:
      break;
  }
}

// Sent once; while it waits, the tray is cleared of what was shown before.
void MobileNotification::SendOnce(const Notification& notification) {
  const int id = NotificationCenter::SendNotification(notification, channelId);
  // Only notifications already shown are cleared; scheduled ones, such as the main reminder, stay.
  if (IsScheduled(id)) NotificationCenter::CancelAllDisplayedNotifications();
}

void MobileNotification::TreeIsReady() {
  SendOnce(Make("You have a tree!", "Your little bud became a nice tree!", false,
                DateTime::Now().AddMinutes(6)));
}

void MobileNotification::TheTreeEvolution(const std::string& dTname_i, float evolTime) {
  // evolTime is in hours from the call: 1.5 fires ninety minutes later.
  SendOnce(Make(dTname_i + "'s evolution complete",
                "The evolution of your " + dTname_i + " is now complete!", false,
                DateTime::Now().AddHours(evolTime)));
}

}  // namespace noctel
