// The push doors of the shipped levels: their leaf is drawn where it blocks, and the open button
// shows only where a step goes through the doorway (a player on a diagonal cannot walk through).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "level/PushDoor.h"
#include "platform/Application.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerMotor.h"
#include "support/ListedScenes.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ListedScenes;
using testing_support::TestWorld;

void PutPlayer(TestWorld& t, Vec2 at) {
  Transform& player = PlayerMotor::playerMotor->transform();
  player.SetPosition({at.x, at.y, player.position().z});
  GameObject::Find("Destination")->transform.SetPosition({at.x, at.y, 0});
  Physics2D::SyncTransforms();
  t.Step();
}

// Calls `check` on every push door of every listed level, with the level loaded and played a frame;
// at least one door must be found.
void ForEachShippedDoor(const std::function<void(TestWorld&, PushDoor&)>& check) {
  int doors = 0;
  for (const SceneEntry& scene : ListedScenes()) {
    TestWorld t;
    t.world.LoadScene(scene.name);
    EXPECT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    t.Step();
    std::vector<PushDoor*> found;
    for (auto& go : t.world.objects())
      if (go)
        if (auto* door = go->GetComponent<PushDoor>()) found.push_back(door);
    for (PushDoor* door : found) {
      SCOPED_TRACE(scene.name + ": " + door->gameObject().name);
      ++doors;
      check(t, *door);
    }
  }
  EXPECT_GT(doors, 0);
}

TEST(ShippedPushDoor, TheLeafIsDrawnAsLongAsTheDoorItBlocks) {
  ForEachShippedDoor([](TestWorld&, PushDoor& d) {
    PushDoor* door = &d;
    const Vec2 box = door->GetComponent<BoxCollider2D>()->size;
    const auto leaves = door->gameObject().GetComponentsInChildren<SpriteRenderer>();
    ASSERT_FALSE(leaves.empty());
    const Vec2 drawn = leaves.front()->size();
    EXPECT_NEAR(drawn.x, box.x, 0.05);
    EXPECT_GT(drawn.y, 0.1);  // a line a player can see, not a speck
  });
}

TEST(ShippedPushDoor, TheOpenButtonShowsInFrontOfTheDoorwayAndNotOnItsDiagonals) {
  ForEachShippedDoor([](TestWorld& t, PushDoor& d) {
    PushDoor* door = &d;
    const Vec2 hinge = door->transform().position().xy();
    const Vec2 cell{std::round(hinge.x + door->xCorrect), std::round(hinge.y + door->yCorrect)};
    const auto shown = [&](float dx, float dy) {
      PutPlayer(t, {cell.x + dx, cell.y + dy});
      return door->openActionPanel->activeSelf();
    };
    // The doorway runs across the leaf's wall: one pair of facing cells is the way through.
    const bool acrossX = shown(-1, 0) && shown(1, 0);
    const bool acrossY = shown(0, -1) && shown(0, 1);
    EXPECT_TRUE(acrossX || acrossY) << "no way through offers the door";
    for (const auto& [dx, dy] : {std::pair{-1, -1}, {-1, 1}, {1, -1}, {1, 1}})
      EXPECT_FALSE(shown(dx, dy)) << "offered from the diagonal " << dx << ", " << dy;
  });
}

}  // namespace
}  // namespace noctel
