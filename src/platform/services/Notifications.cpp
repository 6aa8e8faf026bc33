/*
 * Keeps channels and notifications as one JSON text in PlayerPrefs and works out their state from
 * the clock. A call that needs the store reads the whole book afresh, changes its own copy and
 * writes it all back, so nothing is cached between calls and a change counts only once Write has
 * run. Delivery is no event: a notification counts as delivered once its fire time is not later
 * than now. The Cancel calls share one helper that takes a test; sending and updating schedule
 * only on a registered channel.
 */
#include "platform/services/Notifications.h"

#include <algorithm>
#include <climits>
#include <iostream>
#include <nlohmann/json.hpp>

#include "platform/PlayerPrefs.h"
#include "platform/services/ServicesConfig.h"

namespace noctel {

namespace {

using nlohmann::json;

constexpr const char* kKey = "noctel.notifications";

void Tell(const std::string& text) { std::cerr << "noctel: notification " << text << "\n"; }

// The whole state, as kept in the store.
struct Book {
  // Where SendNotification goes on counting. Cancelling leaves it alone, so with lastId 5 the next
  // identifier is 6 even when 5 is gone.
  int lastId = 0;
  std::vector<NotificationChannel> channels;
  std::vector<StoredNotification> notifications;
};

// The key names must match those Read looks up, since it passes over a key it does not find
// without a message. The status is left out: it follows from the fire time and is worked out when
// asked for.
json ToJson(const Book& b) {
  json channels = json::array(), notes = json::array();
  for (auto& c : b.channels)
    channels.push_back({{"id", c.id},
                        {"name", c.name},
                        {"description", c.description},
                        {"importance", static_cast<int>(c.importance)},
                        {"canBypassDnd", c.canBypassDnd},
                        {"canShowBadge", c.canShowBadge},
                        {"enableLights", c.enableLights},
                        {"enableVibration", c.enableVibration}});
  for (auto& n : b.notifications)
    notes.push_back({{"id", n.id},
                     {"channel", n.channelId},
                     {"title", n.notification.title},
                     {"text", n.notification.text},
                     {"smallIcon", n.notification.smallIcon},
                     {"largeIcon", n.notification.largeIcon},
                     {"fireTime", n.notification.fireTime.ToString()}});
  return {{"lastId", b.lastId}, {"channels", channels}, {"notifications", notes}};
}

// A missing key and a value of the wrong type both give the fallback, so one damaged field does
// not cost the rest of its entry. Calls with a text literal name std::string themselves, as T
// would otherwise be deduced as a pointer.
template <class T>
T Value(const json& j, const char* key, T fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    return fallback;
  }
}

// A stored whole number that fits an int; else the fallback (a float cast would overflow).
int IntValue(const json& j, const char* key, int fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return fallback;
  // The parser keeps numbers without a minus sign as unsigned, so they are compared as such:
  // 3000000000 is past INT_MAX and gives the fallback. Negative ones go through the signed test
  // below.
  if (it->is_number_unsigned())
    return it->get<uint64_t>() <= static_cast<uint64_t>(INT_MAX) ? it->get<int>() : fallback;
  const int64_t v = it->get<int64_t>();
  return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : fallback;
}

// Gives an empty book when nothing is saved or the text cannot be used. Entries are taken one by
// one; an unusable one is left out, and the next Write then drops it from the store for good.
Book Read() {
  Book b;
  std::string text = PlayerPrefs::GetString(kKey);
  if (text.empty()) return b;
  // With exceptions off a parse error yields a discarded value, which is no object either, so the
  // next test catches both broken JSON and, say, a list at the top.
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) {
    Tell("store entry \"" + std::string(kKey) + "\" is not readable; starting afresh");
    return b;
  }
  b.lastId = IntValue(j, "lastId", 0);
  for (auto& c : j.value("channels", json::array())) {
    if (!c.is_object()) continue;
    NotificationChannel ch;
    ch.id = Value<std::string>(c, "id", "");
    ch.name = Value<std::string>(c, "name", "");
    ch.description = Value<std::string>(c, "description", "");
    ch.importance = static_cast<Importance>(IntValue(c, "importance", 3));
    ch.canBypassDnd = Value(c, "canBypassDnd", false);
    ch.canShowBadge = Value(c, "canShowBadge", false);
    ch.enableLights = Value(c, "enableLights", false);
    ch.enableVibration = Value(c, "enableVibration", false);
    b.channels.push_back(ch);
  }
  for (auto& n : j.value("notifications", json::array())) {
    if (!n.is_object()) continue;
    StoredNotification s;
    s.id = IntValue(n, "id", 0);
    s.channelId = Value<std::string>(n, "channel", "");
    s.notification.title = Value<std::string>(n, "title", "");
    s.notification.text = Value<std::string>(n, "text", "");
    s.notification.smallIcon = Value<std::string>(n, "smallIcon", "");
    s.notification.largeIcon = Value<std::string>(n, "largeIcon", "");
    auto fire = DateTime::Parse(Value<std::string>(n, "fireTime", ""));
    // Without a fire time scheduled cannot be told from delivered, so the entry is dropped, where
    // other damaged fields get a default.
    if (!fire) continue;
    s.notification.fireTime = *fire;
    b.notifications.push_back(s);
  }
  return b;
}

