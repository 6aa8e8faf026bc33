// The scripted chase: nobody stirs before the player walks in; then steering stops, the person
// runs to the player with the creature after it, the body stays where it falls, and 2 s later
// both walk slowly to the end point and steering comes back, held there from then on. A chase that
// cannot end with the person's death still gives control back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "enemies/ZombieAlert.h"
#include "enemies/ZombiePatrol.h"
#include "level/GameManagement.h"
#include "level/cutscene.h"
#include "platform/Input.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/nav/AIPath.h"
#include "platform/physics/Physics2D.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "player/Swipe.h"
#include "senses/SaveAlert.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// A corridor three cells high. The player starts at (2, 1), one step short of the area at (3, 1);
// the person waits at (9, 1), the creature, faster, at (12, 1); the end point is (13, 2).
constexpr const char* kScene = R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "GameUtilization"}]},
  {"id": "flow", "name": "GameManagement", "components": [{"type": "GameManagement"}]},
  {"id": "grid", "name": "Grid", "components": [{"type": "AstarPath", "fields": {"width": 14, "depth": 3}}]},
  {"id": "ui", "name": "LevelUI", "components": [{"type": "Canvas"}]},
  {"id": "overlay", "name": "DeathOverlay", "tag": "backgroundDie", "parent": "ui",
   "components": [{"type": "RectTransform"}, {"type": "Image", "enabled": false, "fields": {"color": [0, 0, 0, 0]}}]},
  {"id": "defeat", "name": "LoosePanel", "tag": "Loose", "parent": "ui", "active": false,
   "components": [{"type": "RectTransform"}]},
  {"id": "swipe", "name": "Swipe", "components": [{"type": "Swipe"}]},
  {"id": "marker", "name": "Destination", "position": [2, 1]},
  {"id": "player", "prefab": "Player", "position": [2, 1, -1],
   "slots": {"destination": "marker", "lost": "defeat"},
   "components": [{"type": "AIPath", "fields": {"maxSpeed": 4}}]},
  {"id": "person", "prefab": "Person", "name": "Runner", "position": [9, 1, -1],
   "components": [{"type": "AIPath", "fields": {"maxSpeed": 2}}]},
  {"id": "creature", "prefab": "Zombie", "name": "Creature", "position": [12, 1, -1],
   "components": [{"type": "AIPath", "fields": {"maxSpeed": 3.5}}]},
  {"id": "stranger", "name": "Stranger", "position": [9, 2]},
  {"id": "point", "name": "End Point", "position": [13, 2]},
  {"id": "area", "name": "Chase Area", "layer": "trigger", "position": [3, 1],
   "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 3], "isTrigger": true}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false}},
                  {"type": "cutscene", "fields": {"personToSave": "person", "creature": "creature",
                                                  "pointTracker": "point", "clipToPlay": "scare"}}]}
]})";

struct Chase {
  // `setUp` may change the level before its first frame.
  explicit Chase(const std::function<void(Chase&)>& setUp = {}) {
    std::string error;
    EXPECT_TRUE(t.Load(kScene, &error)) << error;
    if (setUp) setUp(*this);
    t.Step();
  }

  GameObject& Named(const char* name) { return *GameObject::Find(name); }
  GameObject& player() { return Named("Player"); }
  GameObject& person() { return Named("Runner"); }
  GameObject& creature() { return Named("Creature"); }
  cutscene& scene() { return *Named("Chase Area").GetComponent<cutscene>(); }
  Swipe& swipe() { return *FindObjectOfType<Swipe>(); }
  Life& personLife() { return *person().GetComponentInChildren<Life>(); }
  Life& playerLife() { return *player().GetComponent<Life>(); }
  SaveAlert& call() { return *person().GetComponent<SaveAlert>(); }
  ZombieAlert& growl() { return *creature().GetComponent<ZombieAlert>(); }
  static Ref<GameObject> TargetOf(GameObject& walker) {
    return walker.GetComponent<AIDestinationSetter>()->target;
  }
  static float SpeedOf(GameObject& walker) { return walker.GetComponent<AIPath>()->maxSpeed; }
  Vec2 MarkerAt() { return Named("Destination").transform.position().xy(); }

