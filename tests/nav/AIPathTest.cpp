// Path agents: they walk round walls to their target, stand still while they may not move, and
// plan again when the target changes cell, the graph is rescanned or they are moved.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "nav/NavKit.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/nav/AIPath.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel::nav_test {
namespace {

using testing_support::TestWorld;

// A wall down the middle with one gap at its bottom.
const Rows kWallWithGap = {".....#.....", ".....#.....", ".....#.....", "..........."};

struct Agent {
  GameObject* go;
  AIPath* ai;
  AIDestinationSetter* setter;
};

Agent MakeAgent(TestWorld& t, Vec2 at, GameObject* target, float speed = 4) {
  GameObject* go = t.Create("Agent");
  go->transform.localPosition = {at.x, at.y, -1};
  auto* ai = go->AddComponent<AIPath>();
  ai->maxSpeed = speed;
  auto* setter = go->AddComponent<AIDestinationSetter>();
  setter->target = target;
  return {go, ai, setter};
}

GameObject* Marker(TestWorld& t, Vec2 at) {
  GameObject* m = t.Create("Marker");
  m->transform.localPosition = at;
  return m;
}

// Steps until the agent is at the point (or the time is up), checking that it never stands on
// an unwalkable cell; returns the seconds it took.
double WalkTo(TestWorld& t, AstarPath* astar, const Agent& a, Vec2 point, double limit = 20) {
  double time = 0;
  while (time < limit) {
    t.Step();
    time += TestWorld::kFrame;
    Vec3 at = a.go->transform.position();
    EXPECT_TRUE(astar->GetNearest(at).node->walkable) << "on a wall at " << at.x << "," << at.y;
    if (Vec2::Distance(at.xy(), point) < 1e-4f) break;
  }
  return time;
}

TEST(PathAgents, AnAgentReachesATargetBehindAWall) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, kWallWithGap);
  GameObject* target = Marker(t, {8, 3});
  Agent a = MakeAgent(t, {2, 3}, target);
  double took = WalkTo(t, astar, a, {8, 3});
  EXPECT_LT(took, 20);
  EXPECT_NEAR(a.go->transform.position().x, 8.f, 1e-4f);
  EXPECT_NEAR(a.go->transform.position().y, 3.f, 1e-4f);
  EXPECT_EQ(a.go->transform.position().z, -1.f);
  EXPECT_TRUE(a.ai->reachedDestination());
  EXPECT_TRUE(a.ai->reachedEndOfPath());
  // Round the wall through the gap, the shortest way: two diagonals and a side step down to
  // (4, 0), two side steps through the gap, two diagonals and a side step up to the target.
  double length = 2 * (2 * std::sqrt(2.0) + 1) + 2;
  EXPECT_NEAR(took, length / 4, 2 * TestWorld::kFrame);
}

TEST(PathAgents, WithCanMoveOffAnAgentStaysAndThenWalks) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, kWallWithGap);
  GameObject* target = Marker(t, {4, 0});
  Agent a = MakeAgent(t, {0, 0}, target);
  a.ai->canMove = false;
  t.Step(30);
  EXPECT_EQ(a.go->transform.position(), Vec3(0, 0, -1));
  target->transform.localPosition = {8, 0, 0};  // the marker moves on meanwhile, as swipes do
  t.Step(30);
  EXPECT_EQ(a.go->transform.position(), Vec3(0, 0, -1));
  EXPECT_TRUE(a.ai->hasPath());
  a.ai->canMove = true;
  EXPECT_LT(WalkTo(t, astar, a, {8, 0}), 3.0);
  EXPECT_TRUE(a.ai->reachedDestination());
}

TEST(PathAgents, AnAgentWithoutADestinationStandsStill) {
  TestWorld t;
  BuildLevel(t, kWallWithGap);
  GameObject* go = t.Create("Agent");
  auto* ai = go->AddComponent<AIPath>();
  t.Step(10);
  EXPECT_EQ(go->transform.position(), Vec3(0, 0, 0));
  ai->destination = Vec3(4, 0, 0);
  t.Step(10);
  Vec3 halfway = go->transform.position();
  EXPECT_GT(halfway.x, 0.f);
  ai->destination.reset();
  t.Step(10);
  EXPECT_EQ(go->transform.position(), halfway);
  EXPECT_FALSE(ai->hasPath());
}

