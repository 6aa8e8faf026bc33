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
Played Play(const std::string& script, int dumps, int seconds = 50) {
  return testing_support::PlayScene("Tutorial", script, dumps, "--lang en", {}, seconds);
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
bool Entered(const Json& dump, const std::string& zone) {
  return Fields(dump, zone, "ZoneTracker")["zoneActivated"].get<bool>();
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

// The swipes from the start to the exit, at a first-time player's pace: east along the corridor
// and into its end wall, north past the walled-in zombie, the letter read, west past the vase
// broken and its souls taken, the survivor's room, the door she opens, the exit.
const char* kWalk =
    "3.5 tap OkButton\n6.0 swipe right\n7.6 swipe right\n8.3 swipe right\n9.0 swipe right\n"
    "9.7 swipe right\n10.4 swipe right\n13.0 swipe right\n15.0 swipe up\n15.7 swipe up\n"
    "31.0 swipe up\n31.7 swipe up\n32.4 swipe up\n33.1 swipe up\n33.8 swipe up\n"
    "37.0 tap ReadButton\n44.0 tap CloseParchment\n45.0 swipe left\n45.7 swipe left\n"
    "46.4 swipe left\n47.1 swipe left\n51.0 tap BreakButton\n53.5 tap TakeButton\n"
    "55.0 swipe left\n55.7 swipe left\n56.4 swipe up\n57.1 swipe up\n57.8 swipe up\n"
    "62.0 swipe right\n62.7 swipe right\n63.4 swipe right\n65.0 swipe up\n66.0 swipe up\n"
    "73.0 swipe up\n73.7 swipe up\n78.0 swipe right\n"
    "78.7 swipe right\n";

const char* kHints[] = {"SwipeHint",     "EchoHint",  "BumpHint", "HeartHint",
                        "NoiseHint",     "StillHint", "ReadHint", "BreakHint",
                        "SurvivorsHint", "DoorHint",  "ExitHint", "EndHint"};

TEST(TutorialScene, EachLessonComesWhereItsThingIsAndEndsWhenThePlayerDidIt) {
  struct Moment {
    const char* at;
    int step;
    const char* hint;  // the one lesson up
  };
  const Moment moments[] = {
      {"3.7", 1, "SwipeHint"},   {"6.3", 2, "EchoHint"},        {"9.5", 3, "EchoHint"},
      {"11.5", 4, "BumpHint"},   {"15.3", 5, "BumpHint"},       {"17.0", 6, "HeartHint"},
      {"22.0", 7, "NoiseHint"},  {"25.0", 8, "StillHint"},      {"30.0", 9, "StillHint"},
      {"35.0", 10, "ReadHint"},  {"45.5", 11, "ReadHint"},      {"48.5", 12, "BreakHint"},
      {"56.0", 13, "BreakHint"}, {"60.0", 14, "SurvivorsHint"}, {"65.5", 15, "SurvivorsHint"},
      {"68.0", 16, "DoorHint"},  {"75.0", 18, "ExitHint"},      {"80.0", 20, "EndHint"},
  };
  std::string script = std::string(kWalk) + "1.0 dump DUMP0\n";
  int n = 1;
  for (const Moment& m : moments)
    script += std::string(m.at) + " dump DUMP" + std::to_string(n++) + "\n";
  script += "83.0 dump DUMP" + std::to_string(n++) + "\n83.1 quit\n";
  Played r = Play(script, n, 90);

  // The welcome panel and its voice line; nothing else has started.
  const Json& welcome = r.dumps[0];
  EXPECT_EQ(Current(welcome), 0);
  EXPECT_EQ(StepAt(welcome, 0)["soundIsPlayed"], true);
  EXPECT_TRUE(Shown(welcome, "WelcomePanel"));
  EXPECT_EQ(Fields(welcome, "WelcomeAction", "TriggerAction")["startAction"], true);
  EXPECT_EQ(Fields(welcome, "FirstMoveAction", "TriggerAction")["startAction"], false);
  EXPECT_EQ(Fields(welcome, "Wall", "TriggerAction")["startAction"], false);

  // One lesson up at a time, each on the step of its place.
  for (size_t i = 0; i < std::size(moments); ++i) {
    const Json& d = r.dumps[i + 1];
    SCOPED_TRACE(moments[i].at);
    EXPECT_EQ(Current(d), moments[i].step);
    for (const char* hint : kHints)
      EXPECT_EQ(Shown(d, hint), std::string(hint) == moments[i].hint) << hint;
  }
  // The swipe lesson's hand drags from one anchor towards the other.
  const Json& swipe = r.dumps[1];
  for (const char* shown : {"SwipeHand", "HandTrail"}) EXPECT_TRUE(Shown(swipe, shown)) << shown;
  const float from = ObjectNamed(swipe, "HandFrom")["position"][0].get<float>();
  const float to = ObjectNamed(swipe, "HandTo")["position"][0].get<float>();
  const float x = ObjectNamed(swipe, "SwipeHand")["position"][0].get<float>();
  EXPECT_LT(from, x);
  EXPECT_LT(x, to);
  EXPECT_TRUE(Launched(swipe, "WelcomeAction"));
  EXPECT_FALSE(Shown(swipe, "WelcomePanel"));
  EXPECT_TRUE(Launched(r.dumps[2], "FirstMoveAction"));
  EXPECT_FALSE(Shown(r.dumps[2], "SwipeHand"));
  EXPECT_EQ(Fields(r.dumps[2], "Player", "PlayerMotor")["tutoChecked"], false);
  // The echo lesson waits at the corridor's end, not on a clock.
  EXPECT_FALSE(Entered(r.dumps[3], "Wall"));
  EXPECT_TRUE(Entered(r.dumps[4], "Wall"));

  // By the door's lesson she follows, and the door has opened for her; the exit lets both out.
  const Json& door = r.dumps[16];
  EXPECT_EQ(Fields(door, "Survivor", "SaveAlert")["personAdd"], true);
  EXPECT_EQ(Fields(door, "Survivor Door", "DoorLocked")["doorUnlocked"], true);
  const Json& end = r.dumps[18];
  EXPECT_TRUE(Fields(end, "Exit Door", "DoorReveal")["winStatus"].get<bool>());
  EXPECT_TRUE(Shown(end, "TutorialEnd"));
  EXPECT_TRUE(Shown(end, "TutorialContinue"));
  EXPECT_FALSE(Shown(end, "WinPanel")) << "the tutorial offers no paid save";

  // Once its voice is over the tutorial is done, and leaves its last hint up.
  const Json& done = r.dumps.back();
  EXPECT_EQ(Current(done), 21);
  EXPECT_TRUE(Shown(done, "EndHint"));
  EXPECT_EQ(Fields(done, "Player", "Life")["dead"], false);

  std::vector<std::string> story = {Story("Welcome_start"), Story("FirstMove_start"),
                                    "Launched action Move", Story("FirstMove_end")};
  for (const char* zone :
       {"Wall", "Zombie", "Letter", "Vase", "Survivor", "Door", "ExitRoom", "Exit"})
    for (const std::string& line :
         {Story(std::string(zone) + "_start"), Story(std::string(zone) + "_"),
          std::string("Launched action Move")})
      story.push_back(line);
  EXPECT_EQ(StoryLines(r.log), story);
  EXPECT_NE(r.log.find("game services achievement \"WalkShadow\""), std::string::npos) << r.log;
}

TEST(TutorialScene, WhatThePlayerDidAheadEndsTheLaterStepsAtOnce) {
  // Straight to the corridor's end while the echo lesson is still said: its line is heard to
  // the end, and then the wait at the wall is over at once.
  Played r = Play(
      "1.0 tap OkButton\n1.5 swipe right\n1.8 swipe right\n2.1 swipe right\n2.4 swipe right\n"
      "2.7 swipe right\n3.0 swipe right\n3.8 dump DUMP0\n4.8 dump DUMP1\n4.9 quit\n",
      2);
  EXPECT_TRUE(Entered(r.dumps[0], "Wall"));
  EXPECT_EQ(Current(r.dumps[0]), 2);  // the echo lesson, still said
  EXPECT_TRUE(Shown(r.dumps[0], "EchoHint"));
  EXPECT_EQ(Current(r.dumps[1]), 4);  // the bump lesson follows it at once
  EXPECT_TRUE(Shown(r.dumps[1], "BumpHint"));
  EXPECT_EQ(StoryLines(r.log), (std::vector<std::string>{
                                   Story("Welcome_start"), Story("FirstMove_start"),
                                   "Launched action Move", Story("FirstMove_end"), Story("Wall_"),
                                   Story("Wall_start"), "Launched action Move"}));
}

// The zombie beside the corridor hears the clicks and hunts them, growling, but its cell keeps it
// two cells off: a player who stands there and bumps the wall again and again lives.
TEST(TutorialScene, TheWalledInZombieHuntsTheClicksButNeverReachesThePlayer) {
  std::string script =
      "1.0 tap OkButton\n1.5 swipe right\n2.1 swipe right\n2.7 swipe right\n3.3 swipe right\n"
      "3.9 swipe right\n4.5 swipe right\n5.1 swipe up\n5.7 swipe up\n6.3 swipe up\n";
  for (int i = 0; i < 12; ++i) script += std::to_string(7 + 2 * i) + ".0 swipe right\n";
  script += "8.0 dump DUMP0\n31.0 dump DUMP1\n31.1 quit\n";
  Played r = Play(script, 2);
  const Json& hunting = r.dumps[0];
  EXPECT_EQ(Pos(ObjectNamed(hunting, "Player"))[0], 7.0f);
  EXPECT_EQ(Pos(ObjectNamed(hunting, "Player"))[1], 4.0f);
  EXPECT_EQ(Fields(hunting, "Caged Zombie", "ZombiePatrol")["track"], true) << "it heard the click";
  for (const Json& d : r.dumps) {
    EXPECT_LE(Pos(ObjectNamed(d, "Caged Zombie"))[0], 5.05f) << "it stays in its cell";
    EXPECT_EQ(Fields(d, "Player", "Life")["dead"], false);
  }
  EXPECT_EQ(r.log.find("Player is dead"), std::string::npos) << r.log;
}

// Alone, the door stays shut and says whom it waits for; with her, it opens.
TEST(TutorialScene, TheDoorOpensOnlyWithTheSurvivor) {
  const std::string toRoom =
      "1.0 tap OkButton\n1.5 swipe right\n2.0 swipe right\n2.5 swipe right\n3.0 swipe right\n"
      "3.5 swipe right\n4.0 swipe right\n4.5 swipe up\n5.0 swipe up\n5.5 swipe up\n6.0 swipe up\n"
      "6.5 swipe up\n7.0 swipe up\n7.5 swipe up\n8.0 swipe left\n8.5 swipe left\n9.0 swipe left\n"
      "9.5 swipe left\n10.0 swipe left\n10.5 swipe left\n11.0 swipe up\n11.5 swipe up\n"
      "12.0 swipe up\n";
  // Along the room's north side to the door, out of her reach (the door shows itself there, and
  // counts a touch from outside its area: one step off and back); then to her and to it again.
  Played r = Play(toRoom +
                      "12.5 swipe up\n13.0 swipe up\n13.5 swipe right\n14.0 swipe right\n"
                      "14.5 swipe right\n15.0 swipe left\n15.5 swipe right\n16.5 dump DUMP0\n"
                      "17.0 swipe down\n17.5 swipe down\n18.0 swipe up\n18.5 swipe up\n"
                      "20.5 dump DUMP1\n20.6 quit\n",
                  2, 25);
  const Json& alone = r.dumps[0];
  EXPECT_EQ(Pos(ObjectNamed(alone, "Player"))[0], 4.0f);
  EXPECT_EQ(Fields(alone, "Survivor", "SaveAlert")["personAdd"], false);
  EXPECT_EQ(Fields(alone, "Survivor Door", "DoorLocked")["doorUnlocked"], false);
  EXPECT_EQ(Fields(alone, "Survivor Door", "DoorLocked")["doorIsRevealed"], true);
  const Json& together = r.dumps[1];
  EXPECT_EQ(Fields(together, "Survivor", "SaveAlert")["personAdd"], true);
  EXPECT_EQ(Fields(together, "Survivor Door", "DoorLocked")["doorUnlocked"], true);
}

// A gamepad alone finishes the tutorial: its West button walks the focus (a pad has no Tab, and
// the d-pad steers) onto the welcome's OK, the only button its shade leaves, South presses it
// and, at the win, Continue into Lvl1.
TEST(TutorialScene, AGamepadAloneClosesTheWelcomeAndContinuesIntoTheFirstLevel) {
  std::string script = "1.0 pad west\n1.2 pad south\n1.5 dump DUMP0\n";
  double at = 2.0;
  auto pad = [&](const char* dir, int times) {
    for (int i = 0; i < times; ++i, at += 0.5) script += std::to_string(at) + " pad " + dir + "\n";
  };
  pad("dpright", 6);
  pad("dpup", 7);
  pad("dpleft", 6);
  pad("dpup", 3);
  pad("dpright", 3);
  pad("dpup", 2);
  at += 1.5;  // the door opens for her
  pad("dpup", 2);
  pad("dpright", 2);
  // The win's panel takes the focus onto its Continue.
  script += std::to_string(at + 1) + " pad south\n" + std::to_string(at + 1.4) + " dump DUMP1\n" +
            std::to_string(at + 1.5) + " quit\n";
  Played r = Play(script, 2);
  EXPECT_FALSE(Shown(r.dumps[0], "WelcomePanel"));
  EXPECT_EQ(r.dumps[1]["scene"], "Lvl1") << r.log;
}

}  // namespace
}  // namespace noctel
