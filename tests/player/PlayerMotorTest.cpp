// The player motor: steps measured from the marker, walls that refuse a step but still click,
// alternating feet, standing footprints, the floor's sounds and splashes, the camera.
#include <gtest/gtest.h>

#include "meta/Achievement.h"
#include "player/PlayerKit.h"

namespace noctel::player_test {
namespace {

// A print has one child for each foot, and what is shown depends on their renderers: a step
// enables one, standing enables both.
bool Shown(GameObject* print, int child) {
  return print->transform.GetChild(child)->gameObject().GetComponent<SpriteRenderer>()->enabled();
}

// The only open cell is (1, 1), so a step in any direction meets a wall.
TEST(PlayerMotor, AStepIntoAWallMovesNothingButStillEcholocates) {
  Level l({"###", "#.#", "###"}, {1, 1});
  // A second of waiting moves timerSteady away from its starting value, so a refused step that
  // restarted the countdown would be noticed below.
  l.t.StepSeconds(1);
  float countdown = l.motor->timerSteady;
  size_t prints = l.Named("FootPrint").size();
  l.motor->tutoChecked = false;
  l.motor->GoRight();
  EXPECT_EQ(l.MarkerAt(), (Vec2{1, 1}));
  EXPECT_TRUE(l.motor->tutoChecked);
  EXPECT_EQ(l.motor->timerSteady, countdown);
  EXPECT_EQ(l.motor->walkAnim, "walkRight");
  EXPECT_EQ(l.Named("FootPrint").size(), prints);
  EXPECT_FALSE(l.t.Logged("Can walk on this Node"));
  EXPECT_TRUE(l.OneShots().empty());
  // The click is aimed at the wall cell itself, (1, 1) + (1, 0), and the player turns towards it
  // although it stays put.
  EXPECT_EQ(l.sonar->touchPos, (Vec2{2, 1}));
  EXPECT_FLOAT_EQ(l.player->transform.rotation(), -90);
}

TEST(PlayerMotor, StepsAddUpFromTheMarkerWhileTheClickGoesFromThePlayer) {
  Level l;
  l.motor->GoRight();
  l.motor->GoRight();
  // The second step counts from the marker, already at (4, 2), and not from the player, still at
  // (3, 2).
  EXPECT_EQ(l.MarkerAt(), (Vec2{5, 2}));
  EXPECT_EQ(l.sonar->touchPos, (Vec2{4, 2}));  // the player has not moved yet
  l.motor->GoRight();                          // (6, 2) is the wall
  EXPECT_EQ(l.MarkerAt(), (Vec2{5, 2}));
  // Two units at 4 units a second take about half a second, so two seconds are ample for the walk
  // to end.
  l.t.StepSeconds(2);
  EXPECT_NEAR(l.player->transform.position().x, 5, 1e-4);
  EXPECT_NEAR(l.player->transform.position().y, 2, 1e-4);
}

TEST(PlayerMotor, FeetAlternateAndEachPrintLiesOnItsCellTurnedForTheWay) {
  Level l;
  struct Case {
    void (PlayerMotor::*go)();
    Vec2 cell;
    float footAngle, rotation;
    int shown;
  };
  // The four steps go round a square and end on the starting cell. Down is the one case where the
  // two angles differ: 180 for the print and -180 for the player are the same facing, but they
  // compare as different numbers.
  const Case cases[] = {{&PlayerMotor::GoRight, {4, 2}, -90, -90, 0},
                        {&PlayerMotor::GoUp, {4, 3}, 0, 0, 1},
                        {&PlayerMotor::GoLeft, {3, 3}, 90, 90, 0},
                        {&PlayerMotor::GoDown, {3, 2}, 180, -180, 1}};
  // Other quests may be reported too, so just NeverTired is added up: one for each of the four
  // steps.
  int counted = 0;
  auto token = Achievement::OnEventIncrement.Subscribe([&](QuestName q, int32_t n) {
    if (q == QuestName::NeverTired) counted += n;
  });
  for (const Case& c : cases) {
    (l.motor->*c.go)();
    GameObject* print = l.motor->stepFootInst.get();
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->transform.position().xy(), c.cell);
    EXPECT_FLOAT_EQ(print->transform.rotation(), c.footAngle);
    EXPECT_FLOAT_EQ(l.motor->footAngleZ, c.footAngle);
    EXPECT_FLOAT_EQ(l.player->transform.rotation(), c.rotation);  // the sonar's turn
    EXPECT_EQ(Shown(print, 0), c.shown == 0);
    EXPECT_EQ(Shown(print, 1), c.shown == 1);
    // A cell takes about 0.25 s at speed 4, so the player has arrived before the next step and the
    // sonar's turn is measured from the new cell.
    l.t.StepSeconds(0.5);
  }
  Achievement::OnEventIncrement.Unsubscribe(token);
  EXPECT_EQ(counted, 4);
}

TEST(PlayerMotor, StandingStillLeavesAPrintEverySteadyDurationAndAStepRestartsIt) {
  Level l;
  // A wrong facing on purpose: GoUp has to replace it with 0, which the standing print then shows.
  l.motor->footAngleZ = 90;
  l.t.StepSeconds(0.1);
  l.motor->GoUp();
  size_t afterStep = l.Named("FootPrint").size();
  // With the 0.1 s before the step this makes two seconds, when a countdown that the step had not
  // restarted would already have left a print.
  l.t.StepSeconds(1.9);
  EXPECT_EQ(l.Named("FootPrint").size(), afterStep);
  // Now 2.05 s after the step, just past the steady duration.
  l.t.StepSeconds(0.15);
  ASSERT_EQ(l.Named("FootPrint").size(), afterStep + 1);
  GameObject* standing = l.motor->stepFootInst.get();
  EXPECT_NEAR(standing->transform.position().y, 3, 1e-3);  // under the player, who has arrived
  EXPECT_FLOAT_EQ(standing->transform.rotation(), 0);      // the last step's facing
  EXPECT_TRUE(Shown(standing, 0));
  EXPECT_TRUE(Shown(standing, 1));
  // A Ref tells whether its object still lives: the older print must remain in the world while
  // stepFootInst moves on to the newer one.
  Ref<GameObject> first = standing;
  l.t.StepSeconds(2);
  EXPECT_TRUE(first);
  EXPECT_NE(l.motor->stepFootInst, first);
}

TEST(PlayerMotor, EachFloorHasItsStepSoundAndSplashes) {
  struct Case {
    FloorType floor;
    const char* clip;
    size_t splashes;
    bool red;
  };
  const Case cases[] = {{FloorType::dryTile, "dry", 0, false},
                        {FloorType::wetFloor, "wet", 1, false},
                        {FloorType::wetBloodFloor, "wet", 1, true}};
  for (const Case& c : cases) {
    // A new level for each floor, so sounds and splashes are counted from zero.
    Level l;
    l.motor->SetFloorType(c.floor);
    for (int step = 0; step < 2; ++step) {
      step == 0 ? l.motor->GoRight() : l.motor->GoLeft();
      std::vector<GameObject*> splashes = l.Named("Splash");
      // A wet floor has 1 splash after the first step and 2 after the second; a dry one stays at
      // 0, and the splash checks below are skipped for it.
      ASSERT_EQ(splashes.size(), c.splashes * static_cast<size_t>(step + 1)) << c.clip;
      EXPECT_EQ(l.OneShots(), std::vector<std::string>(static_cast<size_t>(step + 1), c.clip));
      if (splashes.empty()) continue;
      GameObject* splash = splashes.back();
      // Under the foot that stepped, on the ground.
      Transform* foot = l.motor->stepFootInst->transform.GetChild(step);
      // The step number doubles as the child index, because the first step shows child 0 and the
      // second child 1.
      EXPECT_EQ(splash->transform.position(), (Vec3{foot->position().x, foot->position().y, 0}));
      Color colour = splash->GetComponent<SpriteRenderer>()->color;
      EXPECT_EQ(colour, c.red ? (Color{1, 0, 0, 1}) : Color::white());
      l.t.Step();
    }
  }
}

TEST(PlayerMotor, TheCameraFollowsJustBelowThePlayer) {
  Level l;
  l.motor->GoUp();
  l.t.StepSeconds(1);
  Vec3 p = l.player->transform.position(), c = l.camera->transform().position();
  EXPECT_FLOAT_EQ(c.x, p.x);
  // The z of -10 given at creation has to survive the following, or the camera would end up in the
  // plane of the sprites.
  EXPECT_FLOAT_EQ(c.y, p.y - 0.3f);
  EXPECT_EQ(c.z, -10);
}

TEST(PlayerMotor, StartWiresTheAgentAndASecondMotorRemovesItself) {
  Level l;
  EXPECT_EQ(l.player->GetComponent<AIDestinationSetter>()->target, l.marker);
  EXPECT_EQ(l.motor->lvlEditor, l.grid);
  EXPECT_EQ(l.motor->sonarPlayer, l.sonar);
  EXPECT_EQ(l.motor->player, l.player);
  EXPECT_EQ(l.motor->startPos, (Vec2{3, 2}));
  // The static playerMotor already holds the level's motor, so the newcomer gives way and its
  // whole object goes, not just the component.
  GameObject* other = l.t.Create("Other Player");
  other->AddComponent<PlayerMotor>();
  l.t.Step();
  EXPECT_TRUE(l.t.Logged("PlayerData is destroyed"));
  EXPECT_EQ(PlayerMotor::playerMotor, l.motor);
  EXPECT_TRUE(l.Named("Other Player").empty());
}

TEST(PlayerMotor, WithTheAgentHeldStepsStillMoveTheMarkerAndTheWalkFollowsLater) {
  Level l;
  l.agent->canMove = false;
  l.motor->GoUp();
  l.t.StepSeconds(1);
  EXPECT_EQ(l.MarkerAt(), (Vec2{3, 3}));
  EXPECT_EQ(l.player->transform.position().xy(), (Vec2{3, 2}));
  // The sound belongs to the step and not to the walk: it has played although the player never
  // left its cell.
  EXPECT_EQ(l.OneShots().size(), 1u);
  // Nothing is called again here; the marker left at (3, 3) is enough for the agent to set off.
  l.agent->canMove = true;
  l.t.StepSeconds(1);
  EXPECT_NEAR(l.player->transform.position().y, 3, 1e-4);
}

}  // namespace
}  // namespace noctel::player_test
