// The reminders: what a launch leaves scheduled, how a pause or a resume pushes the main one
// back, the devices that cannot tell a status, and the one manager of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/MobileNotification.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/Notifications.h"
#include "platform/services/ServicesConfig.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The expected fire times below are offsets from this moment, so it has to change together with
// the test world's starting time.
const DateTime kLaunch = *DateTime::Parse("2026-01-01 12:00:00");  // the test world's clock

struct Shown {
  std::string title, text, icon;
  DateTime fireTime;
  NotificationStatus status;
  bool operator==(const Shown&) const = default;
};

// Gives the center's list in its own order, so comparisons also pin which reminder comes first.
// The channel and the equality of the two icons are checked here, which is why Shown needs only
// one icon and no channel.
std::vector<Shown> Kept() {
  std::vector<Shown> out;
  for (auto& n : NotificationCenter::All()) {
    EXPECT_EQ(n.channelId, "channel_default");
    EXPECT_EQ(n.notification.smallIcon, n.notification.largeIcon);
    out.push_back({n.notification.title, n.notification.text, n.notification.smallIcon,
                   n.notification.fireTime, n.status});
  }
  return out;
}

Shown Main(DateTime at) {
  return {"Darode razo vorevori", "People are waiting to be saved", "default", at,
          NotificationStatus::Scheduled};
}
Shown Second(DateTime at) {
  return {"Don't die in darkness", "Come back and escape from this hell", "", at,
          NotificationStatus::Scheduled};
}
Shown Refreshed(DateTime at) {
  return {"Unleash your wrath!", "Gather your troops and be ready for the war!", "default", at,
          NotificationStatus::Scheduled};
}

class Reminders : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicesConfig::Set({});
    LocalizationSystem::Reset();
    ProjectSettings::Get().scenes = {{"Loader", "loader.json"}, {"Menu", "menu.json"}};
    // Both scenes build a manager, so loading Menu after Loader brings a second one into the same
    // run. The builder reads days when the scene loads, not here, so a test can still change it
    // before Launch().
    for (const char* scene : {"Loader", "Menu"})
      t.world.RegisterSceneBuilder(scene, [this](World& w) {
        w.CreateObject("Managers")->AddComponent<MobileNotification>()->basicNotification = days;
      });
  }
  void TearDown() override {
    ServicesConfig::Reset();
    LocalizationSystem::Reset();
  }
  // The static pointer is dereferenced unchecked: a manager must have registered itself by the end
  // of the first frame. MainId() relies on the same pointer, so call it only after a launch.
  MobileNotification& Launch() {
    t.world.LoadScene("Loader");
    t.Step();
    return *MobileNotification::mobileNotification;
  }
  int MainId() { return MobileNotification::mobileNotification->identifier; }

  float days = 1;
  TestWorld t;
};

TEST_F(Reminders, ALaunchClearsThePastAndSchedulesTwoReminders) {
  // What an earlier run left: a reminder in the tray and one still waiting.
  NotificationChannel old;
  old.id = "channel_default";
  NotificationCenter::RegisterNotificationChannel(old);
  // One fire time lies a day before the launch and the other two days after it, so both a
  // delivered and a pending entry must be gone from the list checked below.
  NotificationCenter::SendNotification({"old", "shown", "", "", kLaunch.AddDays(-1)},
                                       "channel_default");
  NotificationCenter::SendNotification({"old", "waiting", "", "", kLaunch.AddDays(2)},
                                       "channel_default");

  MobileNotification& manager = Launch();
  EXPECT_EQ(Kept(), (std::vector<Shown>{Main(kLaunch.AddDays(1)), Second(kLaunch.AddDays(3))}));
  // The main reminder is sent before the second one, so its id is that of the first entry.
  EXPECT_EQ(MainId(), NotificationCenter::All().front().id);

  NotificationChannel want;
  want.id = "channel_default";
  want.name = "Notifications Channel";
  want.description = "Reminder notifications";
  want.importance = Importance::Default;
  EXPECT_EQ(NotificationCenter::GetNotificationChannel("channel_default"), want);
  EXPECT_EQ(manager.channel, want);
  EXPECT_EQ(t.DumpOf("Managers")["components"][0]["fields"]["channel"]["importance"], 3);
}

TEST_F(Reminders, TheMainDelayIsTheEditorsInDays) {
  days = 0.5f;
  Launch();
  // Half a day is 12 hours, so the main reminder falls at midnight. The second stays at three days
  // whatever the field says.
  EXPECT_EQ(Kept(), (std::vector<Shown>{Main(kLaunch.AddHours(12)), Second(kLaunch.AddDays(3))}));
}

TEST_F(Reminders, EachPauseAndResumePushesTheMainReminderBack) {
  Launch();
  const int id = MainId();
  t.StepSeconds(60, 1.0);
  t.world.ApplicationPause(true);
  // The new delay counts from the pause, not from the launch: 12:01:00 plus one day gives January
  // 2, 12:01:00. The text changes to the refreshed one, and the second reminder does not move.
  EXPECT_EQ(Kept(), (std::vector<Shown>{Refreshed(kLaunch.AddSeconds(60).AddDays(1)),
                                        Second(kLaunch.AddDays(3))}));
  t.StepSeconds(60, 1.0);
  t.world.ApplicationPause(false);
  t.world.ApplicationPause(true);
  EXPECT_EQ(Kept(), (std::vector<Shown>{Refreshed(kLaunch.AddSeconds(120).AddDays(1)),
                                        Second(kLaunch.AddDays(3))}));
  EXPECT_EQ(MainId(), id) << "replaced in place, never a second copy";
}

