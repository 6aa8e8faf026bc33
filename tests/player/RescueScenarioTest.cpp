// The first level's people to rescue and its deaths, played headless through scripts and read
// back through state dumps and the game's log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/SceneFile.h"
#include "support/DumpRead.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

using namespace testing_support;  // the dump readers

using Played = testing_support::LevelRun;
Played Play(const std::string& script, int dumps) {
  return testing_support::PlayLevel(script, dumps);
}

// Down the hall's east doorway into the store room, onto the survivor's cell, then one step
// back right: the survivor has joined and walks after the player.
TEST(FirstLevelRescue, ThePlayerReachesTheStoreSurvivorWhoThenFollows) {
  Played r = Play(
      "0.5 swipe right\n0.8 swipe right\n1.1 swipe down\n1.4 swipe down\n1.7 swipe down\n2.0 swipe "
      "left\n"
      "1.5 dump DUMP0\n3.0 dump DUMP1\n3.1 swipe right\n4.0 dump DUMP2\n4.1 quit\n",
      3);
  Json calling = ObjectNamed(r.dumps[0], "Survivor (store)");
  EXPECT_EQ(Fields(calling, "SaveAlert")["isPlaying"], true);
  EXPECT_EQ(Fields(Child(r.dumps[0], Child(r.dumps[0], calling, "PersonUI"), "AlertText"),
                   "Text")["text"],
            "?");
  EXPECT_EQ(Fields(calling, "SaveAlert")["personAdd"], false);

  Json reached = ObjectNamed(r.dumps[1], "Survivor (store)");
  Json player = ObjectNamed(r.dumps[1], "Player");
  EXPECT_EQ(Fields(reached, "SaveAlert")["personAdd"], true);
  EXPECT_EQ(Fields(Child(r.dumps[1], Child(r.dumps[1], reached, "PersonUI"), "AlertText"),
                   "Text")["text"],
            "!");
  EXPECT_EQ(Fields(reached, "AIDestinationSetter")["target"], player["id"]);
  Json saved = Fields(player, "PlayerMotor")["personSaved"];
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["keyPerson"], reached["id"]);
  // The survivor in the study is too far to hear of it.
  EXPECT_EQ(Fields(ObjectNamed(r.dumps[1], "Survivor (study)"), "SaveAlert")["isPlaying"], false);

  Json following = ObjectNamed(r.dumps[2], "Survivor (store)");
  EXPECT_GT(following["position"][0].get<float>(), 4.5f);  // after the player, towards (5, 2)
  EXPECT_EQ(Fields(ObjectNamed(r.dumps[2], "Player"), "Life")["dead"], false);
}

// Walking east to the end of the hall, into the hall zombie's round, the player meets it coming
// down.
TEST(FirstLevelRescue, TheHallZombiesTouchKillsThePlayerAndTheDefeatPanelFollowsTheFade) {
  Played r = Play(
      "0.5 swipe right\n0.8 swipe right\n1.1 swipe right\n1.4 swipe right\n1.5 dump DUMP0\n1.7 "
      "swipe right\n"
      "2.0 swipe right\n2.3 swipe right\n2.6 swipe right\n2.9 swipe right\n3.2 swipe right\n"
      "3.5 swipe right\n3.9 dump DUMP1\n5.9 dump DUMP2\n6.0 quit\n",
      3);
  EXPECT_EQ(Fields(ObjectNamed(r.dumps[0], "Player"), "Life")["dead"], false);
  EXPECT_EQ(ComponentOf(ObjectNamed(r.dumps[0], "DeathOverlay"), "Image")["enabled"], false);
  EXPECT_EQ(ComponentOf(ObjectNamed(r.dumps[0], "Swipe"), "Swipe")["enabled"], true);

  Json dying = ObjectNamed(r.dumps[1], "Player");
  EXPECT_EQ(Fields(dying, "Life")["dead"], true);
  EXPECT_EQ(ComponentOf(ObjectNamed(r.dumps[1], "Swipe"), "Swipe")["enabled"], false);
  Json fading = ComponentOf(ObjectNamed(r.dumps[1], "DeathOverlay"), "Image");
  EXPECT_EQ(fading["enabled"], true);
  EXPECT_LT(fading["fields"]["color"][3].get<float>(), 1.f);
  EXPECT_EQ(ObjectNamed(r.dumps[1], "LoosePanel")["active"], false);

  Json dark = ComponentOf(ObjectNamed(r.dumps[2], "DeathOverlay"), "Image");
  EXPECT_EQ(dark["fields"]["color"],
            Fields(ObjectNamed(r.dumps[2], "Player"), "Life")["backColor"]);
  EXPECT_EQ(ObjectNamed(r.dumps[2], "LoosePanel")["active"], true);
  EXPECT_NE(r.log.find("Analytics=>Player is dead : _Lvl1_"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("_Hall Zombie\n"), std::string::npos) << r.log;
}

}  // namespace
}  // namespace noctel
