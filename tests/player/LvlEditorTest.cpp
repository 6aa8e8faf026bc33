/*
 * Checks the order, ids and positions of the nodes GenerateLLvl leaves in gridTracker, and the
 * lattice sizes for which it leaves none. Each test sets the two counts on a component in a bare
 * world and calls the generator directly, so no frame has to run.
 */
#include <gtest/gtest.h>

#include "player/LvlEditor.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

TEST(LvlEditor, GeneratesEveryRowButRowZeroTopFirst) {
  testing_support::TestWorld t;
  auto* grid = t.Create("grid")->AddComponent<LvlEditor>();
  grid->xNumbNode = 3;
  grid->yNumbNode = 3;
  for (int pass = 0; pass < 2; ++pass) {  // a second run restarts the ids
    grid->GenerateLLvl();
    // 3 x 3 nodes less the 3 of row 0 leave 6, and still 6 on the second pass: the list is
    // rebuilt, not added to.
    ASSERT_EQ(grid->gridTracker.size(), 6u);
    const Vec2 expected[] = {{0, 2}, {1, 2}, {2, 2}, {0, 1}, {1, 1}, {2, 1}};
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(grid->gridTracker[static_cast<size_t>(i)].gridId, i + 1);
      EXPECT_EQ(grid->gridTracker[static_cast<size_t>(i)].gridPos, expected[i]);
    }
  }
  EXPECT_EQ(t.LogLines(), (std::vector<std::string>{"Generate", "Generate"}));
}

TEST(LvlEditor, DegenerateLatticesGenerateNothing) {
  testing_support::TestWorld t;
  auto* grid = t.Create("grid")->AddComponent<LvlEditor>();
  const std::pair<int, int> sizes[] = {{3, 1}, {3, 0}, {0, 3}, {-2, 4}};
  for (auto [x, y] : sizes) {
    grid->xNumbNode = x;
    grid->yNumbNode = y;
    grid->GenerateLLvl();
    EXPECT_TRUE(grid->gridTracker.empty()) << x << "x" << y;
  }
}

}  // namespace
}  // namespace noctel
