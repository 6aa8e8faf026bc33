// The first level played headless through scripts and read back through state dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/SceneFile.h"
#include "support/DumpRead.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

using namespace testing_support;  // the dump readers

using testing_support::PlayLevel;

std::vector<Json> Play(const std::string& script, int dumps) {
  return PlayLevel(script, dumps).dumps;
}

std::vector<Json> Objects(const Json& dump, const std::string& name) {
  std::vector<Json> out;
  for (auto& o : dump["objects"])
    if (o["name"] == name) out.push_back(o);
  return out;
}
bool Enabled(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["enabled"];
  return false;
}

TEST(FirstLevel, ASwipeRightTurnsThePlayerAndSendsTheFan) {
  auto d = Play("0.5 swipe right\n0.58 dump DUMP0\n0.8 quit\n", 1);
  EXPECT_EQ(Objects(d[0], "Player").at(0)["rotation"], -90.0);
  std::vector<double> waves;
  for (auto& w : Objects(d[0], "SonarWave")) waves.push_back(w["rotation"]);
  EXPECT_EQ(waves, (std::vector<double>{-120, -75, -30}));
  EXPECT_EQ(Pos(Objects(d[0], "Destination").at(0)), (std::vector<float>{4, 5}));
}

TEST(FirstLevel, ASwipeIntoAWallLeavesTheMarkerAndStillClicks) {
  auto d = Play("0.5 swipe down\n0.65 dump DUMP0\n0.7 quit\n", 1);
  EXPECT_EQ(Pos(Objects(d[0], "Destination").at(0)), (std::vector<float>{3, 5}));
  Json player = Objects(d[0], "Player").at(0);
  EXPECT_EQ(player["rotation"], -180.0);
  EXPECT_EQ(Fields(player, "Sonar")["playerEcholocate"], true);
  // The wall is half a cell away: some waves have already turned into echoes.
  EXPECT_EQ(Objects(d[0], "SonarWave").size() + Objects(d[0], "Echo").size(), 3u);
  EXPECT_FALSE(Objects(d[0], "Echo").empty());
}

TEST(FirstLevel, ThreeQuickSwipesRightMoveTheMarkerThreeCells) {
  auto d = Play(
      "0.5 swipe right\n0.5 swipe right\n0.5 swipe right\n0.9 dump DUMP0\n3 dump DUMP1\n3.1 quit\n",
      2);
  EXPECT_EQ(Pos(Objects(d[0], "Destination").at(0)), (std::vector<float>{6, 5}));
  std::vector<float> at = Pos(Objects(d[1], "Player").at(0));
  EXPECT_NEAR(at[0], 6, 1e-3);
  EXPECT_NEAR(at[1], 5, 1e-3);
}

// A print left by a step shows one foot; a standing print shows both.
std::vector<std::string> StepFeet(const Json& dump) {
  std::vector<std::string> feet;
  for (auto& print : Objects(dump, "FootPrint")) {
    bool left = Enabled(Child(dump, print, "LeftFoot"), "SpriteRenderer");
    bool right = Enabled(Child(dump, print, "RightFoot"), "SpriteRenderer");
    if (left != right) feet.push_back(left ? "left" : "right");
  }
  return feet;
}

TEST(FirstLevel, FootprintsAlternateFeetAndAreGoneAFourSecondsLater) {
  auto d = Play(
      "0.5 swipe right\n0.8 swipe right\n1.1 swipe up\n1.5 dump DUMP0\n5.4 dump DUMP1\n5.5 quit\n",
      2);
  EXPECT_EQ(StepFeet(d[0]), (std::vector<std::string>{"left", "right", "left"}));
  EXPECT_TRUE(StepFeet(d[1]).empty());
}

// The steps on blood are made quickly: the listening zombie of that room comes after the clicks
// and its touch would end the steering.
TEST(FirstLevel, OnBloodFloorEachStepMakesOneRedSplash) {
  auto d = Play(
      "0.5 swipe up\n0.6 swipe up\n0.7 swipe up\n1.4 dump DUMP0\n1.45 swipe right\n1.6 swipe "
      "up\n2.0 dump DUMP1\n2.1 quit\n",
      2);
  Json before = Objects(d[0], "Player").at(0);
  EXPECT_EQ(Fields(before, "PlayerMotor")["floorType"], "wetBloodFloor");
  EXPECT_TRUE(Objects(d[0], "Splash").empty());
  auto splashes = Objects(d[1], "Splash");
  ASSERT_EQ(splashes.size(), 2u);
  for (auto& s : splashes)
    EXPECT_EQ(Fields(s, "SpriteRenderer")["color"], Json::parse("[1.0, 0.0, 0.0, 1.0]"));
}