  void Put(GameObject& go, Vec2 at) {
    go.transform.SetPosition({at.x, at.y, go.transform.position().z});
    if (&go == &player()) Named("Destination").transform.SetPosition({at.x, at.y, 0});
    Physics2D::SyncTransforms();
    t.Step();
  }
  // One arrow key through the swipe input; the frames after it let the player walk the step.
  void Press(KeyCode key, int frames = 1) {
    Input::PressKey(key);
    t.Step(frames);
  }
  void WalkIn() { Press(KeyCode::RightArrow, 30); }
  // Steps until the person has died; false if that does not happen within `seconds`.
  bool UntilCaught(double seconds = 8) {
    for (double s = 0; s < seconds; s += TestWorld::kFrame) {
      if (personLife().dead) return true;
      t.Step();
    }
    return personLife().dead;
  }
  int OneShots(const std::string& clip) {
    int n = 0;
    for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
      n += r.clip == clip;
    return n;
  }
  int Count(const std::string& name) {
    int n = 0;
    for (auto& go : t.world.objects()) n += go && go->name == name && !go->destroying();
    return n;
  }

  TestWorld t;
};

Vec2 At(GameObject& go) { return go.transform.position().xy(); }

TEST(Cutscene, BeforeThePlayerWalksInNeitherActorReactsEvenWithThePlayerAtTheirSide) {
  Chase c;
  const Vec2 person = At(c.person()), creature = At(c.creature());
  c.Put(c.player(), {9.5f, 1});  // within reach of the person, 2.5 from the creature
  c.t.StepSeconds(3);
  EXPECT_EQ(c.call().radius, 0);
  EXPECT_EQ(c.growl().radius, 0);
  EXPECT_FALSE(c.call().isPlaying);
  EXPECT_FALSE(c.call().personAdd);
  EXPECT_TRUE(c.player().GetComponent<PlayerMotor>()->personSaved.empty());
  EXPECT_FALSE(c.growl().isPlaying);
  EXPECT_EQ(c.Count("PulseGreen") + c.Count("PulseRed"), 0);
  EXPECT_EQ(At(c.person()), person);
  EXPECT_EQ(At(c.creature()), creature);
  EXPECT_TRUE(c.swipe().GetAllowSwipe());
  EXPECT_EQ(c.scene().stage, cutscene::Stage::waiting);
  EXPECT_EQ(c.OneShots("scare"), 0);
}

TEST(Cutscene, WalkingInStopsSteeringSetsTheChaseAndPlaysTheClipOnce) {
  Chase c;
  c.WalkIn();
  EXPECT_EQ(c.scene().stage, cutscene::Stage::chase);
  EXPECT_FALSE(c.swipe().GetAllowSwipe());
  EXPECT_EQ(Chase::TargetOf(c.person()).get(), &c.player());
  EXPECT_EQ(Chase::TargetOf(c.creature()).get(), &c.person());
  EXPECT_EQ(c.call().radius, 2);
  EXPECT_EQ(c.growl().radius, 2.5f);
  EXPECT_EQ(c.OneShots("scare"), 1);

  // Swipes in the chase move nothing; the person comes, the creature after it.
  const Vec2 marker = c.MarkerAt(), person = At(c.person()), creature = At(c.creature());
  for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::DownArrow}) c.Press(k, 5);
  EXPECT_EQ(c.MarkerAt(), marker);
  EXPECT_LT(At(c.person()).x, person.x);
  EXPECT_LT(At(c.creature()).x, creature.x);
  EXPECT_EQ(c.OneShots("scare"), 1);
}

TEST(Cutscene, TheBodyStaysWhereItFellAndTwoSecondsLaterBothWalkSlowlyToTheEndPoint) {
  Chase c;
  c.WalkIn();
  ASSERT_TRUE(c.UntilCaught());
  EXPECT_EQ(c.scene().stage, cutscene::Stage::caught);
  const Vec2 fell = At(c.person());
  EXPECT_GT(Vec2::Distance(fell, At(c.player())), 1.5f);

  c.t.StepSeconds(1.9);
  EXPECT_LT(Vec2::Distance(At(c.person()), fell), 0.05f);
  EXPECT_LT(Vec2::Distance(At(c.creature()), fell), 0.7f);  // over the body
  EXPECT_FALSE(c.swipe().GetAllowSwipe());
  EXPECT_FALSE(c.playerLife().dead);

  c.t.StepSeconds(0.2);
  EXPECT_EQ(c.scene().stage, cutscene::Stage::over);
  EXPECT_TRUE(c.swipe().GetAllowSwipe());
  GameObject& point = c.Named("End Point");
  for (GameObject* walker : {&c.creature(), &c.person()}) {
    EXPECT_EQ(Chase::TargetOf(*walker).get(), &point) << walker->name;
    EXPECT_EQ(Chase::SpeedOf(*walker), 0.5f) << walker->name;
  }
  AIPath& agent = *c.creature().GetComponent<AIPath>();
  const float before = agent.remainingDistance();
  c.t.StepSeconds(2);
  EXPECT_NEAR(before - agent.remainingDistance(), 1.f, 0.05f);  // 0.5 units a second along its path
  EXPECT_FALSE(c.playerLife().dead);
}

