// The first level's scares met by playing it headless: the bats at the study door on the way to
// the study survivor; and through the store's push door, the door slamming behind the player,
// the jump scare in the cellar, and the door opened again. Thunder flashes meanwhile.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/DumpRead.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

using namespace testing_support;

TEST(FirstLevelScares, TheBatsBurstFromTheStudyDoorAndFlyToTheirRoost) {
  LevelRun r = PlayLevel(
      "0.5 swipe right\n0.8 swipe right\n1.1 swipe down\n1.4 swipe down\n1.7 swipe down\n2.0 swipe "
      "left\n"
      "5.0 swipe right\n5.3 swipe up\n5.6 swipe up\n5.9 swipe up\n6.2 swipe right\n6.5 swipe "
      "right\n6.8 swipe right\n"
      "7.1 swipe up\n7.2 dump DUMP0\n7.4 swipe up\n8.0 dump DUMP1\n9.6 dump DUMP2\n10 quit\n",
      3, "--lang en");
  auto bats = [&](int i) {
    return Fields(ObjectNamed(r.dumps[i], "Bats (study door)"), "batFlying");
  };
  auto swarm = [&](int i) { return Pos(ObjectNamed(r.dumps[i], "Bat Swarm")); };
  EXPECT_FALSE(bats(0)["cinematicPlayerd"]);
  EXPECT_EQ(swarm(0), (std::vector<float>{10, 8.6f}));
  EXPECT_TRUE(bats(1)["cinematicPlayerd"]);
  EXPECT_GT(swarm(1)[0], 10.2f);  // on its way
  EXPECT_LT(swarm(1)[0], 13.4f);
  EXPECT_EQ(swarm(2), (std::vector<float>{13.5f, 11}));
  EXPECT_FALSE(Fields(ObjectNamed(r.dumps[2], "Player"), "Life")["dead"]) << r.log;
}

TEST(FirstLevelScares, ThePushDoorSlamsBehindThePlayerAJumpScareHoldsItAndTheDoorOpensAgain) {
  LevelRun r = PlayLevel(
      "0.5 swipe right\n0.8 swipe right\n1.1 swipe down\n1.4 swipe down\n1.7 swipe down\n2.0 swipe "
      "down\n"
      "2.6 tap PushButton\n"
      "4.8 swipe right\n5.1 swipe right\n5.4 swipe right\n5.5 dump DUMP0\n5.8 dump DUMP1\n"
      "6.0 swipe right\n6.3 swipe right\n6.6 dump DUMP2\n6.7 swipe left\n7.0 dump DUMP3\n7.6 dump "
      "DUMP4\n"
      "7.7 swipe left\n8.0 swipe left\n8.3 swipe left\n8.8 tap PushButton\n11.0 dump DUMP5\n11.1 "
      "quit\n",
      6, "--lang en");
  auto door = [&](int i) { return ObjectNamed(r.dumps[i], "Push Door"); };
  auto slam = [&](int i) { return Fields(ObjectNamed(r.dumps[i], "Slam (cellar)"), "SlamDoor"); };
  auto scare = [&](int i) { return ObjectNamed(r.dumps[i], "Jump Scare (cellar)"); };
  auto player = [&](int i) { return ObjectNamed(r.dumps[i], "Player"); };

  // Open and walked through; the slam zone is one cell past the door.
  EXPECT_TRUE(Fields(door(0), "PushDoor")["doorOpened"]);
  EXPECT_FALSE(ComponentOf(door(0), "BoxCollider2D")["enabled"]);
  EXPECT_FALSE(slam(0)["cinematicPlayerd"]);
  // Slammed: the door shut and blocking again in 11 frames, the pop-up shown.
  EXPECT_TRUE(slam(1)["cinematicPlayerd"]) << r.log;
  EXPECT_FALSE(Fields(door(1), "PushDoor")["doorOpened"]);
  EXPECT_TRUE(ComponentOf(door(1), "BoxCollider2D")["enabled"]);
  EXPECT_EQ(door(1)["rotation"], -90);
  EXPECT_TRUE(ObjectNamed(r.dumps[1], "Slam Pop-up")["active"]);

  // The jump scare two cells on: the picture shows, the player stands still for 0.7 s even
  // though it swiped back, then walks on; the scare's box is off for good.
  EXPECT_TRUE(ComponentOf(scare(2), "SpriteRenderer")["enabled"]);
  EXPECT_FALSE(ComponentOf(scare(2), "BoxCollider2D")["enabled"]);
  EXPECT_FALSE(Fields(player(2), "AIPath")["canMove"]);
  EXPECT_EQ(Pos(player(3)), Pos(player(2)));
  EXPECT_FALSE(ComponentOf(scare(4), "SpriteRenderer")["enabled"]);
  EXPECT_TRUE(Fields(player(4), "AIPath")["canMove"]);
  EXPECT_LT(Pos(player(4))[0], Pos(player(2))[0]);

  // Back at the door from the cellar side, it opens once more.
  EXPECT_TRUE(Fields(door(5), "PushDoor")["doorOpened"]);
  EXPECT_FALSE(ComponentOf(door(5), "BoxCollider2D")["enabled"]);
  EXPECT_EQ(Count(r.log, "-180\n"), 3u);  // opened, slammed, opened
  EXPECT_FALSE(Fields(player(5), "Life")["dead"]);

  // Thunder has rolled: the first delay is over and a whole-second interval drawn.
  Json thunder = Fields(ObjectNamed(r.dumps[5], "Thunder"), "Thunder");
  const float timer = thunder["timer"];
  EXPECT_GE(timer, 6);
  EXPECT_EQ(timer, static_cast<float>(static_cast<int>(timer)));
}

}  // namespace
}  // namespace noctel
