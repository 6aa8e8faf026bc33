// The second level's hall chase, played headless through a script and read back through dumps:
// swipes do nothing from the player's entry until 2 s after the runner's death, then steer again,
// and walking back into the area leaves the player steering.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/SceneFile.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

Json Object(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nullptr;
}
Json Fields(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  return nullptr;
}
Json Cell(const Json& object) {
  return Json::array({object["position"][0], object["position"][1]});
}
Json LifeOf(const Json& dump, const Json& person) {
  for (auto& o : dump["objects"])
    if (o["name"] == "PersonLife" && o["parent"] == person["id"]) return Fields(o, "Life");
  return nullptr;
}

// Two steps east along the bottom hall bring the player into the area at (4, 1); the runner
// comes down the east passage with the hunter after it and dies in the hall about 1.4 s later.
TEST(SecondLevelChase, SwipesAreOffFromTheEntryUntilTwoSecondsAfterTheDeathAndOnAfter) {
  testing_support::LevelRun r =
      testing_support::PlayScene("Lvl2",
                                 "0.5 swipe right\n1.0 swipe right\n1.8 dump DUMP0\n2.0 swipe "
                                 "up\n3.5 dump DUMP1\n3.6 swipe up\n"
                                 "5.0 dump DUMP2\n5.1 swipe up\n6.0 dump DUMP3\n6.2 swipe "
                                 "left\n6.8 swipe right\n7.5 dump DUMP4\n7.6 quit\n",
                                 5);
  auto stage = [&](int i) { return Fields(Object(r.dumps[i], "Chase Area"), "cutscene")["stage"]; };
  auto allowed = [&](int i) { return Fields(Object(r.dumps[i], "Swipe"), "Swipe")["allowSwipe"]; };
  auto player = [&](int i) { return Object(r.dumps[i], "Player"); };
  const Json in = Json::array({4.0, 1.0});

  // The chase: the runner heads for the player, the hunter for the runner.
  const Json& chase = r.dumps[0];
  EXPECT_EQ(stage(0), "chase");
  EXPECT_EQ(allowed(0), false);
  EXPECT_EQ(Cell(player(0)), in);
  Json runner = Object(chase, "Runner (hall)"), hunter = Object(chase, "Hunter Zombie");
  EXPECT_EQ(Fields(runner, "AIDestinationSetter")["target"], player(0)["id"]);
  EXPECT_EQ(Fields(hunter, "AIDestinationSetter")["target"], runner["id"]);
  EXPECT_EQ(Fields(runner, "SaveAlert")["radius"], 2);
  EXPECT_EQ(Fields(hunter, "ZombieAlert")["radius"], 2.5);

  // Caught: the swipes in the chase and 1 s after the death moved nothing.
  EXPECT_EQ(stage(1), "caught");
  EXPECT_EQ(allowed(1), false);
  EXPECT_EQ(LifeOf(r.dumps[1], Object(r.dumps[1], "Runner (hall)"))["dead"], true);

  // Over: both walk slowly to the end point; the first swipe after it steps.
  EXPECT_EQ(stage(2), "over");
  EXPECT_EQ(allowed(2), true);
  EXPECT_EQ(Cell(player(2)), in);
  const Json end = Object(r.dumps[2], "Chase End")["id"];
  for (const char* walker : {"Runner (hall)", "Hunter Zombie"}) {
    Json w = Object(r.dumps[2], walker);
    EXPECT_EQ(Fields(w, "AIDestinationSetter")["target"], end) << walker;
    EXPECT_EQ(Fields(w, "AIPath")["maxSpeed"], 0.5) << walker;
  }
  EXPECT_EQ(Cell(player(3)), Json::array({4.0, 2.0}));

  // Out of the area and back in while the end is held: steering is back within the frame.
  EXPECT_EQ(Cell(player(4)), Json::array({4.0, 2.0}));
  EXPECT_EQ(stage(4), "over");
  EXPECT_EQ(allowed(4), true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Fields(player(i), "Life")["dead"], false) << i;
}

}  // namespace
}  // namespace noctel
