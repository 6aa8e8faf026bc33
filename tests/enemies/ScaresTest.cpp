// Scares and ambience: the zone scares fire once and for the player only; the bats fly off in
// 1.5 s; a jump scare holds the player 0.7 s; a slam shuts the push door; thunder comes at its
// intervals with a double flash of its lights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "enemies/SlamDoor.h"
#include "enemies/Thunder.h"
#include "enemies/batFlying.h"
#include "enemies/jumpScare.h"
#include "level/DoorsKit.h"
#include "platform/Random.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/AIPath.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/CameraShaker.h"

namespace noctel {
namespace {

using doors_test::DoorsLevel;
using testing_support::TestWorld;

// Along the corridor: the bat zone at x = 3, the jump scare at x = 5, the push door's hinge at
// (7, 0.5) with its leaf across (7, 0), and the slam zone at x = 9.
constexpr const char* kScares = R"(
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [4, 0, -10], "components": [{"type": "Camera"}]},
  {"id": "bats", "name": "Bats", "layer": "trigger", "position": [3, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1], "isTrigger": true}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false}},
                  {"type": "batFlying", "fields": {"batSkel": "swarm", "flyDestination": "roost", "batSwarmClip": "bats",
                                                   "magn": 2, "rough": 8, "fadeIn": 0.1, "fadeOut": 0.5}}]},
  {"id": "swarm", "name": "Swarm", "position": [3, 1, -2], "components": [{"type": "SkeletonAnimation", "fields": {"skeletonDataAsset": "bats"}}]},
  {"id": "roost", "name": "Roost", "position": [9, 1]},
  {"id": "scare", "name": "Scare", "layer": "trigger", "position": [5, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1], "isTrigger": true}},
                  {"type": "SpriteRenderer", "fields": {"sprite": "scare_face"}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false}},
                  {"type": "jumpScare", "fields": {"audioClip": "scare"}}]},
  {"id": "frame", "name": "Frame", "position": [7, 0.5]},
  {"id": "door", "name": "Push Door", "parent": "frame", "layer": "wall", "rotation": -90,
   "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 0.2], "offset": [0.5, 0]}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false}},
                  {"type": "PushDoor", "fields": {"openClip": "door", "yCorrect": -0.5, "radius": 1.2, "saviorLayer": "player"}}]},
  {"id": "slam", "name": "Slam", "layer": "trigger", "position": [9, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"size": [1, 1], "isTrigger": true}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false}},
                  {"type": "SlamDoor", "fields": {"door": "door", "objectPopUp": "popUp", "closeDuration": 0.1, "magn": 4, "rough": 14,
                                                  "fadeIn": 0.05, "fadeOut": 0.6, "jumpScareClip": "scare", "doorSlamClip": "slam"}}]},
  {"id": "popUp", "name": "PopUp", "active": false},
  {"id": "zombie", "name": "Zombie", "layer": "zombie", "position": [1, -1],
   "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}}, {"type": "CircleCollider2D", "fields": {"radius": 0.3}}]},
  {"id": "wave", "name": "Wave", "tag": "wave", "position": [1, -1],
   "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}}, {"type": "CircleCollider2D", "fields": {"radius": 0.3}}]})";

// Adds to the door tests' level the scare objects of kScares and readers for what a scare leaves
// behind: clips played, camera shakes, the player's agent and the door's state.
struct Scares : DoorsLevel {
  Scares() : DoorsLevel(kScares) {}
  // Collects the clips of the recorded one-shots from all sources together. A caller cannot tell
  // from it which object played a clip, so the slam test relies on the door and the zone having
  // different clips.
  std::vector<std::string> OneShots() {
    std::vector<std::string> out;
    for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
      out.emplace_back(r.clip);
    return out;
  }
  int Count(const std::string& clip) {
    auto all = OneShots();
    return static_cast<int>(std::count(all.begin(), all.end(), clip));
  }
  size_t Shakes() {
    CameraShaker* shaker = CameraShaker::Instance();
    // There may be no shaker yet when nothing has shaken the camera; that counts as zero shakes,
    // so tests can ask before the first scare.
    return shaker ? shaker->shakes().size() : 0;
  }
  AIPath& agent() { return *player().GetComponent<AIPath>(); }
  PushDoor& door() { return *Named("Push Door").GetComponent<PushDoor>(); }
  // Puts the player at the given place, opens the door and waits 2.1 s, so that the swing is over
  // and the door's cell is free before the caller goes on.
  void OpenDoorFrom(Vec2 at) {
    Put(player(), at);
    door().OpenDoor();
    t.StepSeconds(2.1);
  }
};

// Each zone scare: where to stand in it, the clip it plays and whether it has played.
struct ZoneCase {
  const char* name;
  Vec2 at;
  const char* clip;
  // A plain function pointer is enough, since the lambdas in the table capture nothing and get the
  // level as an argument.
  bool (*played)(Scares&);
};

// The jump scare is judged by its collider, which it switches off once it has played; the other
// two keep a flag. Two zones share the clip "scare", which does not mix up the counts because
// every case starts a new level.
const ZoneCase kZones[] = {
    {"bats",
     {3, 0},
     "bats",
     [](Scares& s) { return s.Named("Bats").GetComponent<batFlying>()->cinematicPlayerd; }},
    {"jump scare",
     {5, 0},
     "scare",
     [](Scares& s) { return !s.Named("Scare").GetComponent<BoxCollider2D>()->enabled(); }},
    {"slam",
     {9, 0},
     "scare",
     [](Scares& s) { return s.Named("Slam").GetComponent<SlamDoor>()->cinematicPlayerd; }},
};

TEST(Scares, AZonePlaysOnceAndOnlyForThePlayer) {
  for (const ZoneCase& z : kZones) {
    SCOPED_TRACE(z.name);
    Scares s;
    // A zombie and a wave walking in and out do nothing.
    for (const char* other : {"Zombie", "Wave"}) {
      // Both intruders have a body and a circle collider as the scene gives them, so a quiet zone
      // means that it looked at who entered, not that nothing touched it.
      s.Put(s.Named(other), z.at);
      s.Put(s.Named(other), {1, -1});
    }
    EXPECT_FALSE(z.played(s));
    EXPECT_EQ(s.Count(z.clip), 0);
    EXPECT_EQ(s.Shakes(), 0u);

    // The player twice: the second entry does nothing.
    s.Put(s.player(), z.at);
    EXPECT_TRUE(z.played(s));
    EXPECT_EQ(s.Count(z.clip), 1);
    // A full second lets a jump scare's 0.7 s hold run out before the player is taken away.
    s.t.StepSeconds(1);
    // The zone's box is one unit high around y = 0, so its lower edge is at -0.5; y = -1 takes the
    // player out and makes the next Put a real second entry.
    s.Put(s.player(), {z.at.x, -1});
    s.t.StepSeconds(0.5);
    s.Put(s.player(), z.at);
    s.t.StepSeconds(1);
    EXPECT_EQ(s.Count(z.clip), 1);
  }
}

TEST(Scares, TheSwarmFliesOffToWhereItsDestinationIsWithinOneAndAHalfSecondsAndStaysThere) {
  Scares s;
  GameObject& swarm = s.Named("Swarm");
  GameObject& roost = s.Named("Roost");
  s.Put(s.player(), {3, 0});
  auto fly = swarm.GetComponent<SkeletonAnimation>()->state().GetCurrent(0);
  // The checks below dereference this entry, so the test has to stop here if the track is empty.
  ASSERT_TRUE(fly);
  EXPECT_EQ(fly->animationName(), "fly");
  EXPECT_FALSE(fly->loop);
  ASSERT_EQ(s.Shakes(), 1u);
  // The four values are those of the bats' fields in kScares, passed on to the shaker unchanged.
  // The fade times are compared as floats, because the double 0.1 differs from 0.1f.
  const auto& shake = *CameraShaker::Instance()->shakes().front();
  EXPECT_EQ(shake.magnitude, 2);
  EXPECT_EQ(shake.roughness, 8);
  EXPECT_EQ(shake.fadeInTime, 0.1f);
  EXPECT_EQ(shake.fadeOutTime, 0.5f);

  // Halfway at 0.75 s; the blend follows where the destination is now, keeping the swarm's depth.
  s.t.StepSeconds(0.75);
  // The swarm starts at x = 3 and the roost is at 9, so half of 1.5 s gives 3 + 6 * 0.5 = 6. It
  // covers 4 units a second, about 0.07 a frame, so the tolerance allows for two frames.
  EXPECT_NEAR(swarm.transform.position().x, 6, 0.15);
  roost.transform.SetPosition({9, 3, 0});
  // The flight is now 1.55 s old and over. The swarm ends on the roost's new x and y but at its
  // own z of -2, not the roost's 0.
  s.t.StepSeconds(0.8);
  EXPECT_EQ(swarm.transform.position(), (Vec3{9, 3, -2}));
  // Once the flight has ended the destination is no longer followed, so moving the roost must
  // leave the swarm where it landed.
  roost.transform.SetPosition({0, 0, 0});
  s.t.StepSeconds(1);
  EXPECT_EQ(swarm.transform.position(), (Vec3{9, 3, -2}));
}

TEST(Scares, AJumpScareHoldsThePlayerStillForSevenTenthsOfASecondWithItsPicture) {
  Scares s;
  auto* picture = s.Named("Scare").GetComponent<SpriteRenderer>();
  // The scene text does not switch this renderer off, so the picture has to be hidden by the time
  // the level is ready.
  EXPECT_FALSE(picture->enabled());
  s.Put(s.player(), {5, 0});
  EXPECT_FALSE(s.agent().canMove);
  EXPECT_TRUE(picture->enabled());
  // A swipe in the meantime moves the marker, not the player.
  s.motor().GoRight();
  // The two waits, 0.65 s and then 0.06 s, lie on either side of the 0.7 s hold: still held after
  // the first, free after the second.
  s.t.StepSeconds(0.65);
  EXPECT_EQ(s.player().transform.position().x, 5);
  EXPECT_FALSE(s.agent().canMove);
  s.t.StepSeconds(0.06);
  EXPECT_TRUE(s.agent().canMove);
  EXPECT_FALSE(picture->enabled());
  s.t.StepSeconds(0.5);
  // The swipe made during the hold was kept as the marker's new cell, so the freed agent walks
  // from 5 to 6 without another swipe.
  EXPECT_NEAR(s.player().transform.position().x, 6, 0.06);
}

TEST(Scares, ASlamShutsTheOpenDoorWithItsOwnClipAndThePopUpAndTheDoorOpensAgain) {
  Scares s;
  s.OpenDoorFrom({8, 0});
  // Corridor() gives one character per cell, '.' for walkable and '#' for blocked; index 7 is the
  // cell the door stands across. A door that never opened would make the rest of the test
  // meaningless, hence the ASSERT.
  ASSERT_EQ(s.Corridor()[7], '.');
  s.Put(s.player(), {9, 0});
  // The flag goes false as soon as the slam starts, while the cell stays walkable for ten more
  // frames; the flag and the grid do not change together.
  EXPECT_FALSE(s.door().doorOpened);
  EXPECT_EQ(s.Count("slam"), 1);   // on the door
  EXPECT_EQ(s.Count("scare"), 1);  // on the zone
  EXPECT_TRUE(s.Named("PopUp").activeSelf());
  ASSERT_EQ(s.Shakes(), 1u);
  EXPECT_EQ(CameraShaker::Instance()->shakes().front()->magnitude, 4);
  s.t.Step(10);
  EXPECT_EQ(s.Corridor()[7], '.');
  s.t.Step();
  EXPECT_EQ(s.Corridor()[7], '#');
  // The leaf is back at the rotation the scene gave it.
  EXPECT_EQ(s.door().transform().localRotation, -90);

  // A slam only shuts the door and does not lock it, so the same call opens it a second time.
  s.OpenDoorFrom({8, 0});
  EXPECT_EQ(s.Corridor()[7], '.');
}

// Thunders over a long run at coarse frames: the interval each one drew, and its clip.
struct Storm {
  // The argument is pasted between the braces of Thunder's fields, so it has to be a list of
  // "key": value pairs without braces of its own. Both lamps start at intensity 0, so any light
  // seen in them comes from a thunder.
  explicit Storm(const std::string& fields)
      : level(R"(
  {"id": "storm", "name": "Storm", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
                                                  {"type": "Thunder", "fields": {)" +
              fields + R"(}}]},
  {"id": "l1", "name": "L1", "components": [{"type": "Light2D", "fields": {"intensity": 0}}]},
  {"id": "l2", "name": "L2", "components": [{"type": "Light2D", "fields": {"intensity": 0}}]})") {
    thunder = level.Named("Storm").GetComponent<Thunder>();
  }
  // Looks a lamp up by its object name, "L1", whereas the thunderLight field refers to the same
  // object by its id, "l1".
  Light2D& light(const char* name) { return *level.Named(name).GetComponent<Light2D>(); }
  DoorsLevel level;
  Thunder* thunder = nullptr;
};

TEST(Thunder, TheFirstComesAfterTheEditorDelayAndTheRestAfterSixToTwentyNineWholeSeconds) {
  Storm range(R"("thunderSounds": ["thunder"], "lithningMin": 2, "lithningMax": 3)");
  EXPECT_GE(range.thunder->timer, 2);
  EXPECT_LE(range.thunder->timer, 3);
  EXPECT_NEAR(range.thunder->timerLeft, range.thunder->timer - TestWorld::kFrame,
              1e-5);  // counted from the first frame

  // Equal bounds make the draw certain: the thunder comes at 2 s, so the lamp is dark at 1.95 s
  // and lit at 2.05 s, still within the first flash, which lasts at least 0.1 s.
  Storm exact(
      R"("thunderSounds": ["thunder"], "lithningMin": 2, "lithningMax": 2, "thunderLight": ["l1"])");
  exact.level.t.StepSeconds(1.95);
  EXPECT_EQ(exact.light("L1").intensity, 0);
  exact.level.t.StepSeconds(0.1);
  EXPECT_GT(exact.light("L1").intensity, 0);

  // Three hundred intervals: whole seconds from 6 to 29, both ends drawn, never 30.
  std::multiset<float> gaps;
  Storm s(R"("thunderSounds": ["thunder"], "lithningMin": 1, "lithningMax": 1)");
  // The frame limit only stops a loop in which no thunder comes: 40000 frames of 0.25 s are 10000
  // s, and 300 intervals of at most 29 s need 8700.
  for (int i = 0; i < 40000 && gaps.size() < 300; ++i) {
    const float left = s.thunder->timerLeft;
    s.level.t.Step(1, 0.25);
    // The countdown only falls between thunders, so a rise from one frame to the next means that a
    // thunder has just drawn a new interval, which timer now holds. The first delay of 1 s is
    // therefore never collected.
    if (s.thunder->timerLeft > left) gaps.insert(s.thunder->timer);
  }
  ASSERT_EQ(gaps.size(), 300u);
  // The multiset is sorted, so its ends are the shortest and longest intervals. It also keeps
  // duplicates, which the count needs: there are just 24 whole values from 6 to 29, so a plain set
  // could never reach 300.
  EXPECT_EQ(*gaps.begin(), 6);
  EXPECT_EQ(*gaps.rbegin(), 29);
  for (float g : gaps) EXPECT_EQ(g, std::floor(g));
}

TEST(Thunder, EachThunderIsADrawnClipAndADoubleFlashOfEveryLightOnItsOwn) {
  struct Case {
    const char* clips;
    std::set<std::string> heard;
  };
  // The last case has no clips at all: the lamps must still flash, and nothing may be heard.
  for (const Case& c : {Case{R"(["thunder"])", {"thunder"}},
                        Case{R"(["thunder", "slam"])", {"thunder", "slam"}}, Case{"[]", {}}}) {
    SCOPED_TRACE(c.clips);
    Storm s(
        std::string(
            R"("lithningMin": 0.5, "lithningMax": 0.5, "thunderLight": ["l1", "l2"], "thunderSounds": )") +
        c.clips);
    // Frames of light and dark after the first thunder: lit, dark, lit, then dark for good.
    std::vector<std::pair<bool, int>> runs;
    bool ownIntensities = false;
    // Two seconds hold the 0.5 s delay and the whole double flash, at most about 0.6 s, but not a
    // second thunder, which is at least 6 s away.
    for (int frame = 0; frame < 120; ++frame) {
      s.level.t.Step();
      const float a = s.light("L1").intensity, b = s.light("L2").intensity;
      const bool lit = a > 0;
      // The lamps go on and off in the same frames, though each has an intensity of its own.
      EXPECT_EQ(lit, b > 0);
      if (lit) {
        EXPECT_TRUE(a >= 0.3f && a <= 0.7f && b >= 0.3f && b <= 0.7f) << a << " " << b;
        // One differing frame is enough, as two separate draws might happen to agree in another.
        ownIntensities |= a != b;
      }
      // Run-length coding of the lamp's state: a change opens a new run and every frame adds one
      // to the last. Dark, dark, lit gives {false, 2}, {true, 1}.
      if (runs.empty() || runs.back().first != lit) runs.push_back({lit, 0});
      ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 5u);  // dark before, lit, dark, lit, dark after
    // Only the middle three runs have a set length: lit, dark, lit, with i = 2 the dark gap. The
    // first and last depend on the delay and on when the loop stops.
    for (size_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(runs[i].first, i != 2);
      EXPECT_GE(runs[i].second, 6);  // 0.1 to 0.2 s at 60 frames a second
      EXPECT_LE(runs[i].second, 13);
    }
    EXPECT_TRUE(ownIntensities);

    // Twenty more thunders: one clip each, drawn from the list.
    for (int i = 0; i < 20 * 30 * 4; ++i) s.level.t.Step(1, 0.25);
    std::set<std::string> heard;
    int thunders = 0;
    for (auto& r :
         s.level.t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot)) {
      if (r.source != "Storm") continue;
      heard.emplace(r.clip);
      ++thunders;
    }
    // Equal sets mean that every listed clip was drawn at least once and that no other clip was.
    EXPECT_EQ(heard, c.heard);
    if (!c.heard.empty()) {
      EXPECT_GE(thunders, 21);
    }
  }
}

}  // namespace
}  // namespace noctel