TEST(PathAgents, ATargetThatChangesCellIsFollowed) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, kWallWithGap);
  GameObject* target = Marker(t, {8, 3});
  Agent a = MakeAgent(t, {2, 3}, target);
  t.Step(20);
  target->transform.localPosition = {0, 3, 0};  // back on the agent's own side
  WalkTo(t, astar, a, {0, 3});
  EXPECT_NEAR(a.go->transform.position().x, 0.f, 1e-4f);
  target->transform.localPosition = {0.3f, 2.8f, 0};  // within the same cell: straight there
  WalkTo(t, astar, a, {0.3f, 2.8f}, 1);
  EXPECT_NEAR(a.go->transform.position().x, 0.3f, 1e-4f);
  EXPECT_NEAR(a.go->transform.position().y, 2.8f, 1e-4f);
}

TEST(PathAgents, ARescanReroutesAWalkingAgent) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, {".....#.....", ".....#.....", "...........", ".....#....."});
  Agent a = MakeAgent(t, {2, 3}, Marker(t, {8, 3}), 2);
  t.Step(30);                                        // on its way to the gap in row 1
  WallAt(t, 5, 1);                                   // the gap closes...
  GameObject::Find("Wall (5,0)")->SetActive(false);  // ...and the bottom opens
  astar->Scan();
  WalkTo(t, astar, a, {8, 3});  // never through the closed gap
  EXPECT_NEAR(a.go->transform.position().x, 8.f, 1e-4f);
}

TEST(PathAgents, AnAgentMovedBySomethingElsePlansFromWhereItIs) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, kWallWithGap);
  GameObject* target = Marker(t, {8, 3});
  Agent a = MakeAgent(t, {2, 0}, target);
  t.Step(10);
  a.go->transform.localPosition = {9, 1, -1};  // put back by a checkpoint, say
  WalkTo(t, astar, a, {8, 3}, 2);
  EXPECT_NEAR(a.go->transform.position().x, 8.f, 1e-4f);
  a.ai->Teleport({1, 3, -1});
  EXPECT_EQ(a.go->transform.position(), Vec3(1, 3, -1));
  WalkTo(t, astar, a, {8, 3});
  EXPECT_NEAR(a.go->transform.position().x, 8.f, 1e-4f);
}

TEST(PathAgents, AnUnreachableTargetBringsTheAgentAsNearAsItGets) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, {".....#...", ".....#...", ".....#..."});
  GameObject* target = Marker(t, {7, 1});
  Agent a = MakeAgent(t, {0, 1}, target);
  WalkTo(t, astar, a, {4, 1});
  t.Step(2);
  EXPECT_EQ(a.go->transform.position(), Vec3(4, 1, -1));
  EXPECT_FALSE(a.ai->reachedDestination());
  EXPECT_TRUE(a.ai->reachedEndOfPath());
}

// While the nearest reachable node stays the same, the agent keeps its path: no search, and what
// is left of it is as short as a new plan from where the agent stands.
TEST(PathAgents, AnAgentKeepsItsPathWhileAnUnreachableTargetKeepsItsNearestNode) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, {"..#..#...", ".....#...", "..#..#..."});
  GameObject* target = Marker(t, {7, 1});
  Agent a = MakeAgent(t, {0, 2}, target, 2);
  t.Step(20);
  ASSERT_EQ(a.ai->remainingPath().back(), Vec3(4, 1, -1));
  uint64_t searched = astar->graph().expandedTotal();
  target->transform.localPosition = {8, 1, 0};  // another cell, the same nearest node
  t.Step();
  EXPECT_EQ(astar->graph().expandedTotal(), searched);
  EXPECT_EQ(a.ai->remainingPath().back(), Vec3(4, 1, -1));
  Agent fresh = MakeAgent(t, a.go->transform.position().xy(), target, 2);
  fresh.ai->destination = target->transform.position();
  fresh.ai->SearchPath();
  EXPECT_NEAR(a.ai->remainingDistance(), fresh.ai->remainingDistance(), 1e-4f);
  Destroy(fresh.go);
  target->transform.localPosition = {7, 2, 0};  // now (4, 2) is nearer
  t.Step();
  EXPECT_GT(astar->graph().expandedTotal(), searched);
  EXPECT_EQ(a.ai->remainingPath().back(), Vec3(4, 2, -1));
  target->transform.localPosition = {4.2f, 2.1f, 0};  // onto the end's own cell: reachable now
  WalkTo(t, astar, a, {4.2f, 2.1f});
  EXPECT_NEAR(a.go->transform.position().x, 4.2f, 1e-4f);
  EXPECT_NEAR(a.go->transform.position().y, 2.1f, 1e-4f);
  EXPECT_TRUE(a.ai->reachedDestination());
}

