// The game as a player starts it, run headless from its first scene: the first run plays the
// tutorial with a new game stored; later runs count up and offer to continue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Reflection.h"
#include "platform/services/Analytics.h"
#include "support/GameRun.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

std::string Run(const std::string& args, const std::filesystem::path& dir) {
  return testing_support::RunGameOk(args, dir);
}

// Runs the game for 8 s from its first scene, with the script's taps, and returns the state at
// 4.5 s (the loader is up) and at 7.9 s.
std::pair<Json, Json> PlayEightSeconds(const TempFolder& dir, const std::string& taps = "",
                                       std::string* log = nullptr) {
  const auto early = dir.path() / "early.json", late = dir.path() / "late.json";
  WriteFile(dir.path() / "run.script",
            "4.5 dump " + early.string() + "\n" + taps + "7.9 dump " + late.string() + "\n");
  std::string out = Run("--headless --profile " + (dir.path() / "P").string() +
                            " --seconds 8 --now \"2026-05-01 09:00:00\"" + " --script " +
                            (dir.path() / "run.script").string(),
                        dir.path());
  if (log) *log = out;
  return {Json::parse(ReadFile(early)), Json::parse(ReadFile(late))};
}

std::string Prefs(const TempFolder& dir, const std::string& command) {
  return Run("prefs " + command + " --profile " + (dir.path() / "P").string(), dir.path());
}

bool ObjectActive(const Json& state, const std::string& name) {
  for (auto& o : state["objects"])
    if (o["name"] == name) return o["active"].get<bool>();
  ADD_FAILURE() << "no object " << name;
  return false;
}

TEST(GameStartRun, FirstRunThenReturns) {
  TempFolder dir;
  std::string log;
  auto [loader, end] = PlayEightSeconds(dir, "", &log);
  EXPECT_EQ(loader["scene"], "Loader");
  EXPECT_TRUE(ObjectActive(loader, "Earphones"));
  EXPECT_FALSE(ObjectActive(loader, "ContinueButton"));
  EXPECT_EQ(end["scene"], "Tutorial") << log;

  const std::string id = Json::parse(Prefs(dir, "get playerId")).get<std::string>();
  EXPECT_EQ(id.size(), 6u) << "three two-letter pieces";
  // The reminders the notification service keeps are their own tests' concern.
  std::string prefs = Prefs(dir, "dump");
  if (auto at = prefs.find("noctel.notifications = "); at != std::string::npos)
    prefs.erase(at, prefs.find('\n', at) + 1 - at);
  EXPECT_EQ(prefs,
            "TheBeginning = 1\nTheBeginningreported = 1\n"  // unlocked, and received
            "balise = 3\ndailyRewardDate = \"2026-05-02 09:00:04\"\ndailyRewardInit = 1\nlevel = "
            "\"Tutorial\"\nnewPlayer = 1\n"
            "playerId = \"" +
                id + "\"\nssss = \"Zqqq\"\n");
  auto events = Analytics::ReadLog(dir.path() / "P" / "analytics.jsonl");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, "TutoStep");
  EXPECT_NE(events[0].value.find("New user-1.0.0"), std::string::npos) << events[0].value;
  EXPECT_EQ(events[1].name, "PlayerFirstOpen");
  EXPECT_EQ(events[2].name, "Story_LevelStart");  // from the tutorial's player motor
  EXPECT_EQ(events[3],
            (AnalyticsEvent{"TutoStep", "tutorialSteps", id + "_Tutorial_1.0.0_Welcome_start"}));

  // A returning player chooses: nothing starts by itself, and the continue button loads the level.
  std::tie(loader, end) = PlayEightSeconds(dir);
  EXPECT_EQ(end["scene"], "Loader");
  EXPECT_TRUE(ObjectActive(loader, "ContinueButton"));
  EXPECT_FALSE(ObjectActive(loader, "Earphones"));
  EXPECT_EQ(Prefs(dir, "get newPlayer"), "2\n");
  EXPECT_EQ(Prefs(dir, "get playerId"), "\"" + id + "\"\n");
  events = Analytics::ReadLog(dir.path() / "P" / "analytics.jsonl");
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[4], (AnalyticsEvent{"PlayerFidelity", "Fidelity", id + "_v1.0.0_2_01/05/2026"}));
  EXPECT_EQ(events[5], (AnalyticsEvent{"PlayersInBetweenGameSession", "playersInBetweenGameSession",
                                       id + "_v1.0.0_2_0"}));

  std::tie(loader, end) = PlayEightSeconds(dir, "5 tap ContinueButton\n");
  EXPECT_EQ(end["scene"], "Tutorial");

  // Over a stored level a new game asks first; "Back" keeps the stored game.
  std::tie(loader, end) = PlayEightSeconds(dir, "5 tap NewGameButton\n6 tap NewGameConfirmBack\n");
  EXPECT_EQ(end["scene"], "Loader");
  EXPECT_FALSE(ObjectActive(end, "NewGameConfirm"));
  Prefs(dir, "set level string Lvl2");
  std::tie(loader, end) = PlayEightSeconds(dir, "5 tap NewGameButton\n5.5 dump " +
                                                    (dir.path() / "asked.json").string() +
                                                    "\n6 tap ConfirmNewGameButton\n");
  EXPECT_TRUE(ObjectActive(Json::parse(ReadFile(dir.path() / "asked.json")), "NewGameConfirm"));
  EXPECT_EQ(end["scene"], "Tutorial");
  EXPECT_EQ(Prefs(dir, "get level"), "\"Tutorial\"\n");

  Prefs(dir, "delete level");
  std::tie(loader, end) = PlayEightSeconds(dir, "5 tap NewGameButton\n");
  EXPECT_FALSE(ObjectActive(loader, "ContinueButton"));
  EXPECT_EQ(end["scene"], "Tutorial");
  EXPECT_EQ(Prefs(dir, "get newPlayer"), "6\n");
  EXPECT_EQ(Prefs(dir, "get level"), "\"Tutorial\"\n");
  EXPECT_EQ(Prefs(dir, "get playerId"), "\"" + id + "\"\n");

  std::tie(loader, end) = PlayEightSeconds(dir, "5 tap MenuButton\n");
  EXPECT_EQ(end["scene"], "Menu");
}

