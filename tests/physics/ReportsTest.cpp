// Trigger and contact reports: who gets them, how many, and what happens when a shape goes away
// while its reports are being delivered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "physics/PhysicsKit.h"

namespace noctel::physics_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using testing_support::TestWorld;

using Strings = std::vector<std::string>;
using TriggerReports = PhysicsTest;
using ContactReports = PhysicsTest;

// Something passing through a unit box at the origin, from x = -3 to x = +3 in 2 s.
struct Crossing {
  const char* what;
  // Builds the box (named "zone", made first) and the mover; returns the mover.
  std::function<GameObject*(TestWorld&)> build;
  // When set, the mover has no velocity and the test shifts its transform by 3/60 after every
  // step, which gives the same speed of 3 units a second.
  bool movedByTransform = false;
  Strings expected;
};

// The zone is made first and hears first, at the enter and at the leave.
const Strings kEnterAndLeave = {"zone enter mover", "mover enter zone", "zone exit mover",
                                "mover exit zone"};

// Without `trigger` the zone is solid, and a meeting counts as an enter only if the other shape is
// a trigger.
GameObject* Zone(TestWorld& t, bool trigger = true) {
  GameObject* z = Place(t, "zone", {0, 0});
  AddBox(z, {1, 1}, trigger);
  z->AddComponent<ReportLog>();
  return z;
}

// With `moving` false the body has zero velocity, and the test has to move the transform itself.
GameObject* Mover(TestWorld& t, RigidbodyType2D type, bool trigger = false, bool moving = true) {
  GameObject* m = Place(t, "mover", {-3, 0});
  AddBody(m, type, moving ? Vec2{3, 0} : Vec2{});
  AddCircle(m, 0.25f, trigger);
  m->AddComponent<ReportLog>();
  return m;
}

TEST_F(TriggerReports, OneEnterAndOneLeavePerCrossing) {
  const Crossing cases[] = {
      {"dynamic circle",
       [](TestWorld& t) {
         Zone(t);
         return Mover(t, RigidbodyType2D::Dynamic);
       },
       false, kEnterAndLeave},
      {"kinematic circle with a velocity",
       [](TestWorld& t) {
         Zone(t);
         return Mover(t, RigidbodyType2D::Kinematic);
       },
       false, kEnterAndLeave},
      {"kinematic circle moved by its transform",
       [](TestWorld& t) {
         Zone(t);
         return Mover(t, RigidbodyType2D::Kinematic, false, false);
       },
       true, kEnterAndLeave},
      {"kinematic trigger over a solid shape without a body",
       [](TestWorld& t) {
         // The trigger may be on either side: the zone here is solid, yet both objects get the
         // same reports as before.
         Zone(t, false);
         return Mover(t, RigidbodyType2D::Kinematic, true);
       },
       false, kEnterAndLeave},
      {"kinematic solid through a kinematic trigger",
       [](TestWorld& t) {
         // Neither body is dynamic. Box2D makes contacts only where at least one is, so this pair
         // has to be found by other means.
         AddBody(Zone(t), RigidbodyType2D::Kinematic);
         return Mover(t, RigidbodyType2D::Kinematic);
       },
       false, kEnterAndLeave},
      {"dynamic trigger through a trigger",
       [](TestWorld& t) {
         Zone(t);
         return Mover(t, RigidbodyType2D::Dynamic, true);
       },
       false, kEnterAndLeave},
      {"shape on a child of the moving body",
       [](TestWorld& t) {
         Zone(t);
         GameObject* body = Place(t, "mover", {-3, 0});
         AddBody(body, RigidbodyType2D::Dynamic, {3, 0});
         body->AddComponent<ReportLog>();
         GameObject* shape = t.Create("moverShape");
         // With false the child keeps its local place, so the shape sits on the body at x = -3. An
         // event then reaches the shape's own object first and the body's object after it, while
         // the zone hears once and is told of the shape.
         shape->transform.SetParent(&body->transform, false);
         AddCircle(shape, 0.25f);
         shape->AddComponent<ReportLog>();
         return body;
       },
       false,
       {"zone enter moverShape", "moverShape enter zone", "mover enter zone",
        "zone exit moverShape", "moverShape exit zone", "mover exit zone"}},
  };
  for (const Crossing& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    TestWorld t;
    GameObject* mover = c.build(t);
    // 150 frames at 60 a second carry the mover 7.5 units, from -3 to 4.5. It touches the zone
    // between -0.75 and 0.75, which leaves plenty of frames on both sides.
    for (int frame = 0; frame < 150; ++frame) {
      t.Step();
      if (c.movedByTransform) mover->transform.localPosition.x += 3.f / 60.f;
    }
    EXPECT_EQ(reports, c.expected);
    EXPECT_GT(mover->transform.position().x, 3.f);  // it went all the way through
  }
}

