// The locked doors of the shipped levels look open once open: the leaf slides into a wall and is
// drawn under it, its glow going with it, so no padlock is left beside the open doorway.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "level/DoorLocked.h"
#include "platform/Application.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "support/ListedScenes.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ListedScenes;
using testing_support::TestWorld;

// The wall drawn on the cell at `at`, if any.
const SpriteRenderer* WallAt(TestWorld& t, Vec2 at) {
  for (auto& go : t.world.objects()) {
    if (!go || go->name.rfind("Wall (", 0) != 0) continue;
    const Vec2 p = go->transform.position().xy();
    if (std::abs(p.x - at.x) < 0.01f && std::abs(p.y - at.y) < 0.01f)
      return go->GetComponent<SpriteRenderer>();
  }
  return nullptr;
}

TEST(ShippedLockedDoor, TheOpenLeafAndItsGlowEndHiddenUnderAWall) {
  int doors = 0;
  for (const SceneEntry& scene : ListedScenes()) {
    TestWorld t;
    t.world.LoadScene(scene.name);
    ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    std::vector<DoorLocked*> found;
    for (auto& go : t.world.objects())
      if (go)
        if (auto* door = go->GetComponent<DoorLocked>()) found.push_back(door);
    for (DoorLocked* door : found) {
      if (!door->door || !door->doorFinalPos) continue;  // a door that vanishes has no leaf
      SCOPED_TRACE(scene.name + ": " + door->gameObject().name);
      ++doors;
      const SpriteRenderer* wall = WallAt(t, door->doorFinalPos->transform.position().xy());
      ASSERT_NE(wall, nullptr) << "the leaf does not end in a wall";
      for (const SpriteRenderer* leaf : door->door->GetComponentsInChildren<SpriteRenderer>())
        EXPECT_LT(leaf->sortingOrder, wall->sortingOrder) << "the open leaf is drawn over the wall";
      ASSERT_TRUE(door->light);
      EXPECT_TRUE(door->light->transform().IsChildOf(door->door->transform))
          << "the glow stays in the open doorway";
    }
  }
  EXPECT_GT(doors, 0);
}

}  // namespace
}  // namespace noctel
