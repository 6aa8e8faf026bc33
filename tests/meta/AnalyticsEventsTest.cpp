// The analytics catalogue: every event's name, parameter, value and log line, the dates the
// session events keep, and the service's JSON lines.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "meta/GameUtilization.h"
#include "meta/GoogleServices.h"
#include "meta/OnBoarding.h"
#include "platform/services/Analytics.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TestWorld;

// Sends events through three manager components of a small scene and compares what reaches the
// analytics log, the debug log and PlayerPrefs. SetUp builds the managers once per test, and the
// tests reach them through their static pointers, so nothing can be sent before the scene is
// loaded. The managers put the player id, scene, version or date into one value string, and
// Analytics writes it as a line that ReadLog reads back in sending order. Later tests move the
// clock, damage the stored data or change the scene to see which parts of that value follow.
class AnalyticsEvents : public ::testing::Test {
 protected:
  // The builder has to be registered before LoadScene asks for it. The capture starts last, so the
  // lines written while loading the scene and storing the player id are not in it.
  void SetUp() override {
    ProjectSettings::Get().scenes = {{"Lvl1", "lvl1.json"}};
    t.world.RegisterSceneBuilder("Lvl1", [](World& w) {
      GameObject* go = w.CreateObject("Managers");
      go->AddComponent<GameUtilization>();
      go->AddComponent<OnBoarding>();
      go->AddComponent<GoogleServices>();
    });
    t.world.LoadScene("Lvl1");
    PlayerPrefs::SetString("playerId", "abc");
    Debug::StartCapture();
  }
  // The static pointer is read again at each call, so after a scene change these three reach
  // whichever manager it then holds. They need a loaded scene, because the pointer is dereferenced
  // unchecked.
  GameUtilization& play() { return *GameUtilization::gameUtilization; }
  OnBoarding& arrival() { return *OnBoarding::onBoarding; }
  GoogleServices& shop() { return *GoogleServices::googleServices; }

  TestWorld t;
};

TEST_F(AnalyticsEvents, EveryEventOfTheCatalogue) {
  const std::string v = Application::version();
  struct Case {
    std::function<void()> send;
    AnalyticsEvent event;
    std::string logLine;  // empty: the event writes none
  };
  // The level start and end events get a name that already carries the version, while the
  // checkpoint and death events get the bare scene name and add it themselves: "Lvl1" and "Zombie"
  // become "abc_Lvl1_<version>_Zombie". The warden event is the exception to the player prefix and
  // sends its argument as it is. No case sets the clock, so the dated values all show the day the
  // test starts on.
  const Case cases[] = {
      {[&] { play().EventLevelStart_AnalyticsFB("Lvl1_" + v); },
       {"Story_LevelStart", "startScene", "abc_Lvl1_" + v},
       "Analytics=>Start Level Called, for level Lvl1_" + v + "(abc_Lvl1_" + v + ")"},
      {[&] { play().EventLevelEnd_AnalyticsFB("Lvl1_" + v); },
       {"Story_LevelEnd", "winOrLoose", "abc_Lvl1_" + v},
       "Analytics=>Story_Level End Called, for level Lvl1_" + v + "(abc_Lvl1_" + v + ")"},
      {[&] { play().EventGoToCheckPoint_AnalyticsFB("Lvl1"); },
       {"CheckPoint", "checkPoint", "abc_Lvl1_" + v},
       "Analytics=> Player has clicked on check point abc_Lvl1_" + v},
      {[&] { play().EventDie_AnalyticsFB("Lvl1", "Zombie"); },
       {"Dead", "dead", "abc_Lvl1_" + v + "_Zombie"},
       "Analytics=>Player is dead : abc_Lvl1_" + v + "_Zombie"},
      {[&] { play().Event_DailyReward(); },
       {"DailyReward", "dailyReward", "abc_v" + v + "_01/01/2026"},
       ""},
      {[&] { arrival().EventFirstOpen_AnalyticsFB(); },
       {"PlayerFirstOpen", "playerFirstOpen", "abc_v" + v + "_01/01/2026"},
       "Analytics=>Player first connection : abc_v" + v + "_01/01/2026"},
      {[&] { arrival().Event_PlayerFidelity(4); },
       {"PlayerFidelity", "Fidelity", "abc_v" + v + "_4_01/01/2026"},
       "Analytics=>Player's fidelity : abc_v" + v + "_4_01/01/2026"},
      {[&] { arrival().EventStepStory_AnalyticsFB("Loader", "New user-" + v, "start"); },
       {"TutoStep", "tutorialSteps", "abc_Loader_New user-" + v + "_start"},
       "Analytics=>StoryStep : abc_Loader_New user-" + v + "_start"},
      {[&] {
         // An empty last piece still gets its separator, so the value ends in "Zone A_".
         arrival().EventStepStory_AnalyticsFB("Lvl1_" + v, "Zone A", "");
       },  // a zone tracker's step
       {"TutoStep", "tutorialSteps", "abc_Lvl1_" + v + "_Zone A_"},
       "Analytics=>StoryStep : abc_Lvl1_" + v + "_Zone A_"},
      {[&] { shop().EventBuySave_AnalyticsFB(); },
       {"BuySave", "buySave", "abc_Lvl1_" + v},
       "Analytics=> Player has bought Save abc_Lvl1_" + v},
      {[&] { shop().EventBuyBeacons_AnalyticsFB(); },
       {"BuyBeacons", "buyBeacons", "abc_Lvl1_" + v},
       "Analytics=> Player has bought beaconsabc_Lvl1_" + v},
      {[&] { shop().EventAdGetMore_AnalyticsFB(); },
       {"AdGetMore", "adGetMore", "abc_Lvl1_" + v},
       "Analytics=> Player has watching an ad to get more abc_Lvl1_" + v},
      {[&] { shop().EventAdGetSouls_AnalyticsFB(); },
       {"AdGetSouls", "adGetSouls", "abc_Lvl1_" + v},
       "Analytics=> Player has watching an ad to get Souls abc_Lvl1_" + v},
      {[&] { shop().EventRateApp_AnalyticsFB(5); }, {"AppRating", "starsRating", "abc_5-star"}, ""},
      {[&] { shop().EventNumbWardenUsed("Sentinel"); },
       {"WardenSent", "warden_type", "Sentinel"},
       "Event of Sentinel"},
  };
  // Filled in sending order, so the single comparison after the loop also catches an event that is
  // missing, sent twice or out of place.
  std::vector<AnalyticsEvent> expected;
  for (const Case& c : cases) {
    // A new capture for each case keeps the lines of earlier events out of the comparison below.
    Debug::StartCapture();
    c.send();
    expected.push_back(c.event);
    std::vector<std::string> lines;
    // Event_DailyReward and Event_PlayerFidelity store the connection date, which logs a line of
    // its own. Without this filter the daily reward case, which expects no lines, would fail.
    for (auto& l : t.LogLines())
      if (!l.starts_with("lastConnectDate: "))
        lines.push_back(l);  // the stored date, written by the store
    EXPECT_EQ(lines,
              c.logLine.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.logLine})
        << c.event.name;
  }
  // Compares whole events, so name, parameter and value must all match.
  EXPECT_EQ(Analytics::ReadLog(), expected);
}