// A new player gets from the first start into the first level by what the screens offer: the
// logo, the loader's first run, the tutorial's OK, swipes and walk, and its Continue.
TEST(GameStartRun, NewPlayerGoesThroughTheTutorialIntoTheFirstLevel) {
  TempFolder dir;
  const std::vector<std::pair<double, std::string>> seen = {
      {3, "Logo"}, {5, "Loader"}, {7.5, "Tutorial"}, {30, "Tutorial"}, {31, "Lvl1"}};
  std::string script = "8 tap OkButton\n";
  // The way to the exit: the corridor, past the zombie's cell and the loot room, to the survivor,
  // through the door that opens for her (a pause while it slides), to the exit.
  double at = 9;
  for (auto [dir, times] : std::vector<std::pair<std::string, int>>{{"right", 6},
                                                                    {"up", 7},
                                                                    {"left", 6},
                                                                    {"up", 3},
                                                                    {"right", 3},
                                                                    {"up", 2},
                                                                    {"", 3},
                                                                    {"up", 2},
                                                                    {"right", 2}})
    for (int i = 0; i < times; ++i, at += 0.5)
      if (!dir.empty()) script += std::to_string(at) + " swipe " + dir + "\n";
  script += "30.1 tap TutorialContinue\n";
  for (size_t i = 0; i < seen.size(); ++i)
    script += std::to_string(seen[i].first) + " dump " +
              (dir.path() / ("at" + std::to_string(i) + ".json")).string() + "\n";
  WriteFile(dir.path() / "run.script", script);
  const std::string log = testing_support::RunGameOk(
      "--headless --profile " + (dir.path() / "P").string() + " --seconds 32 --script " +
          (dir.path() / "run.script").string(),
      dir.path());
  std::vector<Json> states;
  for (size_t i = 0; i < seen.size(); ++i) {
    states.push_back(Json::parse(ReadFile(dir.path() / ("at" + std::to_string(i) + ".json"))));
    EXPECT_EQ(states.back()["scene"], seen[i].second) << "at " << seen[i].first << " s\n" << log;
  }
  EXPECT_FALSE(ObjectActive(states[2], "TutorialEnd"));
  EXPECT_TRUE(ObjectActive(states[3], "TutorialEnd")) << "the win offers the way on";
  EXPECT_NE(log.find("Launched action Move"), std::string::npos);
  // The tutorial's first walk is the walk in the dark; the free way on stores nothing more.
  EXPECT_EQ(Prefs(dir, "get WalkShadow"), "1\n");
  EXPECT_EQ(Prefs(dir, "get level"), "\"Tutorial\"\n");
}

// The first run's new game after the earphones notice is the loader's: a menu opened first (as
// a tool or a link may open it) counts the start and then waits for the player's choice.
TEST(GameStartRun, AMenuOpenedFirstOnAFreshProfileWaitsForThePlayer) {
  TempFolder dir;
  const auto late = dir.path() / "late.json";
  WriteFile(dir.path() / "run.script", "4.9 dump " + late.string() + "\n");
  const std::string log = testing_support::RunGameOk(
      "--headless --scene Menu --profile " + (dir.path() / "P").string() +
          " --seconds 5 --script " + (dir.path() / "run.script").string(),
      dir.path());
  EXPECT_EQ(Json::parse(ReadFile(late))["scene"], "Menu") << log;
  EXPECT_EQ(Prefs(dir, "get newPlayer"), "1\n");
  EXPECT_EQ(Prefs(dir, "get TheBeginning"), "1\n");
  EXPECT_EQ(Prefs(dir, "dump").find("level ="), std::string::npos) << "no new game was stored";
}

}  // namespace
}  // namespace noctel
