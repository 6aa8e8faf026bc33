// Local notifications kept in the store: they outlive a reopened store, turn from scheduled to
// delivered when the game's clock passes their fire time, and go when cancelled.
#include <gtest/gtest.h>

#include "platform/PlayerPrefs.h"
#include "platform/services/Notifications.h"
#include "platform/services/ServicesConfig.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Fire times and clock changes in these tests are counted from this moment, so day offsets can be
// compared directly.
const DateTime kStart = *DateTime::Parse("2026-01-01 12:00:00");

NotificationChannel DefaultChannel() {
  NotificationChannel c;
  c.id = "channel_default";
  c.name = "Notifications Channel";
  c.description = "Reminder notifications";
  c.importance = Importance::Default;
  return c;
}

// The offset counts from kStart and not from the current clock. A note at 0.5 is therefore already
// due when a test has moved the clock to day 1. Fractions work, and 1.0 / 24 is one hour.
Notification Note(const char* title, double days) {
  return Notification{title, "People are waiting to be saved", "default", "default",
                      kStart.AddDays(days)};
}

NotificationStatus Status(int id) {
  return NotificationCenter::CheckScheduledNotificationStatus(id);
}

class Notifications : public ::testing::Test {
 protected:
  // The world is a member and so is built before this runs, which means the channel is registered
  // in that world's store. Without the registration the tests could not schedule anything, since
  // sending on an unknown channel has no effect.
  void SetUp() override {
    ServicesConfig::Set({});
    NotificationCenter::RegisterNotificationChannel(DefaultChannel());
  }
  void TearDown() override { ServicesConfig::Reset(); }
  TestWorld t;  // the clock stands at kStart
};

TEST_F(Notifications, TheyOutliveAReopenedStore) {
  int a = NotificationCenter::SendNotification(Note("Darode razo vorevori", 1), "channel_default");
  int b = NotificationCenter::SendNotification(Note("Don't die in darkness", 3), "channel_default");
  EXPECT_NE(a, b);
  // Closing the store and opening it again from the same folder stands for a restart of the game.
  // What the checks below find has come back from the saved data.
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(t.profile.path()));

  EXPECT_EQ(NotificationCenter::GetNotificationChannel("channel_default"), DefaultChannel());
  auto all = NotificationCenter::All();
  ASSERT_EQ(all.size(), 2u);
  // The list keeps the order of sending, so the first entry is a and the second is b.
  EXPECT_EQ(all[0].id, a);
  EXPECT_EQ(all[0].notification, Note("Darode razo vorevori", 1));
  EXPECT_EQ(all[1].channelId, "channel_default");
  EXPECT_EQ(Status(b), NotificationStatus::Scheduled);
  // The numbering has to survive the reopening as well. If it began again, a new notification
  // could take the id of one still scheduled.
  int c = NotificationCenter::SendNotification(Note("later", 1), "channel_default");
  EXPECT_GT(c, b) << "identifiers are not reused after a restart";
}

TEST_F(Notifications, DeliveredOnceTheClockReachesTheFireTime) {
  int id = NotificationCenter::SendNotification(Note("soon", 1.0 / 24),
                                                "channel_default");  // in an hour
  EXPECT_EQ(Status(id), NotificationStatus::Scheduled);
  // 3599 frames of one second bring the clock to 12:59:59, one second short of the fire time. The
  // next frame lands on 13:00:00, so reaching the fire time is already enough for delivery.
  t.StepSeconds(3599, 1.0);  // the game's clock runs with frame time
  EXPECT_EQ(Status(id), NotificationStatus::Scheduled);
  t.StepSeconds(1, 1.0);
  EXPECT_EQ(Status(id), NotificationStatus::Delivered);
  // Long after its fire time the notification is still listed as delivered. It stays until it is
  // cancelled or updated.
  Clock::SetNow(kStart.AddDays(2));
  EXPECT_EQ(NotificationCenter::All().at(0).status, NotificationStatus::Delivered);
}