TEST(Cutscene, TheFirstSwipeAcceptedIsOneMadeAtLeastTwoSecondsAfterTheDeath) {
  struct Case {
    double after;  // seconds from the frame of the death to the key press
    bool steps;
  };
  for (Case k : {Case{1.0, false}, Case{1.95, false}, Case{2.05, true}}) {
    Chase c;
    c.WalkIn();
    ASSERT_TRUE(c.UntilCaught());
    c.t.StepSeconds(k.after - TestWorld::kFrame);
    const Vec2 marker = c.MarkerAt();
    c.Press(KeyCode::UpArrow);
    EXPECT_EQ(c.MarkerAt() != marker, k.steps) << k.after;
  }
}

// After the death the end is held: whatever the creature hears, it goes on to the end point
// slowly, and steering is given back every frame.
TEST(Cutscene, AfterTheDeathTheCreatureIsHeldOnItsWayToTheEndPointWhateverItHears) {
  Chase c([](Chase& c) {
    c.creature().GetComponent<ZombieAlert>()->zombieTrackSound = true;
    c.creature().GetComponent<ZombiePatrol>()->pointTracker = &c.Named("Stranger");
  });
  c.WalkIn();
  ASSERT_TRUE(c.UntilCaught());
  c.t.StepSeconds(2.1);
  GameObject& point = c.Named("End Point");
  float left = Vec2::Distance(At(c.creature()), At(point));
  for (int click = 0; click < 6; ++click) {
    c.Press(click % 2 ? KeyCode::UpArrow : KeyCode::DownArrow, 20);  // clicks against the walls
    EXPECT_EQ(Chase::TargetOf(c.creature()).get(), &point) << click;
    EXPECT_EQ(Chase::SpeedOf(c.creature()), 0.5f) << click;
    const float now = Vec2::Distance(At(c.creature()), At(point));
    EXPECT_LE(now, left + 0.01f) << click;
    left = now;
  }
  // Another scripted scene's switch and a faster creature are set back within the frame.
  c.swipe().SetAllowSwipe(false);
  c.creature().GetComponent<AIPath>()->maxSpeed = 1.5f;
  c.t.Step();
  EXPECT_TRUE(c.swipe().GetAllowSwipe());
  EXPECT_EQ(Chase::SpeedOf(c.creature()), 0.5f);
  EXPECT_FALSE(c.playerLife().dead);
  // One routine holds the end, not a new one each frame.
  const size_t routines = c.t.world.runningRoutines();
  c.t.StepSeconds(1);
  EXPECT_LE(c.t.world.runningRoutines(), routines);
}

// Walking back in while the end is held plays the entry again: the clip is heard again and
// steering is back within the frame. After a chase that ran out, nothing would give it back,
// so walking in again changes nothing there.
TEST(Cutscene, WalkingBackInPlaysTheEntryAgainOnlyWhileTheEndIsHeld) {
  {
    Chase c;
    c.WalkIn();
    ASSERT_TRUE(c.UntilCaught());
    c.t.StepSeconds(2.1);
    c.Press(KeyCode::LeftArrow, 30);
    c.Press(KeyCode::RightArrow, 30);
    EXPECT_EQ(c.OneShots("scare"), 2);
    EXPECT_TRUE(c.swipe().GetAllowSwipe());
    EXPECT_EQ(Chase::TargetOf(c.creature()).get(), &c.Named("End Point"));
    const Vec2 marker = c.MarkerAt();
    c.Press(KeyCode::LeftArrow);
    EXPECT_NE(c.MarkerAt(), marker);
  }
  {
    Chase c([](Chase& c) {
      c.creature().GetComponent<AIPath>()->canMove = false;
      c.scene().chaseTimeout = 1;
    });
    c.WalkIn();
    c.t.StepSeconds(1);
    ASSERT_TRUE(c.swipe().GetAllowSwipe());
    c.Press(KeyCode::LeftArrow, 30);
    c.Press(KeyCode::RightArrow, 30);
    EXPECT_TRUE(c.swipe().GetAllowSwipe());
    EXPECT_EQ(c.OneShots("scare"), 1);
  }
}

