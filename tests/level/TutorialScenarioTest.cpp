// The tutorial scene played headless through scripts, its steps read back from state dumps and
// the story steps from the game's log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/SceneFile.h"
#include "support/DumpRead.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

using namespace testing_support;  // the dump readers

using Played = testing_support::LevelRun;
Played Play(const std::string& script, int dumps) {
  return testing_support::PlayScene("Tutorial", script, dumps, "", {}, 50);
}

Json Fields(const Json& dump, const std::string& name, const std::string& type) {
  const Json object = ObjectNamed(dump, name);
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  return nullptr;
}
int Current(const Json& dump) {
  return Fields(dump, "Tutorial", "Tutorial")["currentScenario"].get<int>();
}
Json StepAt(const Json& dump, int i) {
  return Fields(dump, "Tutorial", "Tutorial")["scenarioManager"][i];
}
bool Shown(const Json& dump, const std::string& name) {
  return ObjectNamed(dump, name)["active"].get<bool>();
}
bool Launched(const Json& dump, const std::string& action) {
  return Fields(dump, action, "TriggerAction")["actionIsLaunched"].get<bool>();
}

// The lines of `log` that are story steps or launched actions, in order.
std::vector<std::string> StoryLines(const std::string& log) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    if (line.rfind("Analytics=>StoryStep : ", 0) == 0 || line == "Launched action Move")
      out.push_back(line);
    at = end + 1;
  }
  return out;
}
std::string Story(const std::string& step) {
  return "Analytics=>StoryStep : _Tutorial_" + Application::version() + "_" + step;
}

TEST(TutorialScene, ThePlayerIsTakenThroughEveryStep) {
  Played r = Play(
      "1.0 dump DUMP0\n2.0 tap OkButton\n2.2 dump DUMP1\n2.4 dump DUMP2\n3.5 swipe right\n4.0 dump "
      "DUMP3\n"
      "10.5 dump DUMP4\n14.5 dump DUMP5\n18.5 dump DUMP6\n23.5 dump DUMP7\n28.5 dump DUMP8\n"
      "33.5 dump DUMP9\n"
      "38.0 dump DUMP10\n38.5 swipe right\n38.8 swipe right\n39.1 swipe right\n39.4 swipe "
      "right\n39.7 swipe right\n"
      "41.0 dump DUMP11\n46.0 dump DUMP12\n46.1 quit\n",
      13);
  // The welcome panel and its voice line; nothing else has started.
  const Json& welcome = r.dumps[0];
  EXPECT_EQ(Current(welcome), 0);
  EXPECT_EQ(StepAt(welcome, 0)["soundIsPlayed"], true);
  EXPECT_TRUE(Shown(welcome, "WelcomePanel"));
  EXPECT_EQ(Fields(welcome, "WelcomeAction", "TriggerAction")["startAction"], true);
  EXPECT_EQ(Fields(welcome, "FirstMoveAction", "TriggerAction")["startAction"], false);

  // OK closes the panel; the swipe lesson shows its hint and the demonstrating hand.
  const Json& swipe = r.dumps[1];
  EXPECT_EQ(Current(swipe), 1);
  EXPECT_TRUE(Launched(swipe, "WelcomeAction"));
  EXPECT_FALSE(Shown(swipe, "WelcomePanel"));
  for (const char* shown : {"SwipeHint", "SwipeHand", "HandTrail"})
    EXPECT_TRUE(Shown(swipe, shown)) << shown;
  EXPECT_FALSE(Launched(swipe, "FirstMoveAction"));
  // It drags from one anchor towards the other.
  const float from = ObjectNamed(swipe, "HandFrom")["position"][0].get<float>();
  const float to = ObjectNamed(swipe, "HandTo")["position"][0].get<float>();
  const float x1 = ObjectNamed(swipe, "SwipeHand")["position"][0].get<float>();
  const float x2 = ObjectNamed(r.dumps[2], "SwipeHand")["position"][0].get<float>();
  EXPECT_LT(from, x1);
  EXPECT_LT(x1, x2);
  EXPECT_LT(x2, to);

  // The first step in the dark: the hand goes, the echo lesson is timed.
  const Json& echo = r.dumps[3];
  EXPECT_EQ(Current(echo), 2);
  EXPECT_TRUE(Launched(echo, "FirstMoveAction"));
  EXPECT_EQ(Fields(echo, "Player", "PlayerMotor")["tutoChecked"], false);
  for (const char* hidden : {"SwipeHint", "SwipeHand", "HandTrail"})
    EXPECT_FALSE(Shown(echo, hidden)) << hidden;
  EXPECT_TRUE(Shown(echo, "EchoHint"));

  // After its 5 s, one timed lesson after another, each alone: the bump into a wall, zombies
  // hunting by sound, standing still, the survivors the exit needs, doors, letters and souls.
  const char* lessons[] = {"BumpHint",      "NoiseHint", "StillHint",
                           "SurvivorsHint", "OpenHint",  "LootHint"};
  for (int i = 0; i < 6; ++i) {
    const Json& lesson = r.dumps[static_cast<size_t>(4 + i)];
    EXPECT_EQ(Current(lesson), 3 + i) << lessons[i];
    for (const char* hint : lessons)
      EXPECT_EQ(Shown(lesson, hint), hint == lessons[i]) << lessons[i] << ": " << hint;
    EXPECT_FALSE(Shown(lesson, "EchoHint")) << lessons[i];
    EXPECT_FALSE(Shown(lesson, "RoomHint")) << lessons[i];
  }

  // Then: find the doorway.
  const Json& doorway = r.dumps[10];
  EXPECT_EQ(Current(doorway), 9);
  EXPECT_FALSE(Shown(doorway, "LootHint"));
  EXPECT_TRUE(Shown(doorway, "RoomHint"));
  EXPECT_EQ(Fields(doorway, "NextRoom", "ZoneTracker")["zoneActivated"], false);

  // Five more steps right lead through the doorway into the next room; the last line plays.
  const Json& end = r.dumps[11];
  EXPECT_EQ(ObjectNamed(end, "Player")["position"][0], 8.0);
  EXPECT_EQ(Fields(end, "NextRoom", "ZoneTracker")["zoneActivated"], true);
  EXPECT_TRUE(Launched(end, "NextRoomAction"));
  EXPECT_EQ(Current(end), 10);
  EXPECT_FALSE(Shown(end, "RoomHint"));
  EXPECT_TRUE(Shown(end, "EndHint"));

  // Once its voice is over the tutorial is done, and leaves its last hint up.
  const Json& done = r.dumps[12];
  EXPECT_EQ(Current(done), 11);
  EXPECT_EQ(StepAt(done, 10)["endScenario"], true);
  EXPECT_TRUE(Shown(done, "EndHint"));

  EXPECT_EQ(StoryLines(r.log),
            (std::vector<std::string>{Story("Welcome_start"), Story("FirstMove_start"),
                                      "Launched action Move", Story("FirstMove_end"),
                                      Story("Doorway_start"), Story("NextRoom_"),
                                      "Launched action Move"}));
  EXPECT_NE(r.log.find("game services achievement \"WalkShadow\""), std::string::npos) << r.log;
}