TEST_F(Notifications, CancellingRemovesWhatItNames) {
  struct Case {
    const char* name;
    // Receives both ids so that the cases share one signature, though only the first makes use of
    // one.
    std::function<void(int delivered, int scheduled)> cancel;
    bool deliveredStays, scheduledStays;
  };
  const Case cases[] = {
      {"one by id", [](int d, int) { NotificationCenter::CancelNotification(d); }, false, true},
      {"all displayed", [](int, int) { NotificationCenter::CancelAllDisplayedNotifications(); },
       false, true},
      {"all scheduled", [](int, int) { NotificationCenter::CancelAllScheduledNotifications(); },
       true, false},
      {"everything", [](int, int) { NotificationCenter::CancelAllNotifications(); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left behind and sets the clock back, so that both
    // notifications are sent before their fire times.
    NotificationCenter::CancelAllNotifications();
    Clock::SetNow(kStart);
    int delivered = NotificationCenter::SendNotification(Note("past", 0.5), "channel_default");
    int scheduled = NotificationCenter::SendNotification(Note("future", 3), "channel_default");
    // At day 1 the note for day 0.5 has been delivered and the one for day 3 is still ahead, which
    // gives each kind of cancelling one notification to remove and one to leave alone.
    Clock::SetNow(kStart.AddDays(1));
    c.cancel(delivered, scheduled);
    // A cancelled notification is forgotten altogether, so its id reads as Unknown, like an id
    // that was not given out.
    EXPECT_EQ(Status(delivered),
              c.deliveredStays ? NotificationStatus::Delivered : NotificationStatus::Unknown);
    EXPECT_EQ(Status(scheduled),
              c.scheduledStays ? NotificationStatus::Scheduled : NotificationStatus::Unknown);
  }
}

TEST_F(Notifications, UpdatingReplacesContentAndFireTime) {
  int id = NotificationCenter::SendNotification(Note("first", 0.5), "channel_default");
  Clock::SetNow(kStart.AddDays(1));
  ASSERT_EQ(Status(id), NotificationStatus::Delivered);
  // The new fire time is day 2 while the clock stands at day 1, which is why the delivered
  // notification goes back to Scheduled after the update.
  Notification refreshed{"Unleash your wrath!", "Gather your troops and be ready for the war!",
                         "default", "default", kStart.AddDays(2)};
  NotificationCenter::UpdateScheduledNotification(id, refreshed, "channel_default");
  EXPECT_EQ(Status(id), NotificationStatus::Scheduled);
  // The update reuses the entry under its id, so the list must not grow to two.
  ASSERT_EQ(NotificationCenter::All().size(), 1u);
  EXPECT_EQ(NotificationCenter::All()[0].notification, refreshed);

  // Id 40 is chosen by the caller and lies far above the ids given out so far. The next id must be
  // greater than 40, because plain counting on from the last one sent would run into it later.
  NotificationCenter::UpdateScheduledNotification(40, refreshed, "channel_default");
  EXPECT_EQ(Status(40), NotificationStatus::Scheduled) << "an unknown id is scheduled afresh";
  EXPECT_GT(NotificationCenter::SendNotification(Note("next", 3), "channel_default"), 40);
}

TEST_F(Notifications, WhatTheServiceCannotDo) {
  // The call still returns an id when the channel is unknown, so a caller learns of the failure
  // only by asking for the status.
  int id = NotificationCenter::SendNotification(Note("nowhere", 1), "no_such_channel");
  EXPECT_EQ(Status(id), NotificationStatus::Unknown)
      << "nothing is scheduled on an unregistered channel";
  EXPECT_TRUE(NotificationCenter::All().empty());

  int kept = NotificationCenter::SendNotification(Note("kept", 1), "channel_default");
  ServicesConfig c;
  c.notifications.statusAvailable = false;
  ServicesConfig::Set(c);
  // With the status switched off, a scheduled id and an unknown one give the same answer, so
  // Unavailable says nothing about whether the notification exists.
  EXPECT_EQ(Status(kept), NotificationStatus::Unavailable);
  EXPECT_EQ(Status(12345), NotificationStatus::Unavailable);

  // Overwrites the stored entry with text that cannot be parsed. The notification kept above is
  // lost with it, but reading does not fail and sending still returns a usable id.
  PlayerPrefs::SetString("noctel.notifications", "{not json");
  EXPECT_TRUE(NotificationCenter::All().empty()) << "a damaged entry starts afresh";
  EXPECT_GT(NotificationCenter::SendNotification(Note("x", 1), "channel_default"), 0);
}

}  // namespace
}  // namespace noctel