void Write(const Book& b) { PlayerPrefs::SetString(kKey, ToJson(b).dump()); }

// The line between delivered and scheduled; a fire time equal to now counts as delivered.
bool Due(const Notification& n, const DateTime& now) { return n.fireTime <= now; }

// The pointer goes into the book's vector: adding, sorting or erasing may leave it dangling or on
// another entry, so look it up again after such a change.
StoredNotification* Find(Book& b, int id) {
  for (auto& n : b.notifications)
    if (n.id == id) return &n;
  return nullptr;
}

bool HasChannel(const Book& b, const std::string& id) {
  return std::any_of(b.channels.begin(), b.channels.end(), [&](auto& c) { return c.id == id; });
}

std::string Describe(const StoredNotification& n) {
  return std::to_string(n.id) + " \"" + n.notification.title + "\" on " + n.channelId + " for " +
         n.notification.fireTime.ToString();
}

// Removes the notifications the test picks; tells how many went.
template <class Pick>
void RemoveWhere(const char* what, Pick pick) {
  Book b = Read();
  // One reading of the clock serves the whole pass, so two notifications with the same fire time
  // cannot be judged differently.
  DateTime now = DateTime::Now();
  size_t before = b.notifications.size();
  std::erase_if(b.notifications, [&](const StoredNotification& n) { return pick(n, now); });
  size_t gone = before - b.notifications.size();
  // Nothing matched, so the store stays as it was and nothing is told; cancelling an unknown id
  // ends here.
  if (gone == 0) return;
  Write(b);
  Tell(std::to_string(gone) + " " + what + " cancelled");
}

}  // namespace

std::string_view NotificationStatusName(NotificationStatus status) {
  switch (status) {
    case NotificationStatus::Unavailable:
      return "Unavailable";
    case NotificationStatus::Unknown:
      return "Unknown";
    case NotificationStatus::Scheduled:
      return "Scheduled";
    case NotificationStatus::Delivered:
      return "Delivered";
  }
  // Reached only by a value outside the enumeration, such as one made by a cast.
  return "Unknown";
}

void NotificationCenter::RegisterNotificationChannel(const NotificationChannel& channel) {
  Book b = Read();
  auto it = std::find_if(b.channels.begin(), b.channels.end(),
                         [&](auto& c) { return c.id == channel.id; });
  if (it != b.channels.end()) {
    // An identical channel ends here, so registering the same one at each start writes nothing.
    if (*it == channel) return;
    *it = channel;
  } else {
    b.channels.push_back(channel);
  }
  Write(b);
}

void NotificationCenter::DeleteNotificationChannel(const std::string& channelId) {
  Book b = Read();
  if (std::erase_if(b.channels, [&](auto& c) { return c.id == channelId; }) == 0) return;
  // The phone takes the channel's notifications with it.
  std::erase_if(b.notifications, [&](auto& n) { return n.channelId == channelId; });
  Write(b);
}

std::optional<NotificationChannel> NotificationCenter::GetNotificationChannel(
    const std::string& channelId) {
  // The loop keeps the temporary book alive, and the caller gets a copy of the channel; a change
  // to it reaches the store only through RegisterNotificationChannel.
  for (auto& c : Read().channels)
    if (c.id == channelId) return c;
  return std::nullopt;
}