TEST_F(Reminders, AReminderThatCalledThePlayerBackMakesWayForTheNextOne) {
  Launch();
  const DateTime back = kLaunch.AddDays(2);  // the game sat in the background for two days
  Clock::SetNow(back);
  ASSERT_EQ(NotificationCenter::CheckScheduledNotificationStatus(MainId()),
            NotificationStatus::Delivered);
  // Kept from before the resume, because the manager takes a new id when it replaces a delivered
  // reminder.
  const int delivered = MainId();
  t.world.ApplicationPause(false);
  EXPECT_EQ(NotificationCenter::CheckScheduledNotificationStatus(delivered),
            NotificationStatus::Unknown);
  // The new reminder goes to the end of the list, behind the second one. Both are due at the same
  // moment, January 4 at 12:00, since two days away plus one equals three, so only their order and
  // texts tell them apart.
  EXPECT_EQ(Kept(), (std::vector<Shown>{Second(kLaunch.AddDays(3)), Refreshed(back.AddDays(1))}));
  t.world.ApplicationPause(true);
  EXPECT_EQ(Kept(), (std::vector<Shown>{Second(kLaunch.AddDays(3)), Refreshed(back.AddDays(1))}));
}

TEST_F(Reminders, APauseLeavesAReminderItCannotTellAlone) {
  for (bool statusAvailable : {true, false}) {
    SCOPED_TRACE(statusAvailable ? "cancelled elsewhere: unknown" : "a device without statuses");
    ServicesConfig c;
    c.notifications.statusAvailable = statusAvailable;
    ServicesConfig::Set(c);
    // The manager of the first pass would otherwise still count as the one of the run, and the
    // second pass's manager would be dropped as a duplicate.
    MobileNotification::mobileNotification = nullptr;
    Launch();
    if (statusAvailable) NotificationCenter::CancelNotification(MainId());
    const auto before = NotificationCenter::All();
    // The bool counts as 0 or 1: one reminder is left after the cancel, two on the device without
    // statuses.
    EXPECT_EQ(before.size(), 2u - statusAvailable);
    // Time has to pass here, or a reminder wrongly sent again would get the same fire time and go
    // unnoticed.
    t.StepSeconds(5);
    t.world.ApplicationPause(true);
    t.world.ApplicationPause(false);
    const auto after = NotificationCenter::All();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
      EXPECT_EQ(after[i].notification, before[i].notification);
  }
}

TEST_F(Reminders, OneManagerForTheRun) {
  Launch();
  const auto scheduled = NotificationCenter::All();
  // Capture begins after the launch, so the single message expected below can only come from the
  // Menu load and the frames after it.
  Debug::StartCapture();
  t.world.LoadScene("Menu");
  t.Step(2);
  EXPECT_EQ(FindObjectsOfType<MobileNotification>().size(), 1u);
  ASSERT_EQ(Debug::Captured().size(), 1u);
  EXPECT_EQ(Debug::Captured()[0].text, "PlayerData is destroyed");
  EXPECT_EQ(Debug::Captured()[0].level, LogLevel::Error);
  const auto now = NotificationCenter::All();
  ASSERT_EQ(now.size(), scheduled.size()) << "the duplicate schedules nothing";
  // Equal ids show that the entries are the same ones, not cancelled and sent again with the same
  // contents.
  for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i].id, scheduled[i].id);
}

TEST_F(Reminders, TextsStayAsWrittenOnAnyDevice) {
  // Set before the launch, since the texts are fixed when the reminders are sent.
  Application::SetLanguageCode("ko");
  Launch();
  ASSERT_EQ(NotificationCenter::All().size(), 2u);
  EXPECT_EQ(NotificationCenter::All()[0].notification.text, "People are waiting to be saved");
  EXPECT_EQ(NotificationCenter::All()[1].notification.title, "Don't die in darkness");
}

TEST_F(Reminders, TreeNotificationsAreSentOnce) {
  MobileNotification& manager = Launch();
  // Removes the two launch reminders, leaving just the tree ones to compare: 6 minutes gives
  // 12:06, and 2.5 hours gives 14:30.
  NotificationCenter::CancelAllNotifications();
  manager.TreeIsReady();
  manager.TheTreeEvolution("Oak", 2.5f);
  EXPECT_EQ(Kept(), (std::vector<Shown>{
                        {"You have a tree!", "Your little bud became a nice tree!", "",
                         kLaunch.AddMinutes(6), NotificationStatus::Scheduled},
                        {"Oak's evolution complete", "The evolution of your Oak is now complete!",
                         "", kLaunch.AddHours(2.5), NotificationStatus::Scheduled}}));
}

// A stored book at the end of the int range, or holding numbers no int can, still gives ids.
TEST(NotificationBook, IdsStartAgainPastTheLargestInt) {
  TestWorld t;
  struct Case {
    const char* book;
    int expect;
  };
  // After the largest int, or a number beyond it such as 1e30, counting restarts at 1. In the last
  // case 1 is already taken by a stored reminder, so the next free id is 2.
  const Case cases[] = {
      {R"({"lastId": 2147483647, "channels": [], "notifications": []})", 1},
      {R"({"lastId": 1e30, "channels": [], "notifications": []})", 1},
      {R"({"lastId": 2147483647, "channels": [], "notifications": [{"id": 1, "channel": "c", "fireTime": "2030-01-01 00:00:00"}]})",
       2},
  };
  for (const Case& c : cases) {
    // Each send must work from the stored book, not from a remembered counter: the second case
    // expects 1 again although the first has just used it. The channel "none" is in no book, and
    // an id is still given.
    PlayerPrefs::SetString("noctel.notifications", c.book);
    EXPECT_EQ(NotificationCenter::SendNotification(Notification{}, "none"), c.expect) << c.book;
  }
}

}  // namespace
}  // namespace noctel
