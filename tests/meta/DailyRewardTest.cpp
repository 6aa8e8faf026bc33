// The daily gift of the loader: offered once a day from the stored date, 1000 souls a tap, the
// next gift one day after the gift's start, and a damaged date or balance that loses nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/Encrpt.h"
#include "core/PlayerPrefSave.h"
#include "meta/DailyReward.h"
#include "meta/GameUtilization.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneFile.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Launches a loader scene at chosen clock times and checks when the daily gift is lit, what a tap
// pays out and which date is stored next. PlayerPrefs carry the state from one launch to the next,
// while each launch loads the scene again, so a test must use the gift returned by its latest
// Launch. The first launch stores only a date one day ahead; later launches compare that date with
// the clock. Most times below are counted from this moment, which makes the first gift due on
// 2026-03-11 at 08:30:00.
const DateTime kFirst = *DateTime::Parse("2026-03-10 08:30:00");

// One launch of the loader: the managers, the scrambler and the shipped gift, at a clock time.
class Gift : public ::testing::Test {
 protected:
  // Only registers the scene; nothing is loaded until a test calls Launch. The builder runs at
  // each load, so the scrambler and the gift are instantiated again every time.
  void SetUp() override {
    ProjectSettings::Get().scenes = {{"Loader", "loader.json"}};
    t.world.RegisterSceneBuilder("Loader", [](World& w) {
      GameObject* managers = w.CreateObject("Managers");
      managers->AddComponent<PlayerPrefSave>();
      managers->AddComponent<GameUtilization>();
      Instantiate(Prefabs::Get("Encrpt"), {});
      Instantiate(Prefabs::Get("DailyReward"), {});
    });
  }

  // The clock must be set before the load, because the gift is judged against the time at which
  // the scene comes up. The capture restarts too, so Logged and LogLines see this launch alone.
  DailyReward& Launch(const DateTime& now) {
    Clock::SetNow(now);
    Debug::StartCapture();
    t.world.LoadScene("Loader");
    t.Step();
    return *FindObjectOfType<DailyReward>();
  }
  // The first launch uses up the first run, which never offers a gift, so the one returned is from
  // an ordinary later launch. It needs preferences without an earlier first run.
  DailyReward& FirstRunThenLaunch(const DateTime& now) {
    Launch(kFirst);
    return Launch(now);
  }

  static GameObject* Object(const char* name) { return GameObject::Find(name); }
  // Besides answering, each call checks that the button can be pressed exactly when the picture
  // shows. A gift without a picture counts as not lit.
  static bool Lit(DailyReward& gift) {
    const bool shown = gift.giftImage && gift.giftImage->enabled();
    EXPECT_EQ(gift.GetComponent<Button>()->interactable, shown)
        << "the picture and the button go together";
    return shown;
  }
  static bool Tap(const char* name) { return Object(name)->GetComponent<Button>()->Press(); }
  // A panel that Find does not return counts as closed, the same as an inactive one.
  static bool PanelShown() {
    GameObject* panel = GameObject::Find("DailyRewardPanel");
    return panel && panel->activeInHierarchy();
  }
  // The balance is stored scrambled, so this and Souls go through the scrambler's static pointer
  // and work only after a launch has created it.
  static void StoreSouls(int n) { PlayerPrefs::SetString("ssss", Encrpt::encrpt->EncrptN(n)); }
  static std::string Souls() { return Encrpt::encrpt->DecryptC(PlayerPrefs::GetString("ssss")); }
  static std::string StoredDate() { return PlayerPrefs::GetString("dailyRewardDate"); }
  // Adds the comparison as 0 or 1, so the result is the number of gift events in the whole log,
  // over all launches of the test.
  static int GiftEvents() {
    int n = 0;
    for (auto& e : Analytics::ReadLog()) n += e.name == "DailyReward";
    return n;
  }

  TestWorld t;
};