TEST_F(TriggerReports, ShapesThatAreOffReportNothing) {
  // Each case switches off one thing before the first step, and the mover is then taken along the
  // same path that gives four reports when all is on.
  const std::pair<const char*, std::function<void(GameObject * zone, GameObject * mover)>> cases[] =
      {
          {"the zone's shape switched off",
           [](GameObject* z, GameObject*) { z->GetComponent<Collider2D>()->SetEnabled(false); }},
          {"the zone's object inactive", [](GameObject* z, GameObject*) { z->SetActive(false); }},
          {"the mover's shape switched off",
           [](GameObject*, GameObject* m) { m->GetComponent<Collider2D>()->SetEnabled(false); }},
          {"the mover's body switched off",
           [](GameObject*, GameObject* m) { m->GetComponent<Rigidbody2D>()->SetEnabled(false); }},
      };
  for (auto& [what, switchOff] : cases) {
    SCOPED_TRACE(what);
    reports.clear();
    TestWorld t;
    GameObject* zone = Zone(t);
    GameObject* mover = Mover(t, RigidbodyType2D::Kinematic, false, false);
    switchOff(zone, mover);
    for (int frame = 0; frame < 150; ++frame) {
      t.Step();
      mover->transform.localPosition.x += 3.f / 60.f;
    }
    EXPECT_THAT(reports, IsEmpty());
  }
}

TEST_F(TriggerReports, SwitchedOffInsideLeavesSilentlyAndComesBackAfresh) {
  TestWorld t;
  GameObject* zone = Zone(t);
  GameObject* mover = Mover(t, RigidbodyType2D::Kinematic, false, false);
  mover->transform.localPosition = {0, 0, 0};
  t.Step(3);
  EXPECT_EQ(reports, (Strings{"zone enter mover", "mover enter zone"}));
  auto* shape = zone->GetComponent<Collider2D>();
  // Switching off ends the meeting without a leave on either side, so a receiver can get more
  // enters than leaves: by the end of this test each object has had two enters and one leave.
  shape->SetEnabled(false);
  t.Step(3);
  EXPECT_EQ(reports.size(), 2u);  // no leave for a shape that went away
  // The mover has not moved, but the shape counts as new, so the pair enters again.
  shape->SetEnabled(true);
  t.Step(3);
  // Both shapes are on this time, so going apart is reported as a leave.
  mover->transform.localPosition = {5, 0, 0};
  t.Step(3);
  EXPECT_EQ(reports, (Strings{"zone enter mover", "mover enter zone", "zone enter mover",
                              "mover enter zone", "zone exit mover", "mover exit zone"}));
}

TEST_F(TriggerReports, ComponentsHaveStartedBeforeTheirFirstReport) {
  // Static because the member functions of a local class cannot use the ordinary locals around it;
  // it is cleared below since it outlives a run of the test.
  static Strings order;
  struct Starter : ReportLog {
    void Start() override { order.push_back("start"); }
    void OnTriggerEnter2D(Collider2D&) override { order.push_back("enter"); }
  };
  order.clear();
  TestWorld t;
  GameObject* zone = Place(t, "zone", {0, 0});
  AddBox(zone, {1, 1}, true);
  zone->AddComponent<Starter>();
  // The shape lies inside the zone from the outset, so the enter is due as early as it can be, and
  // Start still has to come first.
  AddCircle(Place(t, "inside", {0, 0}), 0.25f);
  AddBody(GameObject::Find("inside"), RigidbodyType2D::Kinematic);
  t.Step(3);
  EXPECT_EQ(order, (Strings{"start", "enter"}));
}

