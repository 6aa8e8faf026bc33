#pragma once
// The reminders that call the player back: at start every old notification goes, the game's
// channel is registered and two reminders are scheduled; each pause and resume pushes the main
// reminder back to `basicNotification` days from then. A shared instance that lives for the
// whole run; its start runs once.
#include <string>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/services/NotificationCodec.h"
#include "platform/services/Notifications.h"

namespace noctel {

class MobileNotification : public Component {
  NOCTEL_COMPONENT(MobileNotification)
 public:
  static Ref<MobileNotification> mobileNotification;

  float basicNotification = 1;  // editor: days before the main reminder fires
  int identifier = 0;           // the main reminder's
  NotificationChannel channel;
  std::string channelId = "channel_default";

  void Awake() override;
  void Start() override;
  // Pausing and resuming do the same.
  void OnApplicationPause(bool pause) override;

  // Not called by the game today; kept for the tree feature.
  void TreeIsReady();
  void TheTreeEvolution(const std::string& dTname_i, float evolTime);

  static void Reflect(TypeBuilder<MobileNotification>& t) {
    t.Field("basicNotification", &MobileNotification::basicNotification)
        .Field("identifier", &MobileNotification::identifier)
        .Field("channel", &MobileNotification::channel)
        .Field("channelId", &MobileNotification::channelId)
        .Op("TreeIsReady", &MobileNotification::TreeIsReady);
  }

 private:
  Notification MainReminder() const;
  void SendOnce(const Notification& notification);
};

}  // namespace noctel