TEST_F(AnalyticsEvents, OnlyFidelityAndDailyRewardStoreTheConnectionDate) {
  arrival().EventFirstOpen_AnalyticsFB();
  EXPECT_FALSE(PlayerPrefs::HasKey("lastConnectDate"));

  // A date other than the starting one shows that the stored text comes from the clock at the
  // moment of sending.
  Clock::SetNow(*DateTime::Parse("2026-02-03 08:30:00"));
  arrival().Event_PlayerFidelity(2);
  EXPECT_EQ(PlayerPrefs::GetString("lastConnectDate"), "2026-02-03 08:30:00");
  EXPECT_TRUE(t.Logged("lastConnectDate: 2026-02-03 08:30:00"));

  // The clock moves on again, so the checks below cannot pass on the date that the fidelity event
  // left behind.
  Clock::SetNow(*DateTime::Parse("2026-02-04 09:00:00"));
  play().Event_DailyReward();
  EXPECT_EQ(PlayerPrefs::GetString("lastConnectDate"), "2026-02-04 09:00:00");
  // The daily reward event also keeps the moment in its own field, not just in the preferences.
  EXPECT_EQ(play().currentDateTime, *DateTime::Parse("2026-02-04 09:00:00"));
}

TEST_F(AnalyticsEvents, TimeBetweenSessionsIsMeasuredFromThePreviousSession) {
  // Written after the managers were created, so the date can only be picked up by the events sent
  // below.
  PlayerPrefs::SetString("lastConnectDate",
                         "2026-01-01 12:00:00");  // stored by the previous session
  Clock::SetNow(*DateTime::Parse("2026-01-03 00:00:00"));
  // This call must come first: it takes the previous date into lastConnectDate and then overwrites
  // the stored one with now. The next event measures from the field, as the stored date is already
  // the new one.
  arrival().Event_PlayerFidelity(3);
  arrival().Event_GetTimeBetweenGameSession(3);
  // From noon on 1 January to midnight at the start of 3 January is 36 hours, and 36 / 24 = 1.5
  // days.
  EXPECT_FLOAT_EQ(arrival().daysBetween, 1.5f);
  EXPECT_EQ(arrival().lastConnectDate, *DateTime::Parse("2026-01-01 12:00:00"));
  // The field still holds the previous session while the preference holds this one.
  EXPECT_EQ(PlayerPrefs::GetString("lastConnectDate"), "2026-01-03 00:00:00");
  // The 3 is the number passed in and 1.5 the days between the sessions.
  const std::string value = "abc_v" + Application::version() + "_3_1.5";
  EXPECT_TRUE(t.Logged("Analytics=>Player's time betweenGameSession : " + value));
  auto events = Analytics::ReadLog();
  // An assertion, because the lines below index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, "PlayerFidelity");
  EXPECT_EQ(events[1],
            (AnalyticsEvent{"PlayersInBetweenGameSession", "playersInBetweenGameSession", value}));
}