// A kinematic shape at rest meets fixed shapes that come to it however they come, and leaves
// those that go.
TEST_F(TriggerReports, AKinematicShapeAtRestMeetsFixedShapesThatComeToIt) {
  // The mover rests at (-3, 0) with radius 0.25. Each case begins clear of it and brings the zone
  // over it without the mover changing, so a search begun only by moving kinematic shapes would
  // find nothing.
  const std::pair<const char*, std::function<void(TestWorld&, GameObject * mover)>> cases[] = {
      {"a zone without a body moved onto it",
       [](TestWorld& t, GameObject*) {
         GameObject* z = Zone(t);
         z->transform.localPosition = {-3, 2, 0};
         t.Step(3);
         z->transform.localPosition = {-3, 0, 0};
       }},
      {"a zone on a static body moved onto it",
       [](TestWorld& t, GameObject*) {
         GameObject* z = Zone(t);
         AddBody(z, RigidbodyType2D::Static);
         t.Step(3);
         // Off centre on purpose: the box spans -0.2 to 0.8 in y and still covers part of the
         // mover.
         z->transform.localPosition = {-3, 0.3f, 0};
       }},
      {"a zone that grows over it",
       [](TestWorld& t, GameObject*) {
         GameObject* z = Zone(t);
         z->transform.localPosition = {-3, 1.5f, 0};
         t.Step(3);
         // At size 1 the lower edge is at y = 1; at 3.5 it is at 1.5 - 1.75 = -0.25, below the
         // mover's centre. The transform does not change at all.
         z->GetComponent<BoxCollider2D>()->size = {1, 3.5f};
       }},
      {"a zone made under it",
       [](TestWorld& t, GameObject*) {
         // Moved before any step has run, so the first step sees the zone only at its new place.
         Zone(t)->transform.localPosition = {-3, 0, 0};
       }},
      {"a zone under a parent that moves",
       [](TestWorld& t, GameObject*) {
         GameObject* parent = Place(t, "parent", {0, 4});
         GameObject* z = Zone(t);
         z->transform.SetParent(&parent->transform, false);
         t.Step(3);
         // The zone's own local position stays the same; only its parent moves, from (0, 4) to the
         // mover.
         parent->transform.localPosition = {-3, 0, 0};
       }},
  };
  for (auto& [what, bring] : cases) {
    SCOPED_TRACE(what);
    reports.clear();
    TestWorld t;
    GameObject* mover = Mover(t, RigidbodyType2D::Kinematic, false, false);
    // Lets the mover settle first, so that it is at rest when the zone comes.
    t.Step(3);
    bring(t, mover);
    t.Step(3);
    EXPECT_THAT(reports, UnorderedElementsAre("zone enter mover", "mover enter zone"));
    // Far from the place of every zone above, so both sides get a leave and the count goes from 2
    // to 4.
    mover->transform.localPosition = {5, 5, 0};
    t.Step(3);
    EXPECT_EQ(reports.size(), 4u);
  }
}

// Two zones over each other, entered in the same step; every zone reacts to its enter report.
TEST_F(TriggerReports, WhatGoesAwayDuringAReportIsNotReportedAgain) {
  // `self` is the zone's own shape and `other` the entrant; all the cases act on the entrant.
  const std::pair<const char*, std::function<void(Collider2D & self, Collider2D & other)>> cases[] =
      {
          {"destroying the entrant", [](Collider2D&, Collider2D& o) { Destroy(&o.gameObject()); }},
          {"deactivating the entrant",
           [](Collider2D&, Collider2D& o) { o.gameObject().SetActive(false); }},
          {"switching the entrant's shape off",
           [](Collider2D&, Collider2D& o) { o.SetEnabled(false); }},
          {"switching the entrant's body off",
           [](Collider2D&, Collider2D& o) { o.attachedRigidbody()->SetEnabled(false); }},
      };
  for (auto& [what, react] : cases) {
    SCOPED_TRACE(what);
    reports.clear();
    TestWorld t;
    for (const char* name : {"zoneA", "zoneB"}) {
      GameObject* z = Place(t, name, {0, 0});
      auto* box = AddBox(z, {1, 1}, true);
      // `react` is copied in under its own name because a structured binding cannot be captured
      // directly in C++17.
      z->AddComponent<ReportLog>()->onReport = [box, react = react](Collider2D& o) {
        react(*box, o);
      };
    }
    Mover(t, RigidbodyType2D::Dynamic);
    t.Step(150);
    // One report out of a possible four: the second zone hears nothing, nor does the mover, and no
    // leave follows later. The check also guards the reports[0] below.
    ASSERT_EQ(reports.size(), 1u);
    // Either zone may be the first; the order between the two is left open.
    EXPECT_THAT(reports[0], ::testing::MatchesRegex("zone[AB] enter mover"));
  }
}

TEST_F(TriggerReports, AZoneThatDestroysItselfStopsOnlyItsOwnReports) {
  TestWorld t;
  for (const char* name : {"zoneA", "zoneB"}) {
    GameObject* z = Place(t, name, {0, 0});
    AddBox(z, {1, 1}, true);
    // Here the receiver goes and the entrant stays, so the other zone must still hear its enter.
    // The mover has a ReportLog too, but hears nothing, because the zone it would be told of is
    // already gone.
    z->AddComponent<ReportLog>()->onReport = [z](Collider2D&) { Destroy(z); };
  }
  Mover(t, RigidbodyType2D::Dynamic);
  t.Step(150);
  EXPECT_THAT(reports, UnorderedElementsAre("zoneA enter mover", "zoneB enter mover"));
}

