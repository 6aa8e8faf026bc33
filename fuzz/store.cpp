// Stored values and their codecs: the notification book as the store holds it, stored dates,
// and channel records, in a store kept in memory.
#include <nlohmann/json.hpp>

#include "Setup.h"
#include "platform/DateTime.h"
#include "platform/PlayerPrefs.h"
#include "platform/Reflection.h"
#include "platform/services/NotificationCodec.h"
#include "platform/services/Notifications.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace noctel;
  static const bool opened = [] {
    fuzz::Setup();
    PlayerPrefs::OpenUnsaved("fuzzing");
    return true;
  }();
  (void)opened;
  const std::string text = fuzz::Text(data, size);
  (void)DateTime::Parse(text);
  PlayerPrefs::SetString("noctel.notifications", text);
  (void)NotificationCenter::GetNotificationChannels();
  (void)NotificationCenter::SendNotification(Notification{}, "channel_default");
  (void)NotificationCenter::CheckScheduledNotificationStatus(1);
  std::string error;
  if (auto doc = ParseJsonText(text, "fuzz.json", error)) {
    LoadContext ctx;
    NotificationChannel channel;
    Codec<NotificationChannel>::Load(*doc, channel, ctx, "$");
  }
  return 0;
}
