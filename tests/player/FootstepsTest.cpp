// Footprints that fade and go, walkers' alternating prints, and floor zones that set the floor.
#include <gtest/gtest.h>

#include "physics/PhysicsKit.h"
#include "player/FootPrint.h"
#include "player/FootStepSound.h"
#include "player/PlayerKit.h"
#include "player/StepFader.h"

namespace noctel::player_test {
namespace {

// Checks the prints walkers leave behind and the floor type a player picks up from zones. A
// StepFader measures its object's travel and creates FootPrint objects, which then fade and remove
// themselves; tests count these by name in the world and read the fade here, from the material of
// one foot, a child of the print. The zone test instead moves a player through a level and reads
// the floor from its PlayerMotor.
float AlphaOf(GameObject* print, int child) {
  return print->transform.GetChild(child)
      ->gameObject()
      .GetComponent<SpriteRenderer>()
      ->GetMaterial()
      .GetFloat("_Alpha");
}

TEST(FootPrint, FadesLinearlyOverFourSecondsAndThenGoes) {
  TestWorld t;
  // The Ref turns false once its object is destroyed, so the print's end can be tested without
  // touching a dead pointer.
  Ref<GameObject> print = Instantiate(PrefabRef{"FootPrint"}, {0, 0, 0});
  ASSERT_TRUE(print);
  EXPECT_EQ(AlphaOf(print.get(), 0), 1.f);
  t.StepSeconds(2);
  EXPECT_NEAR(AlphaOf(print.get(), 0), 0.5f, 0.01f);
  EXPECT_NEAR(AlphaOf(print.get(), 1), 0.5f, 0.01f);
  // 3.99 s have passed after this, just short of the four seconds, and the next step crosses them.
  t.StepSeconds(1.99);
  EXPECT_TRUE(print);
  t.StepSeconds(0.1);
  EXPECT_FALSE(print);
}

// A walker set to leave a print for each unit travelled, provided that the unit is covered within
// one second. It is turned by 30 degrees so that a print left at the default rotation would be
// noticed.
struct Walker {
  explicit Walker(TestWorld& t, bool visible) {
    GameObject* go = t.Create("Walker");
    go->transform.localRotation = 30;
    fader = go->AddComponent<StepFader>();
    fader->stepsFoot = PrefabRef{"FootPrint"};
    fader->distanceStep = 1;
    fader->timerSteps = 1;
    fader->makeVisualSteps = visible;
  }
  StepFader* fader;
};

size_t Prints(TestWorld& t) {
  size_t n = 0;
  // Entries can be empty, and prints already on their way out are not counted, so the result is
  // the number of prints still standing.
  for (auto& go : t.world.objects()) n += go && go->name == "FootPrint" && !go->destroying();
  return n;
}

TEST(StepFader, APrintEveryStepOfTravelWithAlternatingFeetTurnedLikeTheWalker) {
  TestWorld t;
  Walker w(t, true);
  t.Step();
  Transform& tr = w.fader->transform();
  std::vector<int> shown;
  for (int i = 1; i <= 4; ++i) {
    for (int f = 0; f < 5; ++f) {  // 1 unit in 5 frames: well inside timerSteps
      tr.localPosition.x += 0.2f;
      t.Step();
    }
    // The whole walk takes 20 frames, a third of a second, so no print has faded away yet and the
    // count equals the steps made.
    ASSERT_EQ(Prints(t), static_cast<size_t>(i));
    GameObject* print = w.fader->stepFootInst.get();
    EXPECT_FLOAT_EQ(print->transform.rotation(), 30);
    EXPECT_NEAR(print->transform.position().x, 0.2f * 5 * i, 1e-4);
    // Records which foot the newest print shows; the check below makes sure that exactly one of
    // the two is visible.
    shown.push_back(w.fader->spriteFeets[0]->enabled() ? 0 : 1);
    EXPECT_NE(w.fader->spriteFeets[0]->enabled(), w.fader->spriteFeets[1]->enabled());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 0, 1}));
}

TEST(StepFader, SlowDriftAndAHiddenWalkerLeaveNothing) {
  TestWorld t;
  Walker slow(t, true), hidden(t, false);
  t.Step();
  for (int f = 0; f < 600; ++f) {  // 0.5 units a second for 10 s, forgotten every second
    // In the one second before its start point moves up, the slow walker covers only 0.5 of the 1
    // unit needed, so the distance never adds up to a print however long it drifts.
    slow.fader->transform().localPosition.x += 0.5f / 60;
    hidden.fader->transform().localPosition.x += 0.2f;
    t.Step();
  }
  EXPECT_EQ(Prints(t), 0u);
  // A hidden walker leaves no print, and moving fast keeps putting off the countdown that
  // would move its start point.
  EXPECT_EQ(hidden.fader->latePos, (Vec2{0, 0}));
}

TEST(FootStepSound, EnteringAZoneSetsTheFloorWhichStaysAfterLeaving) {
  Level l;
  auto* body = l.player->AddComponent<Rigidbody2D>();
  body->bodyType = RigidbodyType2D::Kinematic;
  auto* shape = l.player->AddComponent<CircleCollider2D>();
  shape->radius = 0.3f;
  auto zone = [&](Vec2 at, FloorType f) {
    GameObject* z = l.t.Create("Zone");
    z->transform.localPosition = at;
    z->AddComponent<BoxCollider2D>()->size = {1, 1};  // made a trigger by the zone itself
    z->AddComponent<FootStepSound>()->floorType = f;
  };
  zone({4, 2}, FloorType::wetBloodFloor);
  zone({4, 3}, FloorType::dryTile);
  // Someone else walking in changes nothing.
  GameObject* other = l.t.Create("Other");
  other->transform.localPosition = {4, 2};
  other->AddComponent<CircleCollider2D>()->radius = 0.3f;
  other->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  l.t.Step(2);
  // The other body already overlaps the wet zone, yet the player's floor is unchanged.
  EXPECT_EQ(l.motor->GetFloorType(), FloorType::dryTile);

  // The steps lead into the wet zone, out of it to the right, up to a place beside the second
  // zone, and left into that one. The two middle steps show that the last floor is kept outside
  // any zone.
  const std::pair<void (PlayerMotor::*)(), FloorType> walk[] = {
      {&PlayerMotor::GoRight, FloorType::wetBloodFloor},
      {&PlayerMotor::GoRight, FloorType::wetBloodFloor},
      {&PlayerMotor::GoUp, FloorType::wetBloodFloor},
      {&PlayerMotor::GoLeft, FloorType::dryTile}};
  for (auto [go, floor] : walk) {
    (l.motor->*go)();
    // Long enough for the player to finish moving to the next cell before the floor is read.
    l.t.StepSeconds(0.6);
    EXPECT_EQ(l.motor->GetFloorType(), floor)
        << l.player->transform.position().x << "," << l.player->transform.position().y;
  }
}

}  // namespace
}  // namespace noctel::player_test
