// Overlap-circle queries: the overlap rule, layer masks, order, and which shapes count.
#include <gtest/gtest.h>

#include "physics/PhysicsKit.h"
#include "platform/physics/Physics2D.h"

namespace noctel::physics_test {
namespace {

using testing_support::TestWorld;
using Queries = PhysicsTest;

// Keeps the order and any repeats, so comparing the names also checks the order of the answer and
// that no shape comes twice.
std::vector<std::string> Names(const std::vector<Collider2D*>& found) {
  std::vector<std::string> out;
  for (Collider2D* c : found) out.push_back(c->name());
  return out;
}

// `shape` is given an object already standing at `at`, and may turn or scale it before it adds the
// collider.
struct Placement {
  const char* what;
  std::function<void(GameObject*)> shape;
  Vec2 at;
  bool overlaps;  // the unit circle at the origin
};

TEST_F(Queries, AShapeCountsWhenAnyPartOfItIsInsideTheCircle) {
  // Most rows are told apart by the distance from the origin to the nearest point of the shape,
  // which counts up to and including 1: the unit box at x = 1.4 begins at 0.9, and the circle at
  // 1.5 with radius 0.5 touches at exactly 1.
  const Placement cases[] = {
      {"box whose centre is outside, edge inside",
       [](GameObject* g) {
         AddBox(g, {1, 1});
       },
       {1.4f, 0},
       true},
      {"box just out of reach",
       [](GameObject* g) {
         // The near edge is at 1.6 - 0.5 = 1.1.
         AddBox(g, {1, 1});
       },
       {1.6f, 0},
       false},
      {"box whose corner reaches in",
       [](GameObject* g) {
         // The near corner is (0.7, 0.7), 0.99 from the origin. A test against the circle's
         // bounding square would pass this row and the next one alike.
         AddBox(g, {1, 1});
       },
       {1.2f, 1.2f},
       true},
      {"box whose corner stays out",
       [](GameObject* g) {
         // The near corner is (0.8, 0.8), inside the bounding square but 1.13 from the origin.
         AddBox(g, {1, 1});
       },
       {1.3f, 1.3f},
       false},
      {"box turned a quarter of a right angle reaches in with its corner",
       [](GameObject* g) {
         // Half the diagonal is 0.707, so the corner reaches in to 0.893; unturned, the box would
         // stop at 1.1.
         g->transform.localRotation = 45;
         AddBox(g, {1, 1});
       },
       {1.6f, 0},
       true},
      {"box scaled twice its size",
       [](GameObject* g) {
         // Scaled, the box is 2 wide and begins at 0.9; unscaled it would begin at 1.4.
         g->transform.localScale = {2, 2};
         AddBox(g, {1, 1});
       },
       {1.9f, 0},
       true},
      {"box whose offset brings it in",
       [](GameObject* g) {
         // The centre moves to 1.4, so the near edge is at 0.9.
         AddBox(g, {1, 1})->offset = {-1, 0};
       },
       {2.4f, 0},
       true},
      {"circle overlapping the edge", [](GameObject* g) { AddCircle(g, 0.5f); }, {1.4f, 0}, true},
      {"circle just touching the edge", [](GameObject* g) { AddCircle(g, 0.5f); }, {1.5f, 0}, true},
      {"circle just out of reach", [](GameObject* g) { AddCircle(g, 0.5f); }, {1.51f, 0}, false},
      {"trigger shape",
       [](GameObject* g) {
         AddBox(g, {1, 1}, true);
       },
       {1.4f, 0},
       true},
  };
  for (const Placement& c : cases) {
    SCOPED_TRACE(c.what);
    TestWorld t;
    c.shape(Place(t, "shape", c.at));
    t.Step();
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1) != nullptr, c.overlaps);
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 1).size(), c.overlaps ? 1u : 0u);
  }
}

TEST_F(Queries, TheLayerMaskChoosesWhichShapesCountAndTheOrderIsCreationOrder) {
  TestWorld t;
  AddCircle(Place(t, "zombie", {0.5f, 0}, "zombie"), 0.3f);
  AddBox(Place(t, "wall", {-0.5f, 0}, "wall"), {1, 1});
  AddCircle(Place(t, "player", {0, 0.5f}, "player"), 0.3f);
  AddCircle(Place(t, "faraway", {5, 0}, "zombie"), 0.3f);
  t.Step();
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1, LayerMask::GetMask({"wall"}))), V{"wall"});
  // The mask names the player first, yet the zombie leads: the order is that of creation, not of
  // the mask. "faraway" has a fitting layer but lies out of reach.
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1, LayerMask::GetMask({"player", "zombie"}))),
            (V{"zombie", "player"}));
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1)), (V{"zombie", "wall", "player"}));
  // The same mask built by hand, one bit per layer number; the & 31 keeps the shift within the 32
  // bits.
  EXPECT_EQ(
      Names(Physics2D::OverlapCircleAll({0, 0}, 1, 1u << (LayerMask::NameToLayer("wall") & 31))),
      V{"wall"});
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1, LayerMask::GetMask({"person"})).empty());
  // A mask of 0 picks no layer, and does not stand for all of them.
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1, 0).empty());
  // The single query gives the first entry of the full list, so under the mask below the wall
  // comes before the younger player.
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1)->name(), "zombie");
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1, LayerMask::GetMask({"wall", "player"}))->name(),
            "wall");
}

// All the shapes lie on the same spot, so only their state can keep one out of the answer.
TEST_F(Queries, OnlyShapesThatTakePartAreFound) {
  TestWorld t;
  GameObject* off = Place(t, "off", {0, 0});
  AddBox(off, {1, 1})->SetEnabled(false);
  GameObject* inactive = Place(t, "inactive", {0, 0});
  AddBox(inactive, {1, 1});
  inactive->SetActive(false);
  GameObject* doomed = Place(t, "doomed", {0, 0});
  AddBox(doomed, {1, 1});
  GameObject* sleeper = Place(t, "bodyOff", {0, 0});
  // The shape itself stays enabled; its body being off is enough to take it out.
  AddBody(sleeper, RigidbodyType2D::Kinematic)->SetEnabled(false);
  AddBox(sleeper, {1, 1});
  GameObject* trigger = Place(t, "trigger", {0, 0});
  AddBox(trigger, {1, 1}, true);
  t.Step();
  Destroy(doomed);  // absent from now on, though freed only at the end of the frame
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(Physics2D::OverlapCircleAll({0, 0}, 1)), V{"trigger"});
  // A setting shared by all tests; the fixture's TearDown puts it back.
  Physics2D::queriesHitTriggers = false;
  EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1).empty());
}

TEST_F(Queries, ShapesAreFoundWhereTheLastStepLeftThemAndNewOnesAtOnce) {
  TestWorld t;
  GameObject* mover = Place(t, "mover", {0, 0});
  AddCircle(mover, 0.25f);
  t.Step();
  mover->transform.localPosition = {10, 0, 0};
  EXPECT_NE(Physics2D::OverlapCircle({0, 0}, 0.5f), nullptr);  // not yet stepped
  // Carries the moved transform into the physics without a step.
  Physics2D::SyncTransforms();
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 0.5f), nullptr);
  EXPECT_NE(Physics2D::OverlapCircle({10, 0}, 0.5f), nullptr);
  // No step or sync follows, so the query itself has to take the new shape in.
  AddBox(Place(t, "fresh", {-10, 0}), {1, 1});  // made after the last step
  ASSERT_NE(Physics2D::OverlapCircle({-10, 0}, 0.5f), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({-10, 0}, 0.5f)->name(), "fresh");
}

}  // namespace
}  // namespace noctel::physics_test
