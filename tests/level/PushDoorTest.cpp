// Push doors: the open button in range, the quarter-turn swing, the collision area and the path
// grid after it, and slams by a scare.
#include <gtest/gtest.h>

#include "DoorsKit.h"
#include "level/PushDoor.h"
#include "platform/physics/BoxCollider2D.h"

namespace noctel::doors_test {
namespace {

// The hinge sits at (6, 0.5), the leaf hanging down across the corridor's cell (6, 0); the range
// test is centred on that cell.
std::string Door(float rotation = -90, const std::string& fields = "") {
  return R"(
  {"id": "frame", "name": "Frame", "position": [6, 0.5]},
  {"id": "door", "name": "Push Door", "parent": "frame", "layer": "wall", "rotation": )" +
         std::to_string(rotation) + R"(,
   "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 0.2], "offset": [0.5, 0]}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false, "spatial": false}},
                  {"type": "PushDoor", "fields": {"openClip": "door", "openActionPanel": "panel", "yCorrect": -0.5,
                                                  "radius": 1.2, "saviorLayer": "player")" +
         fields + R"(}}]},
  {"id": "panel", "name": "PushPanel"})";
}

struct PushDoorLevel : DoorsLevel {
  explicit PushDoorLevel(float rotation = -90, const std::string& fields = "")
      : DoorsLevel(Door(rotation, fields)) {
    door = FindObjectOfType<PushDoor>();
  }
  bool PanelShown() {
    for (auto& go : t.world.objects())
      if (go && go->name == "PushPanel") return go->activeSelf();
    return false;
  }
  bool Blocks() { return door->GetComponent<BoxCollider2D>()->enabled(); }
  float Angle() { return door->transform().localRotation; }
  int OneShots() { return door->GetComponent<AudioSource>()->playingOneShots(); }
  PushDoor* door = nullptr;
};

TEST(PushDoor, ThePanelShowsOnlyInRangeWhileTheDoorIsShut) {
  PushDoorLevel d;
  EXPECT_FALSE(d.PanelShown());
  d.Put(d.player(), {5, 0});
  EXPECT_TRUE(d.PanelShown());
  d.Put(d.player(), {3, 0});
  EXPECT_FALSE(d.PanelShown());
  d.door->OpenDoor();  // out of range: nothing
  EXPECT_FALSE(d.door->doorOpened);
  EXPECT_EQ(d.OneShots(), 0);

  d.Put(d.player(), {7, 0});
  d.door->OpenDoor();
  d.t.Step();
  EXPECT_FALSE(d.PanelShown());
  EXPECT_EQ(d.OneShots(), 1);
  d.door->OpenDoor();  // already opening
  EXPECT_EQ(d.OneShots(), 1);
}

TEST(PushDoor, TheSwingTakesTwoSecondsAndOnlyThenTheDoorStopsBlocking) {
  PushDoorLevel d;
  EXPECT_EQ(d.door->rotationStart, -90);
  EXPECT_EQ(d.door->rotationFinal, -180);
  EXPECT_EQ(d.Corridor()[6], '#');
  d.Put(d.player(), {5, 0});
  d.door->OpenDoor();
  EXPECT_EQ(d.t.LogLines().back(), "-180");
  d.t.StepSeconds(1);
  EXPECT_NEAR(d.Angle(), -135, 1);
  EXPECT_TRUE(d.Blocks());
  d.t.StepSeconds(0.95);
  EXPECT_TRUE(d.Blocks());
  EXPECT_EQ(d.Corridor()[6], '#');
  d.t.StepSeconds(0.1);
  EXPECT_FALSE(d.Blocks());
  EXPECT_EQ(d.Angle(), -180);
  EXPECT_EQ(d.Corridor()[6], '.');
  EXPECT_FALSE(d.PanelShown());
}

TEST(PushDoor, ItOpensAQuarterTurnFromItsOwnAngleWhateverItsWorldAngle) {
  PushDoorLevel d(30);
  d.Named("Frame").transform.SetRotation(45);
  d.t.Step();
  EXPECT_EQ(d.door->rotationFinal, -60);
  d.Put(d.player(), {5, 0});
  d.door->OpenDoor();
  EXPECT_EQ(d.t.LogLines().back(), "-60");
  d.t.StepSeconds(2.1);
  EXPECT_EQ(d.Angle(), -60);
}

TEST(PushDoor, TheRangeOffsetMovesOnlyTheRangeTest) {
  PushDoorLevel d(-90, R"(, "xCorrect": 3)");
  d.Put(d.player(), {5, 0});
  EXPECT_FALSE(d.PanelShown());
  d.Put(d.player(), {9, 0});
  EXPECT_TRUE(d.PanelShown());
  EXPECT_EQ(d.door->transform().position(), (Vec3{6, 0.5f, 0}));
  EXPECT_EQ(d.Corridor()[6], '#');
}

// A slam's step is the part of the swing per frame: the frames until the door blocks again.
TEST(PushDoor, ASlamSwingsTheDoorShutInFramesSetByItsStep) {
  struct Case {
    float closeDuration;
    int frames;
  };
  for (Case c : {Case{1, 2}, Case{0.25f, 5}, Case{0.1f, 11}, Case{0, 1}, Case{-0.5f, 1}}) {
    SCOPED_TRACE(c.closeDuration);
    PushDoorLevel d;
    d.Put(d.player(), {5, 0});
    d.door->OpenDoor();
    d.t.StepSeconds(2.1);
    ASSERT_FALSE(d.Blocks());
    d.door->TriggeredCloseDoor(AssetRef<AudioClip>{"slam"}, c.closeDuration);
    EXPECT_FALSE(d.door->doorOpened);
    EXPECT_EQ(d.t.LogLines().back(), "-180");
    d.t.Step(c.frames - 1);
    EXPECT_FALSE(d.Blocks());
    d.t.Step();
    EXPECT_TRUE(d.Blocks());
    EXPECT_EQ(d.Angle(), -90);
    EXPECT_EQ(d.Corridor()[6], '#');
    EXPECT_TRUE(d.PanelShown());  // the player in range may open it again
  }
}

// A slam during the opening leaves both swings running; the one that ends last decides.
TEST(PushDoor, ASlamDuringTheOpeningRunsAlongsideItAndTheSwingThatEndsLastDecides) {
  struct Case {
    const char* name;
    double slamAt;
    float closeDuration;  // 0.25: over in 5 frames; 0.005: in 201, after the opening
    bool blocks;
  };
  for (Case c : {Case{"the opening ends last", 0.5, 0.25f, false},
                 Case{"the slam ends last", 1.5, 0.005f, true}}) {
    SCOPED_TRACE(c.name);
    PushDoorLevel d;
    d.Put(d.player(), {5, 0});
    d.door->OpenDoor();
    d.t.StepSeconds(c.slamAt);
    d.door->TriggeredCloseDoor(AssetRef<AudioClip>{"slam"}, c.closeDuration);
    EXPECT_FALSE(d.door->doorOpened);
    d.t.StepSeconds(0.2);
    if (!c.blocks) {
      EXPECT_NEAR(d.Angle(), -90 - 90 * 0.35f, 2);  // the slam is over; the opening turns on
    }
    d.t.StepSeconds(4);
    EXPECT_EQ(d.Blocks(), c.blocks);
    EXPECT_EQ(d.Angle(), c.blocks ? -90 : -180);
    EXPECT_EQ(d.Corridor()[6], c.blocks ? '#' : '.');
    EXPECT_TRUE(d.PanelShown());  // cleared by the slam, so it can be opened again

    d.door->OpenDoor();
    d.t.StepSeconds(2.1);
    EXPECT_FALSE(d.Blocks());
    EXPECT_EQ(d.Corridor()[6], '.');
  }
}

TEST(PushDoor, TheSwingBlendsRotationsAndEndsOnTheTarget) {
  EXPECT_EQ(PushDoor::BlendAngle(-90, -180, 0), -90);
  EXPECT_NEAR(PushDoor::BlendAngle(-90, -180, 0.5f), -135, 1e-3);
  EXPECT_EQ(PushDoor::BlendAngle(-90, -180, 1), -180);
  EXPECT_EQ(PushDoor::BlendAngle(-90, -180, 2), -180);
  // Not the even turn: a quarter of the way is a little behind it, but not by much.
  const float quarter = PushDoor::BlendAngle(0, -90, 0.25f);
  EXPECT_GT(quarter, -22.5f);
  EXPECT_LT(quarter, -21.f);
}

}  // namespace
}  // namespace noctel::doors_test
