// Scanning the level's shapes into the walkable grid, and rescans after walls open and close.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "nav/NavKit.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel::nav_test {
namespace {

using testing_support::TestWorld;

bool Walkable(AstarPath* a, Vec2 p) { return a->GetNearest(p).node->walkable; }

TEST(AstarPathScan, SolidShapesOnTheObstacleLayersBlockTheirCells) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, {"#....", "..#..", "....#"});
  BoxAt(t, {1, 0}, "wall")->isTrigger = true;   // triggers block nothing
  BoxAt(t, {3, 0}, "object");                   // not an obstacle layer
  BoxAt(t, {3, 2}, "wall")->SetEnabled(false);  // switched off
  BoxCollider2D* crate = BoxAt(t, {1, 2}, "wall");
  crate->gameObject().AddComponent<Rigidbody2D>()->bodyType =
      RigidbodyType2D::Kinematic;                  // bodies block too
  BoxAt(t, {4.35f, 1.35f}, "wall", {0.3f, 0.3f});  // a small box in a cell's corner still blocks it
  t.Step();                                        // the scan at start
  EXPECT_EQ(astar->GridRows(), (Rows{"##...", "..#.#", "....#"}));
  EXPECT_EQ(astar->scanCount(), 1);
}

TEST(AstarPathScan, ARescanFollowsWallsThatOpenCloseAndMove) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, {".....", "..#..", "....."});
  BoxCollider2D* door = GameObject::Find("Wall (2,1)")->GetComponent<BoxCollider2D>();
  t.Step();
  ASSERT_FALSE(Walkable(astar, {2, 1}));
  GridNode* doorNode = astar->GetNearest({2, 1}).node;  // stays valid across rescans

  door->SetEnabled(false);
  t.Step();
  EXPECT_FALSE(Walkable(astar, {2, 1}));  // the graph keeps what the last scan found
  astar->Scan();
  EXPECT_TRUE(Walkable(astar, {2, 1}));

  door->SetEnabled(true);
  astar->Scan();
  EXPECT_FALSE(Walkable(astar, {2, 1}));
  EXPECT_FALSE(doorNode->walkable);

  door->gameObject().SetActive(false);  // the whole door goes
  astar->Scan();
  EXPECT_TRUE(Walkable(astar, {2, 1}));

  door->gameObject().SetActive(true);
  door->transform().localPosition = {4, 2, 0};  // moved by a script, no step in between
  astar->Scan();
  EXPECT_TRUE(Walkable(astar, {2, 1}));
  EXPECT_FALSE(Walkable(astar, {4, 2}));
  EXPECT_EQ(astar->scanCount(), 5);
}

TEST(AstarPathScan, TheNearestNodeOfAnyPointAnswersTheStepQuestion) {
  TestWorld t;
  AstarPath* astar = BuildLevel(t, {"..#"});
  // No step yet: the first question scans.
  EXPECT_TRUE(Walkable(astar, {1, 0}));
  EXPECT_FALSE(Walkable(astar, {2.2f, 0.3f}));
  EXPECT_FALSE(Walkable(astar, {9, 0}));  // off the grid: its edge node
  EXPECT_TRUE(Walkable(astar, {-9, 0}));
  EXPECT_EQ(astar->GetNearest({1.4f, 0}).position, Vec3(1, 0, 0));
}

TEST(AstarPathScan, ScenesDeclareTheGraphAndTheDumpShowsIt) {
  TestWorld t;
  std::string error;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "a", "name": "Pathfinder", "components": [{"type": "AstarPath", "fields": {
      "origin": [-1, -1], "nodeSize": 2, "width": 3, "depth": 2, "neighbours": "Four",
      "obstacleLayers": ["wall"], "collisionDiameter": 0.5}}]},
    {"id": "w", "name": "Wall", "layer": "wall", "position": [3, 1],
     "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 2]}}]},
    {"id": "b", "name": "Second", "components": [{"type": "AstarPath", "enabled": false}]}
  ]})",
                     &error))
      << error;
  t.Step();
  AstarPath* astar = AstarPath::active.get();
  ASSERT_NE(astar, nullptr);
  EXPECT_EQ(astar->gameObject().name, "Pathfinder");
  EXPECT_EQ(astar->neighbours, NumNeighbours::Four);
  Json fields = t.DumpOf("Pathfinder")["components"][0]["fields"];
  EXPECT_EQ(fields["grid"], Json::array({"..#", "..."}));
  EXPECT_EQ(fields["scanCount"], 1);
  const OperationInfo* scan = astar->Info()->FindOperation("Scan");
  ASSERT_NE(scan, nullptr);
  scan->call(*astar, {});
  EXPECT_EQ(astar->scanCount(), 2);
  Destroy(&astar->gameObject());
  t.Step();
  EXPECT_EQ(AstarPath::active.get(), nullptr);
}

}  // namespace
}  // namespace noctel::nav_test