// Once a frame's searches have spent the graph's budget, the agents whose target changed cell
// walk on their old path and plan on the frames after, one by one here, and never later than a
// fifth of a second; all of them still arrive where the unlimited ones do.
TEST(PathAgents, AgentsBeyondTheFramesSearchBudgetPlanOnTheFramesAfter) {
  struct Case {
    int budget;      // nodes a frame
    int lastFrames;  // frames until every agent heads for the moved target
  };
  constexpr int kAgents = 5;
  for (Case c : {Case{-1, 1}, Case{1, kAgents}, Case{0, 13}}) {
    SCOPED_TRACE("budget " + std::to_string(c.budget));
    TestWorld t;
    AstarPath* astar = BuildLevel(t, kWallWithGap);
    astar->planNodesPerFrame = c.budget;
    GameObject* target = Marker(t, {8, 3});
    std::vector<Agent> agents;
    for (int i = 0; i < kAgents; ++i)
      agents.push_back(
          MakeAgent(t, {static_cast<float>(i % 3), static_cast<float>(i % 4)}, target, 1));
    t.Step(30);
    target->transform.localPosition = {10, 0, 0};
    int frames = 0;
    auto heading = [&] {
      int n = 0;
      for (const Agent& a : agents) n += a.ai->remainingPath().back() == Vec3(10, 0, -1);
      return n;
    };
    while (heading() < kAgents && frames < 60) {
      int before = heading();
      t.Step();
      ++frames;
      if (c.budget == 1) {
        EXPECT_EQ(heading(), before + 1);
      }
    }
    EXPECT_EQ(frames, c.lastFrames);
    for (const Agent& a : agents) WalkTo(t, astar, a, {10, 0});
    for (const Agent& a : agents) EXPECT_EQ(a.go->transform.position(), Vec3(10, 0, -1));
  }
}

TEST(PathAgents, AKinematicBodyOnTheAgentFollowsItIntoTriggers) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, {"......."});
  static int entered = 0;
  entered = 0;
  struct Zone : Component {
    void OnTriggerEnter2D(Collider2D&) override { ++entered; }
  };
  BoxCollider2D* zone = BoxAt(t, {5, 0}, "trigger");
  zone->isTrigger = true;
  zone->gameObject().AddComponent<Zone>();
  Agent a = MakeAgent(t, {0, 0}, Marker(t, {6, 0}));
  a.go->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  a.go->AddComponent<CircleCollider2D>()->radius = 0.3f;
  WalkTo(t, astar, a, {6, 0});
  EXPECT_EQ(entered, 1);
}

TEST(PathAgents, AgentsComeFromSceneFilesAndShowTheirPathInTheDump) {
  TestWorld t;
  BuildLevel(t, {"....."});
  std::string error;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "m", "name": "Marker", "position": [4, 0]},
    {"id": "z", "name": "Zombie", "position": [0, 0], "components": [
      {"type": "AIPath", "fields": {"maxSpeed": 1, "enableRotation": true}},
      {"type": "AIDestinationSetter", "fields": {"target": "m"}}]},
    {"id": "p", "name": "Person", "position": [1, 0], "components": [
      {"type": "AIPath", "fields": {"destination": null}}]}
  ]})",
                     &error))
      << error;
  t.Step(20);  // long enough to turn a quarter at 360 degrees a second
  Json zombie = t.DumpOf("Zombie")["components"][0]["fields"];
  EXPECT_EQ(zombie["destination"], Json::array({4.0, 0.0, 0.0}));
  EXPECT_EQ(zombie["path"].size(), 4u);
  EXPECT_EQ(zombie["path"].back(), Json::array({4.0, 0.0}));
  EXPECT_EQ(zombie["reachedDestination"], false);
  EXPECT_NEAR(t.DumpOf("Zombie")["rotation"].get<float>(), -90.f, 1e-3f);  // up the way it walks
  Json person = t.DumpOf("Person")["components"][0]["fields"];
  EXPECT_EQ(person["destination"], nullptr);
  EXPECT_EQ(person["path"], Json::array());
  EXPECT_EQ(t.DumpOf("Person")["position"], Json::array({1.0, 0.0, 0.0}));
}

}  // namespace
}  // namespace noctel::nav_test
