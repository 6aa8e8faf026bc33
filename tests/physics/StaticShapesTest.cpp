// Static shapes: a wall marked static is passed by each step once placed, yet switching it off
// and on, destroying it or giving it a body reports as for any other wall; moving one anyway is
// a mistake that is caught and taken late, with an error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics/PhysicsKit.h"

namespace noctel::physics_test {
namespace {

using testing_support::TestWorld;
using StaticShapes = PhysicsTest;

struct Change {
  const char* what;
  std::function<void(GameObject& wall, int frame)> at;
};

// A probe goes to and fro across a row of walls for 4 s while `change` acts on the middle one;
// many more walls far off, so that the look for mistakes comes round to each one seldom.
std::vector<std::string> Play(const Change& change, bool isStatic) {
  TestWorld t;
  reports.clear();
  for (int x = 0; x < 1000; ++x)
    AddBox(Place(t, "far", {static_cast<float>(x), 100}, "wall"), {1, 1})->isStatic = isStatic;
  GameObject* middle = nullptr;
  for (int x = -2; x <= 2; ++x) {
    GameObject* w = Place(t, "wall" + std::to_string(x + 2), {static_cast<float>(x), 0}, "wall");
    AddBox(w, {1, 1})->isStatic = isStatic;
    w->AddComponent<ReportLog>();
    if (x == 0) middle = w;
  }
  GameObject* probe = Place(t, "probe", {-4, 0.9f}, "zombie");
  Rigidbody2D* rb = AddBody(probe, RigidbodyType2D::Kinematic, {4, 0});
  AddCircle(probe, 0.5f);
  probe->AddComponent<ReportLog>();
  std::vector<std::string> out;
  for (int frame = 0; frame < 240; ++frame) {
    if (frame % 120 == 119) rb->velocity = -rb->velocity;
    if (middle) change.at(*middle, frame);
    t.Step();
    for (const std::string& r : reports) out.push_back(std::to_string(frame) + " " + r);
    reports.clear();
  }
  return out;
}

TEST_F(StaticShapes, ReportAsOtherWallsDoWhenSwitchedOffDestroyedOrGivenABody) {
  const Change changes[] = {
      {"left alone", [](GameObject&, int) {}},
      {"its shape switched off and on",
       [](GameObject& w, int f) {
         if (f == 50 || f == 170) w.GetComponent<BoxCollider2D>()->SetEnabled(false);
         if (f == 52 || f == 180) w.GetComponent<BoxCollider2D>()->SetEnabled(true);
       }},
      {"its object switched off and on",
       [](GameObject& w, int f) {
         if (f == 55) w.SetActive(false);
         if (f == 57) w.SetActive(true);
       }},
      {"destroyed",
       [](GameObject& w, int f) {
         if (f == 60) Destroy(&w);
       }},
      {"given a kinematic body",
       [](GameObject& w, int f) {
         if (f == 58) AddBody(&w, RigidbodyType2D::Kinematic);
       }},
  };
  for (const Change& c : changes) {
    std::vector<std::string> plain = Play(c, false);
    EXPECT_FALSE(plain.empty()) << c.what;
    EXPECT_EQ(Play(c, true), plain) << c.what;
  }
}

TEST_F(StaticShapes, MovedAnywayFollowsLateWithAnError) {
  TestWorld t;
  GameObject* wall = Place(t, "wall", {0, 0}, "wall");
  AddBox(wall, {1, 1})->isStatic = true;
  t.Step(2);
  wall->transform.localPosition = {5, 0, 0};
  std::vector<Collider2D*> found;
  for (int i = 0; i < 3 && found.empty(); ++i) {
    t.Step();
    found = Physics2D::OverlapCircleAll({5, 0}, 0.1f, ~0u);
  }
  EXPECT_THAT(found, ::testing::ElementsAre(wall->GetComponent<BoxCollider2D>()));
  EXPECT_THAT(t.LogLines(), ::testing::Contains(::testing::HasSubstr(
                                "wall: a static shape changed after it was placed")));
}

}  // namespace
}  // namespace noctel::physics_test