TEST_F(AnalyticsEvents, TimeBetweenSessionsWithoutAnEarlierDate) {
  // The first return after a first run: nothing was stored before, so it measures from now.
  arrival().Event_PlayerFidelity(2);
  // The clock has not moved since the fidelity event, so the days come out as 0 and the value ends
  // in "_2_0".
  arrival().Event_GetTimeBetweenGameSession(2);
  EXPECT_EQ(Analytics::ReadLog().back().value, "abc_v" + Application::version() + "_2_0");

  // A damaged date stops the event before it is sent.
  PlayerPrefs::SetString("lastConnectDate", "yesterday");
  // The fidelity event does not depend on the old date and is still sent, which makes it the last
  // entry in the log.
  arrival().Event_PlayerFidelity(3);
  // Restarted here because the fidelity event writes lines of its own, and the check below wants
  // none from the time event.
  Debug::StartCapture();
  arrival().Event_GetTimeBetweenGameSession(3);
  EXPECT_EQ(Analytics::ReadLog().back().name, "PlayerFidelity");
  EXPECT_TRUE(t.LogLines().empty());
}

TEST_F(AnalyticsEvents, MissingPlayerGivesAnEmptyPiece) {
  // The separator stays when the id is gone, so the values start with an underscore: "_3-star"
  // instead of "abc_3-star".
  PlayerPrefs::DeleteKey("playerId");
  shop().EventRateApp_AnalyticsFB(3);
  play().EventDie_AnalyticsFB("Lvl1", "Z");
  auto events = Analytics::ReadLog();
  EXPECT_EQ(events[0].value, "_3-star");
  EXPECT_EQ(events[1].value, "_Lvl1_" + Application::version() + "_Z");
}

TEST_F(AnalyticsEvents, ServiceWritesOneFlushedJsonLinePerEvent) {
  // The text holds a quote, a backslash and a line break, which must be escaped for the event to
  // stay on one line of the file. The parameter's name becomes the key of the value.
  EXPECT_TRUE(Analytics::LogEvent("TutoStep", "tutorialSteps", "a \"quoted\"\\ value\n"));
  EXPECT_EQ(ReadFile(t.profile.path() / "analytics.jsonl"),
            "{\"event\": \"TutoStep\", \"tutorialSteps\": \"a \\\"quoted\\\"\\\\ value\\n\"}\n");
  // Sent after the file has been read once, to show that a new event is added behind the first and
  // does not replace it.
  EXPECT_TRUE(Analytics::LogEvent("Dead", "dead", "x"));
  auto events = Analytics::ReadLog();
  ASSERT_EQ(events.size(), 2u);
  // Reading back undoes the escaping and returns the text exactly as it was sent.
  EXPECT_EQ(events[0].value, "a \"quoted\"\\ value\n");
  EXPECT_EQ(events[1], (AnalyticsEvent{"Dead", "dead", "x"}));

  // The path runs through a regular file, so no folder can exist there and the write must fail.
  // LogEvent reports that with false.
  Application::SetPersistentDataPath(t.profile.path() / "analytics.jsonl" / "not a folder");
  EXPECT_FALSE(Analytics::LogEvent("Dead", "dead", "y"));
}

TEST_F(AnalyticsEvents, ManagersLastTheRun) {
  // Kept only to compare addresses after the second scene has loaded.
  GameUtilization* first = GameUtilization::gameUtilization.get();
  ProjectSettings::Get().scenes.push_back({"Lvl2", "lvl2.json"});
  // The second scene brings its own set of managers, so the test covers duplicates and not just
  // survival.
  t.world.RegisterSceneBuilder("Lvl2", [](World& w) {
    GameObject* go = w.CreateObject("Managers");
    go->AddComponent<GameUtilization>();
    go->AddComponent<OnBoarding>();
    go->AddComponent<GoogleServices>();
  });
  t.world.LoadScene("Lvl2");
  // The counts are taken after a frame has run, when the second set must be gone and the first
  // still in place.
  t.Step();
  EXPECT_EQ(GameUtilization::gameUtilization.get(), first);
  EXPECT_EQ(FindObjectsOfType<OnBoarding>().size(), 1u);
  EXPECT_EQ(FindObjectsOfType<GoogleServices>().size(), 1u);
  shop().EventBuySave_AnalyticsFB();  // the scene named is the one active at sending
  EXPECT_EQ(Analytics::ReadLog().back().value, "abc_Lvl2_" + Application::version());
}

}  // namespace
}  // namespace noctel
