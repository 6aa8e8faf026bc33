// Bodies and transforms kept in step both ways, frame sub-steps, the layer matrix, and the
// components in scene files and in the state dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "physics/PhysicsKit.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"

namespace noctel::physics_test {
namespace {

using testing_support::TestWorld;
using Bodies = PhysicsTest;
using Strings = std::vector<std::string>;

TEST_F(Bodies, MovingBodiesCarryTheirTransformsAndScriptsCanMoveBodies) {
  TestWorld t;
  GameObject* go = Place(t, "drifter", {0, 0});
  go->transform.localPosition.z = 2;
  auto* rb = AddBody(go, RigidbodyType2D::Dynamic, {1, 0});
  rb->angularVelocity = 90;
  AddCircle(go, 0.25f);
  t.Step(60);
  EXPECT_NEAR(go->transform.position().x, 1.f, 1e-4f);
  EXPECT_NEAR(go->transform.rotation(), 90.f, 1e-3f);
  EXPECT_EQ(go->transform.position().z, 2.f);  // depth is the scene's, not the physics'
  go->transform.localPosition = {5, 5, 2};     // a script moves it
  t.Step(30);
  EXPECT_NEAR(go->transform.position().x, 5.5f, 1e-4f);
  EXPECT_NEAR(go->transform.position().y, 5.f, 1e-4f);
  EXPECT_NEAR(rb->velocity.x, 1.f, 1e-5f);  // read back from the body
}

TEST_F(Bodies, AShapeOnAChildTurnsWithItsBody) {
  TestWorld t;
  GameObject* body = Place(t, "body", {0, 0});
  AddBody(body, RigidbodyType2D::Kinematic);
  GameObject* arm = t.Create("arm");
  arm->transform.SetParent(&body->transform, false);
  arm->transform.localPosition = {2, 0, 0};
  AddCircle(arm, 0.25f);
  t.Step();
  EXPECT_NE(Physics2D::OverlapCircle({2, 0}, 0.1f), nullptr);
  body->transform.localRotation = 90;
  t.Step();
  EXPECT_EQ(Physics2D::OverlapCircle({2, 0}, 0.1f), nullptr);
  EXPECT_NE(Physics2D::OverlapCircle({0, 2}, 0.1f), nullptr);
  EXPECT_EQ(arm->GetComponent<Collider2D>()->attachedRigidbody(),
            body->GetComponent<Rigidbody2D>());
}

// A body given to or taken from an object after its shapes exist carries them from the next
// step, on the object itself and on its children, while bodies come and go elsewhere.
TEST_F(Bodies, ABodyAddedOrRemovedLaterCarriesTheShapesUnderIt) {
  for (bool onChild : {false, true}) {
    SCOPED_TRACE(onChild ? "shape on a child" : "shape on the object");
    TestWorld t;
    GameObject* go = Place(t, "mover", {0, 0});
    GameObject* holder = go;
    if (onChild) {
      holder = t.Create("part");
      holder->transform.SetParent(&go->transform, false);
    }
    AddCircle(holder, 0.25f);
    t.Step();
    auto* rb = AddBody(go, RigidbodyType2D::Kinematic, {60, 0});
    GameObject* other = Place(t, "other", {9, 9});  // bodies come and go elsewhere meanwhile
    AddBody(other, RigidbodyType2D::Kinematic);
    t.Step();
    Destroy(other);
    t.Step();
    EXPECT_EQ(holder->GetComponent<Collider2D>()->attachedRigidbody(), rb);
    EXPECT_NE(Physics2D::OverlapCircle({2, 0}, 0.1f), nullptr);  // carried 1 unit a step
    Destroy(rb);
    t.Step();
    go->transform.localPosition = {-5, 0, 0};
    t.Step();
    EXPECT_NE(Physics2D::OverlapCircle({-5, 0}, 0.1f), nullptr)
        << "the shape stands on its own again";
    EXPECT_EQ(holder->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
  }
}

TEST_F(Bodies, ALongFrameIsSteppedInShortSubSteps) {
  // At 12 units per second a 0.1 s frame carries the mover 1.2 units, past the thin zone; sub-
  // steps of at most 1/60 s see it inside, so it enters and leaves within the one frame.
  TestWorld t;
  GameObject* zone = Place(t, "zone", {0, 0});
  AddBox(zone, {0.2f, 1}, true);
  zone->AddComponent<ReportLog>();
  GameObject* mover = Place(t, "mover", {-0.7f, 0});
  AddBody(mover, RigidbodyType2D::Kinematic, {12, 0});
  AddCircle(mover, 0.05f);
  t.Step(1, 1.0 / 60);  // starts
  reports.clear();
  t.Step(1, 0.1);
  EXPECT_EQ(reports, (Strings{"zone enter mover", "zone exit mover"}));
  EXPECT_NEAR(mover->transform.position().x, -0.7f + 0.2f + 1.2f, 1e-4f);
}

TEST_F(Bodies, ContinuousPhysicsStopsFastBodiesAtThinWalls) {
  // A full unit per sub-step against a wall a fifth of a unit thick.
  for (bool continuous : {false, true}) {
    SCOPED_TRACE(continuous ? "continuous" : "discrete");
    TestWorld t;
    PhysicsWorld::Current()->continuousPhysics = continuous;
    AddBox(Place(t, "wall", {0, 0}), {0.2f, 4});
    GameObject* bullet = Place(t, "bullet", {-3.3f, 0});
    AddBody(bullet, RigidbodyType2D::Dynamic, {60, 0});
    AddCircle(bullet, 0.1f);
    t.Step(10);
    if (continuous)
      EXPECT_LT(bullet->transform.position().x, 0.f);
    else
      EXPECT_GT(bullet->transform.position().x, 3.f);
  }
}

TEST_F(Bodies, TheLayerMatrixDecidesWhichShapesMeet) {
  // From the project settings: waves meet walls, but not echoes; echoes do not meet walls.
  const std::tuple<const char*, const char*, bool> cases[] = {{"wave", "wall", true},
                                                              {"wave", "echo", false},
                                                              {"echo", "wall", false},
                                                              {"player", "trigger", true}};
  for (auto [moverLayer, zoneLayer, meet] : cases) {
    SCOPED_TRACE(std::string(moverLayer) + " through " + zoneLayer);
    reports.clear();
    TestWorld t;
    GameObject* zone = Place(t, "zone", {0, 0}, zoneLayer);
    AddBox(zone, {1, 1}, true);
    zone->AddComponent<ReportLog>();
    GameObject* mover = Place(t, "mover", {-2, 0}, moverLayer);
    AddBody(mover, RigidbodyType2D::Dynamic, {4, 0});
    AddCircle(mover, 0.25f);
    t.Step(60);
    Strings expected = meet ? Strings{"zone enter mover", "zone exit mover"} : Strings{};
    EXPECT_EQ(reports, expected);
  }
}

TEST_F(Bodies, TheLayerMatrixCanChangeAtRunTime) {
  TestWorld t;
  int wave = LayerMask::NameToLayer("wave"), wall = LayerMask::NameToLayer("wall");
  Physics2D::IgnoreLayerCollision(wave, wall);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(wave, wall));
  GameObject* zone = Place(t, "zone", {0, 0}, "wall");
  AddBox(zone, {1, 1}, true);
  zone->AddComponent<ReportLog>();
  GameObject* mover = Place(t, "mover", {0, 0}, "wave");
  AddBody(mover, RigidbodyType2D::Kinematic);
  AddCircle(mover, 0.25f);
  t.Step(3);
  EXPECT_TRUE(reports.empty());
  Physics2D::IgnoreLayerCollision(wave, wall, false);
  t.Step(3);
  EXPECT_EQ(reports, Strings{"zone enter mover"});
}

TEST_F(Bodies, ScenesDeclareBodiesAndShapesAndTheDumpShowsWhereTheyAre) {
  TestWorld t;
  std::string error;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "zombie", "name": "Zombie", "layer": "zombie", "position": [2, 1],
     "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic", "velocity": [0, 0]}},
                    {"type": "CircleCollider2D", "fields": {"radius": 0.4}}]},
    {"id": "kill", "name": "Kill", "parent": "zombie", "position": [0.5, 0],
     "components": [{"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5], "offset": [0, 0.25], "isTrigger": true}}]},
    {"id": "debug", "name": "Physics Debug", "components": [{"type": "PhysicsDebugView"}]}
  ]})",
                     &error))
      << error;
  t.Step(2);
  Physics2D::OverlapCircle({2, 0}, 1);
  Json zombie = t.DumpOf("Zombie");
  Json kill = t.DumpOf("Kill");
  Json body = zombie["components"][0]["fields"];
  EXPECT_EQ(body["bodyType"], "Kinematic");
  Json circle = zombie["components"][1]["fields"];
  EXPECT_EQ(circle["shape"]["center"], Json::array({2.0, 1.0}));
  EXPECT_FLOAT_EQ(circle["shape"]["radius"].get<float>(), 0.4f);
  Json box = kill["components"][0]["fields"];
  EXPECT_EQ(box["isTrigger"], true);
  EXPECT_EQ(box["attachedRigidbody"], zombie["id"]);
  EXPECT_EQ(box["shape"]["center"], Json::array({2.5, 1.25}));
  EXPECT_EQ(box["shape"]["size"], Json::array({0.5, 0.5}));
  Json debug = t.DumpOf("Physics Debug")["components"][0]["fields"];
  ASSERT_EQ(debug["contacts"].size(), 0u);  // a trigger on its own body never meets that body
  ASSERT_EQ(debug["queries"].size(), 1u);
  EXPECT_EQ(debug["queries"][0]["radius"], 1.0);
  EXPECT_EQ(debug["queries"][0]["hits"], 1);

  // A copy goes through the dump and loads back, state fields and all.
  GameObject* copy = Instantiate(GameObject::Find("Zombie"), {-4, 0, 0});
  ASSERT_NE(copy, nullptr);
  t.Step(2);
  Collider2D* found = Physics2D::OverlapCircle({-4, 0}, 0.1f);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(&found->gameObject(), copy);

  EXPECT_FALSE(t.Load(
      R"({"objects": [{"components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Floating"}}]}]})",
      &error));
  EXPECT_NE(error.find("bodyType: unknown value \"Floating\" (one of: Dynamic, Kinematic, Static)"),
            std::string::npos)
      << error;
}

TEST_F(Bodies, TouchingPairsAreListedForTheDebugView) {
  TestWorld t;
  GameObject* zone = Place(t, "zone", {0, 0});
  AddBox(zone, {1, 1}, true);
  GameObject* mover = Place(t, "mover", {0, 0});
  AddBody(mover, RigidbodyType2D::Kinematic);
  AddCircle(mover, 0.25f);
  t.Step(2);
  auto pairs = PhysicsWorld::Current()->touchingPairs();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(&pairs[0].a->gameObject(), zone);
  EXPECT_EQ(&pairs[0].b->gameObject(), mover);
  EXPECT_TRUE(pairs[0].trigger);
  Destroy(mover);
  t.Step(2);
  EXPECT_TRUE(PhysicsWorld::Current()->touchingPairs().empty());
  EXPECT_EQ(PhysicsWorld::Current()->shapeCount(), 1);
}

}  // namespace
}  // namespace noctel::physics_test
