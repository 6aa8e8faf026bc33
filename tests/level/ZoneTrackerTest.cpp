// Zone trackers: the player's first entry reported once as a story step named after the zone,
// the flag trigger actions wait for, and the movers that are not the player.
#include <gtest/gtest.h>

#include "StoryKit.h"
#include "level/ZoneTracker.h"
#include "platform/physics/BoxCollider2D.h"

namespace noctel::story_test {
namespace {

// Loads a scene holding one trigger zone, moves bodies into and out of it by name, and compares
// the tracker's flag, its collider and the recorded story steps. Level stores the player id, loads
// the scene and runs a frame before a test touches the tracker, since the name, label and trigger
// setting checked later are not in the JSON built here. The last test builds its own world,
// because there the entry has to come without a move.
std::string Zone(const std::string& name) {
  return R"({"id": "zone", "name": ")" + name + R"(", "layer": "trigger", "position": [3, 0],
   "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 2]}},
                  {"type": "ZoneTracker", "fields": {"zoneColor": "#30FF3080"}}]})";
}

struct Level {
  explicit Level(const std::string& zoneName = "Cellar Door", const std::string& extra = "") {
    PlayerPrefs::SetString("playerId", "abc");
    // The comma goes in only with extra objects; a trailing one would break the JSON list. EXPECT
    // is used because gtest's ASSERT macros return, which a constructor cannot do.
    EXPECT_TRUE(t.Load(Scene(Zone(zoneName) + (extra.empty() ? "" : ",\n" + extra))));
    t.Step();
    zone = FindObjectOfType<ZoneTracker>();
  }
  TestWorld t;
  // Borrowed from the world in t, and dereferenced by the tests without a null check.
  ZoneTracker* zone = nullptr;
};

TEST(ZoneTracker, WalkingInOutAndInAgainReportsTheFirstEntryOnly) {
  Level l;
  ASSERT_TRUE(l.zone->zoneCollider);
  EXPECT_TRUE(l.zone->zoneCollider->isTrigger);  // made a trigger area at start: it blocks nothing
  EXPECT_EQ(l.zone->eventName, "Cellar Door");
  EXPECT_EQ(l.zone->sceneName, SceneManager::GetActiveScene().name + "_" + Application::version());
  EXPECT_FALSE(l.zone->ZoneActivated());

  Put(l.t, "Player", {3, 0});
  EXPECT_TRUE(l.zone->ZoneActivated());
  // With the collider off, later crossings have nothing to touch.
  EXPECT_FALSE(l.zone->zoneCollider->enabled());
  // The zone spans x 2 to 4 and y -1 to 1, so this path goes out, in, out, in: two more entries
  // that must add no step.
  for (Vec2 at : {Vec2{0, 0}, Vec2{3, 0.5f}, Vec2{6, 0}, Vec2{3, 0}}) Put(l.t, "Player", at);

  // No start-or-end word: the value ends with the separator.
  EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("Cellar Door", "")});
  EXPECT_TRUE(l.t.Logged("Analytics=>StoryStep : " + Step("Cellar Door", "")));
  EXPECT_TRUE(l.zone->ZoneActivated());
}

TEST(ZoneTracker, MoversThatAreNotThePlayerChangeNothing) {
  // The movers start at x -5, well left of the zone's edge at x 2, so no contact exists before
  // they are put inside.
  Level l("Hall", R"(
  {"id": "zombie", "name": "Zombie", "tag": "zombie", "layer": "zombie", "position": [-5, 0],
   "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                  {"type": "CircleCollider2D", "fields": {"radius": 0.3}}]},
  {"id": "person", "name": "Person", "tag": "person", "layer": "person", "position": [-5, 3],
   "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                  {"type": "CircleCollider2D", "fields": {"radius": 0.3}}]},
  {"id": "wave", "name": "Wave", "tag": "wave", "layer": "wave", "position": [-5, -3],
   "components": [{"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic"}},
                  {"type": "CircleCollider2D", "fields": {"radius": 0.2, "isTrigger": true}}]})");
  // Nothing moves them out again, so the player later enters a zone the others still occupy.
  for (const char* mover : {"Zombie", "Person", "Wave"}) {
    Put(l.t, mover, {3, 0});
    EXPECT_FALSE(l.zone->ZoneActivated()) << mover;
    EXPECT_TRUE(l.zone->zoneCollider->enabled()) << mover;
  }
  EXPECT_TRUE(StorySteps().empty());

  Put(l.t, "Player", {3, 0});  // still armed for the player
  EXPECT_TRUE(l.zone->ZoneActivated());
  EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("Hall", "")});
}

TEST(ZoneTracker, TheStepIsNamedAfterTheZonesObject) {
  for (const char* name : {"Cellar Door", "Renamed Zone"}) {
    Level l(name);
    Put(l.t, "Player", {3, 0});
    // One step is expected in each pass, so the first zone's step must not carry over into the
    // second.
    EXPECT_EQ(StorySteps(), std::vector<std::string>{Step(name, "")});
  }
}

TEST(ZoneTracker, APlayerStandingInsideFromTheStartIsItsFirstEntry) {
  TestWorld t;
  PlayerPrefs::SetString("playerId", "abc");
  ASSERT_TRUE(t.Load(Scene(R"({"id": "zone", "name": "Start", "layer": "trigger",
   "components": [{"type": "BoxCollider2D", "fields": {"size": [2, 2], "isTrigger": true}}, {"type": "ZoneTracker"}]})")));
  // Frames pass but nobody is moved: the overlap present at load has to count as the entry.
  t.Step(3);
  EXPECT_TRUE(FindObjectOfType<ZoneTracker>()->ZoneActivated());
  // Named and labelled before the entry was reported.
  EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("Start", "")});
}

}  // namespace
}  // namespace noctel::story_test