std::vector<NotificationChannel> NotificationCenter::GetNotificationChannels() {
  return Read().channels;
}

int NotificationCenter::SendNotification(const Notification& notification,
                                         const std::string& channelId) {
  Book b = Read();
  // Ids run up from 1; past the largest int they start again at the lowest one free.
  int id = b.lastId > 0 && b.lastId < INT_MAX ? b.lastId + 1 : 1;
  while (Find(b, id)) id = id < INT_MAX ? id + 1 : 1;
  // Kept even when the channel turns out to be missing, so the identifier is used up: from lastId
  // 4 a refused send returns 5 and the next one gets 6. At INT_MAX the search starts at 1 and,
  // with 1 and 2 still kept, settles on 3.
  b.lastId = id;
  if (!HasChannel(b, channelId)) {
    Write(b);
    Tell(std::to_string(id) + " \"" + notification.title + "\" not scheduled: no channel \"" +
         channelId + "\" is registered");
    return id;
  }
  b.notifications.push_back({id, channelId, notification, NotificationStatus::Scheduled});
  Write(b);
  Tell(Describe(b.notifications.back()) + " scheduled");
  return id;
}

NotificationStatus NotificationCenter::CheckScheduledNotificationStatus(int id) {
  // The setting comes before the lookup, so with it off even an identifier never sent reads
  // Unavailable, not Unknown.
  if (!ServicesConfig::Get().notifications.statusAvailable) return NotificationStatus::Unavailable;
  Book b = Read();
  const StoredNotification* n = Find(b, id);
  if (!n) return NotificationStatus::Unknown;
  return Due(n->notification, DateTime::Now()) ? NotificationStatus::Delivered
                                               : NotificationStatus::Scheduled;
}

void NotificationCenter::UpdateScheduledNotification(int id, const Notification& notification,
                                                     const std::string& channelId) {
  Book b = Read();
  // Refused before anything is changed: a notification already under this id keeps its content and
  // channel.
  if (!HasChannel(b, channelId)) {
    Tell(std::to_string(id) + " \"" + notification.title + "\" not updated: no channel \"" +
         channelId + "\" is registered");
    return;
  }
  StoredNotification* n = Find(b, id);
  if (n) {
    n->channelId = channelId;
    n->notification = notification;
  } else {
    b.notifications.push_back({id, channelId, notification, NotificationStatus::Scheduled});
    std::sort(b.notifications.begin(), b.notifications.end(),
              [](auto& x, auto& y) { return x.id < y.id; });
    // Adding and sorting both may move the entries, so the pointer is taken only now.
    n = Find(b, id);
    // Lets later sends count on from here: with lastId 3, an update of the unknown id 9 makes the
    // next send 10. A lower id leaves lastId alone.
    b.lastId = std::max(b.lastId, id);
  }
  Write(b);
  Tell(Describe(*n) + " updated");
}

void NotificationCenter::CancelNotification(int id) {
  RemoveWhere("notification",
              [id](const StoredNotification& n, const DateTime&) { return n.id == id; });
}

void NotificationCenter::CancelAllDisplayedNotifications() {
  RemoveWhere("delivered notification(s)", [](const StoredNotification& n, const DateTime& now) {
    return Due(n.notification, now);
  });
}

// The exact opposite of the test for displayed ones, so at a given moment a notification falls to
// one of the two calls and not to both.
void NotificationCenter::CancelAllScheduledNotifications() {
  RemoveWhere("scheduled notification(s)", [](const StoredNotification& n, const DateTime& now) {
    return !Due(n.notification, now);
  });
}

void NotificationCenter::CancelAllNotifications() {
  RemoveWhere("notification(s)", [](const StoredNotification&, const DateTime&) { return true; });
}

std::vector<StoredNotification> NotificationCenter::All() {
  Book b = Read();
  DateTime now = DateTime::Now();
  // Read leaves the status at its default, Scheduled, so it is set here before the copy goes out.
  for (auto& n : b.notifications)
    n.status =
        Due(n.notification, now) ? NotificationStatus::Delivered : NotificationStatus::Scheduled;
  return b.notifications;
}

}  // namespace noctel