// Walking east to the end of the hall, the player comes up beside the hall zombie's round.
TEST(FirstLevel, TheHeartbeatQuickensAsTheHallZombieComes) {
  auto d = Play(
      "0.4 dump DUMP0\n0.5 swipe right\n0.8 swipe right\n1.1 swipe right\n1.4 swipe right\n"
      "1.7 swipe right\n2.0 swipe right\n2.3 swipe right\n2.6 swipe right\n2.9 swipe right\n"
      "3.2 dump DUMP1\n3.2 swipe right\n4.2 dump DUMP2\n4.3 quit\n",
      3);
  std::vector<std::string> rates;
  for (auto& dump : d)
    rates.push_back(Fields(Objects(dump, "Player").at(0), "Heartbeat")["currentHeartBeatRate"]);
  EXPECT_EQ(rates, (std::vector<std::string>{"slow", "fast", "panic"}));
  Json hall = Objects(d[2], "Hall Zombie").at(0);
  EXPECT_EQ(Fields(hall, "ZombieAlert")["isPlaying"], true);
  EXPECT_EQ(Fields(hall, "StepFader")["makeVisualSteps"], true);
  // Nobody clicked: the listening zombie keeps to its room.
  Json blood = Objects(d[2], "Blood Room Zombie").at(0);
  EXPECT_EQ(Fields(blood, "ZombiePatrol")["track"], false);
  EXPECT_NEAR(Pos(blood)[0], 6, 1e-3);
}

// Walking across the blood room up to its far corner brings the player into the listening
// zombie's hearing while the click is still audible: it leaves its round for where it heard it.
TEST(FirstLevel, AClickHeardByTheListeningZombieSendsItAfterThePlayer) {
  auto d = Play(
      "0.5 swipe up\n0.8 swipe up\n1.1 swipe up\n1.4 swipe right\n1.7 swipe right\n2.0 swipe "
      "right\n2.3 dump DUMP0\n4.6 dump DUMP1\n4.7 quit\n",
      2);
  Json zombie = Objects(d[0], "Blood Room Zombie").at(0);
  EXPECT_EQ(Fields(zombie, "ZombiePatrol")["track"], true);
  EXPECT_EQ(Fields(Objects(d[0], "Player").at(0), "Sonar")["playerEcholocate"],
            false);  // the click is spent
  std::vector<float> sound = Pos(Objects(d[0], "Blood Room Zombie Sound").at(0));
  EXPECT_NEAR(sound[0], 5, 0.2);
  EXPECT_NEAR(sound[1], 8, 1e-3);
  std::vector<float> later = Pos(Objects(d[1], "Blood Room Zombie").at(0));
  EXPECT_LT(later[0], 5.5f);  // off its round in the room's far corner, after the player
  EXPECT_NEAR(later[1], 8, 0.1);
  EXPECT_EQ(Objects(d[1], "Hall Zombie").size(), 1u);
  EXPECT_EQ(Fields(Objects(d[1], "Hall Zombie").at(0), "ZombiePatrol")["track"],
            false);  // it does not listen
}

// The hall vase by the start breaks out of every zombie's hearing: the listening zombie keeps to
// its round, and the noise waits to be heard.
TEST(FirstLevel, TheVaseBrokenNearTheStartIsHeardByNoZombie) {
  auto d = Play(
      "0.5 swipe up\n0.9 swipe left\n1.0 swipe left\n1.3 dump DUMP0\n1.4 tap BreakButton\n1.5 dump "
      "DUMP1\n1.6 quit\n",
      2);
  EXPECT_EQ(Fields(Objects(d[0], "Blood Room Zombie").at(0), "ZombiePatrol")["track"], false);
  Json vase = Objects(d[1], "Vase").at(0);
  EXPECT_EQ(Fields(vase, "Break")["objBroken"], true);
  EXPECT_EQ(Fields(vase, "Break")["soundEmitted"], true);
  EXPECT_EQ(Fields(Objects(d[1], "Blood Room Zombie").at(0), "ZombiePatrol")["track"], false);
}

}  // namespace
}  // namespace noctel
