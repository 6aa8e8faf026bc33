// A level's walls cost the physics work in line with their number: a grid of 40,000 walls is
// loaded and played for a few frames with at most 12 times the work of 4,000, counted by the
// operation rather than timed. A cost that grows with the square of the walls (a table scanned
// for every wall, every record swept at every removal) shows here as a hundredfold.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The game's own wall prefab, in rows of 160, played for `frames` frames after the load.
PhysicsWorld::Work WallGrid(int walls, int frames) {
  TestWorld t;
  Json rows = Json::array();
  for (int r = 0; r < walls / 160; ++r) rows.push_back(std::string(160, '#'));
  Json scene = {
      {"grids",
       Json::array(
           {Json{{"origin", {0, 0}}, {"cell", 1}, {"legend", {{"#", "Wall"}}}, {"rows", rows}}})}};
  std::string error;
  EXPECT_TRUE(t.Load(scene.dump(), &error)) << error;
  t.Step(frames);
  return PhysicsWorld::Of(&t.world)->work();
}

TEST(WallGridLoad, TakesWorkInLineWithItsWalls) {
  PhysicsWorld::Work small = WallGrid(4000, 3), large = WallGrid(40000, 3);
  struct Count {
    const char* what;
    uint64_t small, large;
  };
  const Count counts[] = {
      {"bodies made", small.bodiesMade, large.bodiesMade},
      {"shapes made", small.shapesMade, large.shapesMade},
      {"shapes synced", small.shapesSynced, large.shapesSynced},
      {"fixed tree changes", small.fixedTreeChanges, large.fixedTreeChanges},
      {"records swept", small.recordsSwept, large.recordsSwept},
      {"pairs scanned", small.pairsScanned, large.pairsScanned},
      {"quick steps", small.quickSteps, large.quickSteps},
  };
  for (const Count& c : counts) EXPECT_LE(c.large, 12 * c.small + 12) << c.what;
  EXPECT_GE(large.shapesMade, 40000u);  // every wall took part
}

}  // namespace
}  // namespace noctel
