// The zombie's circuit of waypoints, its waits, and the 10 s chases of heard noises. The walking
// itself belongs to the path agent, so here the zombie is moved by hand.
#include <gtest/gtest.h>

#include "enemies/ZombiePatrol.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

struct Circuit {
  TestWorld t;
  ZombiePatrol* patrol = nullptr;
  std::vector<GameObject*> points;
  GameObject* marker = nullptr;

  // Waypoints at these places; the zombie starts on the first one.
  explicit Circuit(std::vector<Vec2> at, float wait) {
    for (size_t i = 0; i < at.size(); ++i) {
      points.push_back(t.Create("Point" + std::to_string(i)));
      points.back()->transform.localPosition = at[i];
    }
    marker = t.Create("Marker");
    marker->transform.localPosition = {-20, -20};
    GameObject* z = t.Create("Zombie");
    if (!at.empty()) z->transform.localPosition = at[0];
    z->AddComponent<AIDestinationSetter>();
    patrol = z->AddComponent<ZombiePatrol>();
    for (auto* p : points) patrol->patrolPoint.emplace_back(p);
    patrol->patrolDuration = wait;
    patrol->pointTracker = marker;
  }
  std::string Target() const {
    GameObject* g = patrol->GetComponent<AIDestinationSetter>()->target.get();
    return g ? g->name : "none";
  }
  void MoveTo(Vec2 p) { patrol->transform().SetPosition(p); }
};

TEST(ZombiePatrol, ASingleWaypointKeepsTheZombieThereAndRestartsItsWait) {
  Circuit c({{2, 3}}, 1);
  c.t.StepSeconds(0.5);
  EXPECT_EQ(c.Target(), "Point0");
  EXPECT_TRUE(c.patrol->pointReached);
  EXPECT_NEAR(c.patrol->timeLeft, 0.5f, 0.02f);
  c.t.StepSeconds(0.6);  // ran out once: back to a full wait, at the same point
  EXPECT_EQ(c.patrol->patrolPointRef, 0);
  EXPECT_EQ(c.Target(), "Point0");
  EXPECT_NEAR(c.patrol->timeLeft, 0.9f, 0.04f);
}

TEST(ZombiePatrol, WalksTheCircuitInOrderAndThenFromTheFirstAgain) {
  Circuit c({{0, 0}, {4, 0}, {4, 4}}, 0.5f);
  std::vector<std::string> targets{c.Target()};
  for (int leg = 0; leg < 4; ++leg) {
    c.t.StepSeconds(0.55);  // wait out the point the zombie stands on
    c.t.Step();
    targets.push_back(c.Target());
    c.MoveTo(c.patrol->pointToGo->transform.position().xy());
  }
  EXPECT_EQ(targets, (std::vector<std::string>{"none", "Point1", "Point2", "Point0", "Point1"}));
}

TEST(ZombiePatrol, WithNoWaitItMovesOnTheFirstFrameWithinReach) {
  Circuit c({{0, 0}, {5, 0}, {5, 5}}, 0);
  c.t.Step();
  EXPECT_EQ(c.patrol->patrolPointRef, 1);
  c.MoveTo({5 - 0.25f, 0});  // not yet within 0.2 units
  c.t.Step(5);
  EXPECT_EQ(c.patrol->patrolPointRef, 1);
  EXPECT_FALSE(c.patrol->pointReached);
  c.MoveTo({5, 0.19f});
  c.t.Step();
  EXPECT_EQ(c.patrol->patrolPointRef, 2);
  EXPECT_FALSE(c.patrol->pointReached);
}

TEST(ZombiePatrol, TheWaitRunsOnWhilePushedAwayButMovesOnOnlyBackAtThePoint) {
  Circuit c({{0, 0}, {5, 0}}, 1);
  c.t.StepSeconds(0.2);
  c.MoveTo({1, 0});
  c.t.StepSeconds(1.5);
  EXPECT_EQ(c.patrol->patrolPointRef, 0);
  EXPECT_EQ(c.Target(), "Point0");
  EXPECT_LT(c.patrol->timeLeft, 0);
  c.MoveTo({0.1f, 0});
  c.t.Step();
  EXPECT_EQ(c.patrol->patrolPointRef, 1);
  EXPECT_NEAR(c.patrol->timeLeft, 1, 1e-6);
}

TEST(ZombiePatrol, ANoiseWhileWaitingLeavesAtOnceAndTheCircuitGoesOnFromTheSamePoint) {
  Circuit c({{0, 0}, {5, 0}, {5, 5}}, 2);
  c.patrol->patrolPointRef = 1;
  c.MoveTo({5, 0});
  c.t.StepSeconds(0.5);
  ASSERT_TRUE(c.patrol->pointReached);
  float waitLeft = c.patrol->timeLeft;
  c.patrol->TrackPlayer();
  EXPECT_TRUE(c.patrol->track);
  EXPECT_EQ(c.Target(), "Marker");  // at once, not on the next frame
  c.MoveTo({-20, -20});             // it walks off to the noise
  c.t.StepSeconds(9.9);
  EXPECT_EQ(c.Target(), "Marker");
  EXPECT_NEAR(c.patrol->timeLeft, waitLeft, 1e-6);  // the wait stands still during the chase
  c.t.StepSeconds(0.15);
  EXPECT_FALSE(c.patrol->track);
  EXPECT_EQ(c.Target(), "Point1");
  EXPECT_EQ(c.patrol->patrolPointRef, 1);
  EXPECT_TRUE(c.patrol->pointReached);
}

TEST(ZombiePatrol, ASecondNoiseMovesTheMarkerButTheChaseEndsTenSecondsAfterTheFirst) {
  Circuit c({{0, 0}, {5, 0}}, 1);
  c.t.Step();
  c.patrol->TrackPlayer();
  c.t.StepSeconds(8);
  c.marker->transform.SetPosition({7, 7});
  c.patrol->TrackPlayer();
  EXPECT_EQ(c.Target(), "Marker");
  c.t.StepSeconds(1.9);
  EXPECT_TRUE(c.patrol->track);
  c.t.StepSeconds(0.15);
  EXPECT_FALSE(c.patrol->track);
  EXPECT_EQ(c.Target(), "Point0");
}

TEST(ZombiePatrol, WithoutWaypointsOrWithAWaypointGoneItDoesNotBreak) {
  Circuit none({}, 1);
  none.t.StepSeconds(0.5);
  EXPECT_EQ(none.Target(), "none");
  none.patrol->TrackPlayer();
  EXPECT_EQ(none.Target(), "Marker");
  none.t.StepSeconds(10.1);
  EXPECT_FALSE(none.patrol->track);

  Circuit gone({{0, 0}, {5, 0}, {5, 5}}, 0);
  gone.t.Step();
  ASSERT_EQ(gone.patrol->patrolPointRef, 1);
  Destroy(gone.points[1]);
  gone.t.Step(3);  // the missing waypoint is passed over
  EXPECT_EQ(gone.patrol->patrolPointRef, 2);
  EXPECT_EQ(gone.Target(), "Point2");
}

}  // namespace
}  // namespace noctel