TEST_F(Gift, TheFirstRunOnlySetsUpTheNextGift) {
  DailyReward& gift = Launch(kFirst);
  EXPECT_FALSE(Lit(gift));
  EXPECT_EQ(PlayerPrefs::GetInt("dailyRewardInit"), 1);
  EXPECT_EQ(StoredDate(), "2026-03-11 08:30:00");
  // Compared as a whole list, so the order counts and an extra line fails the test.
  const std::vector<std::string> want{"Next Daily Reward :2026-03-11 08:30:00",
                                      "dailyRewardDate: 2026-03-11 08:30:00", "1",
                                      "Daily reward init, next reward in next connexion"};
  EXPECT_EQ(t.LogLines(), want);
  // With a known balance of 5, a gift handed out by mistake would show as 1005.
  StoreSouls(5);
  gift.GetReward();  // a call from elsewhere gives nothing either
  EXPECT_EQ(Souls(), "5");
  EXPECT_FALSE(PanelShown());
}

// After a first run at kFirst the gift is due from kFirst + 1 day.
TEST_F(Gift, OfferedFromTheStoredMomentOn) {
  // daysLeft is the stored date minus now, in days, and the gift is offered at 0 or below. From
  // 20:00 to 08:30 is 12.5 hours, or 0.5 + 0.5 / 24; a week later it is 6 days and 2 hours
  // overdue, hence negative. An overdue date stays stored until the gift is taken. With the clock
  // two hours back the wait would be 26 hours, so it is cut to one day and the date is rewritten.
  struct Case {
    const char* when;
    const char* now;
    bool offered;
    double daysLeft;
    const char* storedAfter;
  } cases[] = {
      {"later the same day", "2026-03-10 20:00:00", false, 0.5 + 0.5 / 24, "2026-03-11 08:30:00"},
      {"an hour before the moment", "2026-03-11 07:30:00", false, 1.0 / 24, "2026-03-11 08:30:00"},
      {"at the moment exactly", "2026-03-11 08:30:00", true, 0, "2026-03-11 08:30:00"},
      {"a week later", "2026-03-17 10:30:00", true, -6 - 2.0 / 24, "2026-03-11 08:30:00"},
      // Set back, the clock would put the gift more than a day away: it waits a day from now.
      {"the clock set back two hours", "2026-03-10 06:30:00", false, 1, "2026-03-11 06:30:00"},
      {"the clock set back a month", "2026-02-10 08:00:00", false, 1, "2026-02-11 08:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    // Clears the date and the first-run mark of the previous case, so that the launch at kFirst is
    // a first run again.
    PlayerPrefs::DeleteAll();
    DailyReward& gift = FirstRunThenLaunch(*DateTime::Parse(c.now));
    EXPECT_EQ(Lit(gift), c.offered);
    EXPECT_NEAR(gift.daysLeft, c.daysLeft, 1e-9);
    EXPECT_EQ(StoredDate(), c.storedAfter);
    // The capture covers only the second launch, which must not set the gift up anew.
    EXPECT_FALSE(t.Logged("Daily reward init, next reward in next connexion"));
  }
}

TEST_F(Gift, ATapGivesTheSoulsOnceAndTheNextGiftComesADayAfterTheStart) {
  const DateTime start = *DateTime::Parse("2026-03-12 09:00:00");
  DailyReward& gift = FirstRunThenLaunch(start);
  ASSERT_TRUE(Lit(gift));
  StoreSouls(250);
  // Moves the clock past 09:00:00 before the tap. The next date is still 09:00:00 the day after,
  // which shows that it is counted from the gift's start and not from the tap.
  t.StepSeconds(90);  // the player looks around first
  EXPECT_TRUE(Tap("DailyGift"));
  EXPECT_TRUE(Tap("DailyGift"));  // a double tap: the panel is not up yet on a phone
  // The third attempt after two taps; the balance still rises by 1000 only once, from 250 to 1250.
  gift.GetReward();
  EXPECT_EQ(Souls(), "1250");
  EXPECT_EQ(GiftEvents(), 1);
  EXPECT_TRUE(PanelShown());
  EXPECT_EQ(StoredDate(), "2026-03-13 09:00:00");
  EXPECT_TRUE(t.Logged("Next Daily Reward :2026-03-13 09:00:00"));
  EXPECT_TRUE(t.Logged("ssss: ZmWq"));
  EXPECT_TRUE(Lit(gift)) << "the gift stays lit behind its panel until it is closed";

  // Closing the panel is what puts the gift out, not the tap itself.
  EXPECT_TRUE(Tap("DailyRewardClose"));
  EXPECT_FALSE(Lit(gift));
  EXPECT_FALSE(PanelShown());

  // Tries the last second of the same day and then the last second before the due time; the launch
  // after them is at the due moment exactly.
  EXPECT_FALSE(Lit(Launch(*DateTime::Parse("2026-03-12 23:59:59"))));
  EXPECT_FALSE(Lit(Launch(*DateTime::Parse("2026-03-13 08:59:59"))));
  DailyReward& tomorrow = Launch(*DateTime::Parse("2026-03-13 09:00:00"));
  EXPECT_TRUE(Lit(tomorrow));
  EXPECT_TRUE(Tap("DailyGift"));
  EXPECT_EQ(Souls(), "2250");
  EXPECT_EQ(GiftEvents(), 2);
  // Winding the clock back does not hand the day's gift out again.
  EXPECT_FALSE(Lit(Launch(*DateTime::Parse("2026-03-13 07:00:00"))));
  // The second gift moved the date to 09:00 on 14 March, 26 hours after the wound-back clock, so
  // the launch waits again and pays nothing.
  EXPECT_EQ(Souls(), "2250");
}

TEST_F(Gift, TheGameLeftOpenOffersTheGiftOnlyAtTheNextLoad) {
  DailyReward& gift = FirstRunThenLaunch(*DateTime::Parse("2026-03-11 08:29:00"));
  // Two minutes from 08:29 carry the clock past the due time of 08:30 within the same loaded
  // scene.
  t.StepSeconds(120, 1.0);
  EXPECT_GT(DateTime::Now(), *DateTime::Parse("2026-03-11 08:30:00"));
  EXPECT_FALSE(Lit(gift));
  // The same clock time with a new load: only the launch makes the difference.
  EXPECT_TRUE(Lit(Launch(DateTime::Now())));
}

TEST_F(Gift, ABalanceNeverStoredCountsAsNone) {
  // Exactly one day after the first run, the earliest moment at which the gift is offered.
  FirstRunThenLaunch(kFirst.AddDays(1));
  PlayerPrefs::DeleteKey("ssss");
  EXPECT_TRUE(Tap("DailyGift"));
  EXPECT_EQ(Souls(), "1000");
}

TEST_F(Gift, AnUnreadableBalanceKeepsTheGiftForLater) {
  // The gift has been due for a day, so only the balance can hold it back.
  DailyReward& gift = FirstRunThenLaunch(kFirst.AddDays(2));
  PlayerPrefs::SetString("ssss", "1x");  // not scrambled digits
  // The button accepts the press, yet the balance, the date, the panel and the event log all stay
  // as they were, so the gift can be taken once the balance is readable.
  EXPECT_TRUE(Tap("DailyGift"));
  EXPECT_EQ(PlayerPrefs::GetString("ssss"), "1x");
  EXPECT_EQ(StoredDate(), "2026-03-11 08:30:00") << "the day's gift is not spent";
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(GiftEvents(), 0);
  EXPECT_TRUE(t.Logged("The stored souls cannot be read: the daily gift stays for later"));
  EXPECT_TRUE(Lit(gift));
}

TEST_F(Gift, ADamagedDateStartsTheWaitAgainInsteadOfHidingTheGiftForGood) {
  for (const char* stored : {"", "11/03/2026 08:30", "2026-02-30 08:30:00"}) {
    SCOPED_TRACE(stored);
    PlayerPrefs::DeleteAll();
    // The first run must come before the damage. Without its mark the next launch would be a first
    // run itself and set a new date without reading the bad one.
    Launch(kFirst);
    PlayerPrefs::SetString("dailyRewardDate", stored);
    DailyReward& gift = Launch(kFirst.AddDays(3));
    EXPECT_FALSE(Lit(gift));
    EXPECT_TRUE(t.Logged("The daily reward date cannot be read: the next gift is one day away"));
    // One day after the launch that found the damage, 13 March at 08:30, and not after the first
    // run.
    EXPECT_EQ(StoredDate(), "2026-03-14 08:30:00");
    EXPECT_TRUE(Lit(Launch(kFirst.AddDays(4))));
  }
}

}  // namespace
}  // namespace noctel