struct Impact {
  const char* what;
  RigidbodyType2D type;
  float tolerance;  // how far past the face the touch may be seen
};

// A touch is noticed only at a step, and one step covers 3/60 = 0.05 units. The kinematic case is
// allowed that whole distance plus 0.02, the dynamic one half of it plus 0.01.
TEST_F(ContactReports, AMovingShapeHittingABoxReportsOneContactOnItsFace) {
  // The box's left face is at x = 0.5; the mover comes from the left at 3 units per second.
  const Impact cases[] = {
      {"dynamic circle (Box2D's contact)", RigidbodyType2D::Dynamic, 3.f / 60.f / 2 + 0.01f},
      {"kinematic circle (the kinematic sweep)", RigidbodyType2D::Kinematic, 3.f / 60.f + 0.02f},
  };
  for (const Impact& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    hits.clear();
    TestWorld t;
    GameObject* wall = Place(t, "wall", {1, 0});
    auto* wallBox = AddBox(wall, {1, 1});
    wall->AddComponent<ReportLog>();
    // Raised by 0.2, so that a contact placed at the height of the wall's centre would fail.
    GameObject* ball = Place(t, "ball", {-2, 0.2f});
    auto* rb = AddBody(ball, c.type, {3, 0});
    auto* ballShape = AddCircle(ball, 0.25f);
    ball->AddComponent<ReportLog>();
    for (int frame = 0; frame < 90; ++frame) {
      // Pushed on every frame, as a sonar wave is; a kinematic body would go on through.
      bool stop = c.type == RigidbodyType2D::Kinematic && !reports.empty();
      // The dynamic ball is pushed into the wall for the rest of the 90 frames, and still only one
      // hit is reported to each side.
      rb->velocity = stop ? Vec2{} : Vec2{3, 0};
      t.Step();
    }
    // Stops here on any other count, since hits[0] and hits[1] are read next; they stand in the
    // same order as these reports.
    ASSERT_EQ(reports, (Strings{"wall hit ball", "ball hit wall"}));
    // Each record is written from its receiver's side: `collider`, `gameObject` and `rigidbody`
    // belong to the other party, and the fields that begin with "other" belong to the receiver.
    const Collision2D& toWall = hits[0];
    const Collision2D& toBall = hits[1];
    EXPECT_EQ(toWall.collider, ballShape);
    EXPECT_EQ(toWall.otherCollider, wallBox);
    EXPECT_EQ(toWall.gameObject, ball);
    EXPECT_EQ(toWall.rigidbody, rb);
    EXPECT_EQ(toBall.collider, wallBox);
    EXPECT_EQ(toBall.rigidbody, nullptr);  // the wall has no body
    EXPECT_EQ(toBall.otherRigidbody, rb);
    // The other's velocity less the receiver's own: the wall's 0 minus the ball's 3.
    EXPECT_FLOAT_EQ(toBall.relativeVelocity.x, -3.f);
    for (const Collision2D* col : {&toWall, &toBall}) {
      // Must hold before GetContact(0) is used below.
      ASSERT_GE(col->contactCount(), 1);
      for (const ContactPoint2D& p : col->contacts) {
        EXPECT_NEAR(p.point.x, 0.5f, c.tolerance);
        EXPECT_NEAR(p.point.y, 0.2f, 0.02f);  // level with the ball's centre, on the face
      }
    }
    EXPECT_NEAR(toBall.GetContact(0).normal.x, -1.f, 1e-4f);  // out of the face, towards the ball
    // The same face seen from the wall: the normal points towards the receiver, so its sign turns
    // round.
    EXPECT_NEAR(toWall.GetContact(0).normal.x, 1.f, 1e-4f);
  }
}

TEST_F(ContactReports, ADynamicShapeStopsAtASolidAndATriggerLetsItThrough) {
  TestWorld t;
  AddBox(Place(t, "wall", {1, 0}), {1, 1});
  AddBox(Place(t, "zone", {-1, 0}), {0.5f, 1}, true);
  GameObject* ball = Place(t, "ball", {-2, 0});
  AddBody(ball, RigidbodyType2D::Dynamic, {3, 0});
  AddCircle(ball, 0.25f);
  // 1.5 seconds, enough for 4.5 units. The ball passes the zone, which spans -1.25 to -0.75, and
  // would reach x = 2.5 if the wall did not stop it at 0.5 - 0.25.
  t.Step(90);
  EXPECT_NEAR(ball->transform.position().x, 0.25f, 0.02f);  // resting against the wall's face
  // The component's velocity must follow what the solver did, and not keep the 3 it was given.
  EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->velocity.x, 0.f, 1e-3f);
}

}  // namespace
}  // namespace noctel::physics_test