TEST(Cutscene, APersonNeverCaughtStillGivesControlBackAfterTheTimeout) {
  Chase c([](Chase& c) {
    c.creature().GetComponent<AIPath>()->canMove = false;
    c.scene().chaseTimeout = 4;
  });
  c.WalkIn();
  c.t.StepSeconds(c.scene().chaseTimeout - c.scene().chaseTime - 0.1);
  EXPECT_EQ(c.scene().stage, cutscene::Stage::chase);
  EXPECT_FALSE(c.swipe().GetAllowSwipe());
  EXPECT_TRUE(c.call().personAdd);  // it has reached the player meanwhile
  c.t.StepSeconds(0.2);
  EXPECT_EQ(c.scene().stage, cutscene::Stage::over);
  EXPECT_TRUE(c.swipe().GetAllowSwipe());
  // The actors go on as ordinary play: the person follows the player, the creature the person.
  EXPECT_EQ(Chase::TargetOf(c.person()).get(), &c.player());
  EXPECT_EQ(Chase::TargetOf(c.creature()).get(), &c.person());
  EXPECT_FALSE(c.personLife().dead);
  const Vec2 marker = c.MarkerAt();
  c.Press(KeyCode::UpArrow);
  EXPECT_NE(c.MarkerAt(), marker);
}

TEST(Cutscene, APlayerKilledInTheChaseSteersAgainAfterAReturnToTheCheckpoint) {
  Chase c;
  c.WalkIn();
  c.Put(c.creature(), At(c.player()) + Vec2{0.3f, 0});  // the creature's touch
  ASSERT_TRUE(c.playerLife().dead);
  EXPECT_EQ(c.scene().stage, cutscene::Stage::over);
  EXPECT_FALSE(c.swipe().enabled());  // the death's own switch
  // The creature goes away for good, so that the return is safe.
  c.creature().GetComponent<AIDestinationSetter>()->target = &c.creature();
  c.Put(c.creature(), {12, 2});
  c.t.StepSeconds(2.5);

  GameManagement::gameManagement->GoToCheckPoint();
  c.t.Step();
  const Vec2 marker = c.MarkerAt();
  c.Press(KeyCode::UpArrow);
  EXPECT_NE(c.MarkerAt(), marker);
  // The start is the checkpoint: walking into the area again plays nothing.
  c.Press(KeyCode::DownArrow, 30);
  c.Press(KeyCode::RightArrow, 30);
  EXPECT_TRUE(c.swipe().GetAllowSwipe());
  EXPECT_EQ(c.OneShots("scare"), 1);
}

TEST(Cutscene, WithoutItsActorsOrWithTheirStoryAlreadyOverItNeverTakesControl) {
  struct Case {
    const char* what;
    std::function<void(Chase&)> setUp;
  };
  const Case cases[] = {
      {"no person", [](Chase& c) { c.scene().personToSave = nullptr; }},
      {"no creature", [](Chase& c) { c.scene().creature = nullptr; }},
      {"a person without a life", [](Chase& c) { c.scene().personToSave = &c.Named("Stranger"); }},
      {"the person already dead", [](Chase& c) { c.personLife().dead = true; }},
  };
  for (const Case& k : cases) {
    Chase c(k.setUp);
    c.WalkIn();
    EXPECT_TRUE(c.swipe().GetAllowSwipe()) << k.what;
    EXPECT_EQ(c.scene().stage, cutscene::Stage::over) << k.what;
    EXPECT_EQ(c.OneShots("scare"), 0) << k.what;
    const Vec2 marker = c.MarkerAt();
    c.Press(KeyCode::UpArrow);
    EXPECT_NE(c.MarkerAt(), marker) << k.what;
  }
}

TEST(Cutscene, APersonDestroyedInTheChaseOrNoEndPointStillEndsWithControlBack) {
  {
    Chase c;
    c.WalkIn();
    Destroy(&c.person());
    c.t.Step(2);
    EXPECT_EQ(c.scene().stage, cutscene::Stage::over);
    EXPECT_TRUE(c.swipe().GetAllowSwipe());
  }
  {
    Chase c([](Chase& c) { c.scene().pointTracker = nullptr; });
    c.WalkIn();
    ASSERT_TRUE(c.UntilCaught());
    c.t.StepSeconds(2.1);
    EXPECT_TRUE(c.swipe().GetAllowSwipe());
    EXPECT_EQ(Chase::TargetOf(c.person()).get(), &c.person());  // the body stays
    EXPECT_EQ(Chase::SpeedOf(c.creature()), 0.5f);
  }
}

}  // namespace
}  // namespace noctel