TEST(TutorialScene, WhatThePlayerDidAheadEndsTheLaterStepsAtOnce) {
  // Straight into the next room before the OK, by drags low on the screen, below the welcome
  // panel (a drag on the panel walks no one): the move and the doorway are already done.
  std::string drags;
  for (const char* at : {"0.5", "0.8", "1.1", "1.4", "1.7"})
    drags += std::string(at) + " touch down 100 100\n" + at + "5 touch move 220 100\n" + at +
             "8 touch up 220 100\n";
  Played r = Play(drags +
                      "3.0 dump DUMP0\n"
                      "4.0 tap OkButton\n4.3 dump DUMP1\n37.5 dump DUMP2\n37.6 quit\n",
                  3);
  EXPECT_EQ(Current(r.dumps[0]), 0);  // the story waits for its OK
  EXPECT_EQ(Fields(r.dumps[0], "NextRoom", "ZoneTracker")["zoneActivated"], true);
  EXPECT_EQ(Current(r.dumps[1]), 2);  // the move lesson ended as soon as it began
  // and the doorway once the timed lessons were over
  EXPECT_EQ(Current(r.dumps[2]), 10);
  EXPECT_EQ(StoryLines(r.log),
            (std::vector<std::string>{Story("Welcome_start"), Story("NextRoom_"),
                                      Story("FirstMove_start"), "Launched action Move",
                                      Story("FirstMove_end"), Story("Doorway_start"),
                                      "Launched action Move"}));
}

// The east room's exit door asks for nobody: revealed by the clicks of the walk there, it shows
// the way on and gives the first door's achievement.
TEST(TutorialScene, TheExitDoorAtTheEndOfTheEastRoomGivesTheFirstDoor) {
  Played r = Play(
      "1.0 tap OkButton\n2.0 swipe right\n2.6 swipe right\n3.2 swipe right\n3.8 swipe right\n4.4 "
      "swipe right\n"
      "4.6 dump DUMP0\n5.0 swipe right\n7.0 dump DUMP1\n7.1 quit\n",
      2);
  EXPECT_FALSE(Fields(r.dumps[0], "Exit Door", "DoorReveal")["winStatus"].get<bool>());
  EXPECT_TRUE(Fields(r.dumps[1], "Exit Door", "DoorReveal")["winStatus"].get<bool>());
  EXPECT_TRUE(Shown(r.dumps[1], "TutorialContinue"));
  EXPECT_NE(r.log.find("game services achievement \"TheFirstDoor\""), std::string::npos) << r.log;
}

// A gamepad alone finishes the tutorial: its West button walks the focus (a pad has no Tab, and
// the d-pad steers), South presses the welcome's OK and, at the end, Continue into Lvl1.
TEST(TutorialScene, AGamepadAloneClosesTheWelcomeAndContinuesIntoTheFirstLevel) {
  Played r = Play(
      "1.0 pad west\n1.2 pad south\n1.5 dump DUMP0\n2.0 pad dpright\n2.6 pad dpright\n3.2 pad "
      "dpright\n3.8 pad dpright\n4.4 pad dpright\n5.0 pad dpright\n7.0 pad west\n7.2 pad "
      "south\n7.6 dump DUMP1\n7.7 quit\n",
      2);
  EXPECT_FALSE(Shown(r.dumps[0], "WelcomePanel"));
  EXPECT_EQ(r.dumps[1]["scene"], "Lvl1") << r.log;
}

}  // namespace
}  // namespace noctel
