/*
 * Checks how a heartbeat's rate follows the distance from the player to shapes on the zombie
 * layer, and what that rate does to the beat clip, the circle's material and the tension music.
 * Each test builds its own Level from the same JSON, moves walkers with Put, which also steps the
 * world, then reads the component's fields, the material or the mixer's Play records. Those
 * records pile up for the life of a Level, so expected clip lists hold the whole history and the
 * order of moves matters.
 */
#include <gtest/gtest.h>

#include "SensesKit.h"
#include "senses/Heartbeat.h"

namespace noctel::senses_test {
namespace {

// The heartbeat sits with the player; walkers are small shapes on the zombies' layer.
constexpr const char* kLevel = R"({"objects": [
  {"id": "player", "name": "Player", "tag": "Player", "layer": "player", "position": [0, 0],
   "components": [
     {"type": "AudioSource", "fields": {"playOnAwake": false, "loop": true}},
     {"type": "Heartbeat", "fields": {"radius": 4, "ennemyLayer": "zombie", "circleBurn": "circle",
        "heartBeatNormal": "heartbeat_slow", "heartBeatHigh": "heartbeat_fast",
        "heartBeatPanic": "heartbeat_panic"}}
   ]},
  {"id": "circle", "name": "Circle", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "heart_circle"}}]},
  {"id": "music", "name": "Music", "components": [
     {"type": "AudioSource", "fields": {"clip": "tension", "loop": true, "playOnAwake": false, "volume": 0.7}},
     {"type": "MusicTension"}]},
  {"id": "w1", "name": "Walker", "layer": "zombie", "position": [10, 0],
   "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.25}}]},
  {"id": "w2", "name": "Other", "layer": "zombie", "position": [-10, 0],
   "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.25}}]}
]})";

// Loads the scene and runs one step, with both walkers 10 units away and so outside the
// heartbeat's radius of 4. The heart pointer is found in the loaded scene, not owned here, so it
// must not be used after the Level is gone.
struct Level {
  TestWorld t;
  Heartbeat* heart = nullptr;
  Level() {
    std::string error;
    // ASSERT macros cannot be used in a constructor, so a failed load is reported with its error
    // text and construction goes on.
    EXPECT_TRUE(t.Load(kLevel, &error)) << error;
    heart = FindObjectOfType<Heartbeat>();
    t.Step();
  }
  // Takes the object's name, such as "Other", not its id "w2". The result of Find is dereferenced
  // unchecked, so the name must exist in kLevel. Stepping here lets callers check the outcome
  // straight away.
  void Put(const char* walker, float x, float y = 0) {
    GameObject::Find(walker)->transform.SetPosition({x, y});
    t.Step(2);
  }
  std::vector<std::string> HeartClips() {
    std::vector<std::string> out;
    // Music starts land in the same records, so they are filtered out by source name.
    for (auto& r : Mixer(t).RecordsOf(MixerOp::Play))
      if (r.source == "Player") out.emplace_back(r.clip);
    return out;
  }
  Material& circle() {
    return GameObject::Find("Circle")->GetComponent<SpriteRenderer>()->GetMaterial();
  }
};

TEST(Heartbeat, AtLevelStartNoBeatIsSetAndTheTensionMusicStartsSilent) {
  Level l;
  l.t.Step(10);
  // Slow is also the starting value, so the rate alone cannot show that a beat began; the empty
  // clip list and unset clip do that.
  EXPECT_EQ(l.heart->currentHeartBeatRate, HeartBeatRate::slow);
  EXPECT_TRUE(l.HeartClips().empty());
  EXPECT_FALSE(GameObject::Find("Player")->GetComponent<AudioSource>()->clip);
  auto* music = GameObject::Find("Music")->GetComponent<AudioSource>();
  EXPECT_TRUE(FindObjectOfType<MusicTension>()->musicPlaying);
  EXPECT_TRUE(music->isPlaying());
  // The scene gives this source a volume of 0.7, so 0 must have been set while running.
  EXPECT_EQ(music->volume(), 0.f);
  int musicPlays = 0;
  for (auto& r : Mixer(l.t).RecordsOf(MixerOp::Play)) musicPlays += r.source == "Music";
  EXPECT_EQ(musicPlays, 1);  // started once, then only held at volume 0
}

TEST(Heartbeat, AWalkerComingCloseGoesSlowFastPanicRestartingOnlyOnAChange) {
  Level l;
  struct Stage {
    float x;
    HeartBeatRate rate;
    std::vector<std::string> clips;  // every start of a beat so far
  };
  // Stages run on one Level, each starting from the rate the last one left. The final jump from 9
  // to 0.5 shows slow going straight to panic, with no fast beat between.
  const Stage stages[] = {
      {3, HeartBeatRate::fast, {"heartbeat_fast"}},
      {2, HeartBeatRate::fast, {"heartbeat_fast"}},
      {1, HeartBeatRate::panic, {"heartbeat_fast", "heartbeat_panic"}},  // exactly 1 unit
      {0.5f, HeartBeatRate::panic, {"heartbeat_fast", "heartbeat_panic"}},
      {9, HeartBeatRate::slow, {"heartbeat_fast", "heartbeat_panic", "heartbeat_slow"}},
      {0.5f,
       HeartBeatRate::panic,
       {"heartbeat_fast", "heartbeat_panic", "heartbeat_slow", "heartbeat_panic"}},
  };
  for (auto& s : stages) {
    SCOPED_TRACE(s.x);
    l.Put("Walker", s.x);
    // These extra steps at an unchanged distance would add clips to the list if the beat restarted
    // on every update.
    l.t.Step(20);
    EXPECT_EQ(l.heart->currentHeartBeatRate, s.rate);
    EXPECT_EQ(l.HeartClips(), s.clips);
  }
  EXPECT_EQ(FieldsOf(l.t.DumpOf("Player"), "Heartbeat")["currentHeartBeatRate"], "panic");
}

TEST(Heartbeat, EachRateGivesTheCircleItsLook) {
  Level l;
  struct Look {
    float x;
    Color color;
    float alpha, wave;
  };
  // Slow comes last because a Level already starts at that rate; coming from panic, its look has
  // to be applied by a real change.
  const Look looks[] = {
      {3, {1, 204 / 255.f, 0, 1 / 255.f}, 0.015f, 0.4f},
      {0.5f, {1, 0, 0, 1 / 255.f}, 0.5f, 1},
      {9, {204 / 255.f, 1, 0, 1 / 255.f}, 0.01f, 0},
  };
  for (auto& k : looks) {
    SCOPED_TRACE(k.x);
    l.Put("Walker", k.x);
    Color c = l.circle().GetColor("_OutlineColor");
    EXPECT_FLOAT_EQ(c.r, k.color.r);
    EXPECT_FLOAT_EQ(c.g, k.color.g);
    EXPECT_FLOAT_EQ(c.b, k.color.b);
    EXPECT_FLOAT_EQ(c.a, k.color.a);
    EXPECT_FLOAT_EQ(l.circle().GetFloat("_OutlineAlpha"), k.alpha);
    EXPECT_FLOAT_EQ(l.circle().GetFloat("_RoundWaveStrength"), k.wave);
  }
}

TEST(Heartbeat, AShapeCentredOutsideTheRadiusThatOverlapsItCounts) {
  Level l;
  l.Put("Walker", 4.2f);  // its edge reaches 3.95
  EXPECT_EQ(l.heart->currentHeartBeatRate, HeartBeatRate::fast);
  // Stops the test here if the list is empty, since the next line indexes it.
  ASSERT_EQ(l.heart->enemyDistancePriorities.size(), 1u);
  EXPECT_FLOAT_EQ(l.heart->enemyDistancePriorities[0].distanceWithEnemy, 4.2f);  // to its centre
  // The near edge is now at 4.3 - 0.25 = 4.05, just beyond the radius of 4.
  l.Put("Walker", 4.3f);
  EXPECT_EQ(l.heart->currentHeartBeatRate, HeartBeatRate::slow);
}

TEST(Heartbeat, TheNearestOfSeveralWalkersDecides) {
  Level l;
  l.Put("Walker", 3);
  // At 0.8 units this walker alone calls for panic, while the one at 3 would give fast. It is
  // placed second yet expected at index 0, so the list must be ordered by distance.
  l.Put("Other", 0, -0.8f);
  EXPECT_EQ(l.heart->currentHeartBeatRate, HeartBeatRate::panic);
  ASSERT_EQ(l.heart->enemyDistancePriorities.size(), 2u);
  EXPECT_EQ(l.heart->enemyDistancePriorities[0].enemyOnRange->name(), "Other");
  EXPECT_EQ(l.heart->ennemyOnRange.size(), 2u);
}

TEST(Heartbeat, ShapesOnOtherLayersAreNotHeard) {
  Level l;
  // The layer changes before the move, so the walker is never close while still on the zombie
  // layer. The same 0.5 distance gives panic in the tests above.
  GameObject::Find("Walker")->layer = LayerMask::NameToLayer("person");
  l.Put("Walker", 0.5f);
  EXPECT_EQ(l.heart->currentHeartBeatRate, HeartBeatRate::slow);
  EXPECT_TRUE(l.HeartClips().empty());
}

TEST(Heartbeat, StoppedTensionMusicIsSilencedAndStartsAgainWhenAsked) {
  Level l;
  auto* tension = FindObjectOfType<MusicTension>();
  auto* music = GameObject::Find("Music")->GetComponent<AudioSource>();
  l.Put("Walker", 2);  // a walker in range: the heartbeat leaves the music alone
  // The volume passed is not zero, so the 0 checked below shows that stopping ignores it. No step
  // follows either call, so both must take effect at once.
  tension->PlayMusicTension(false, 0.5f);
  EXPECT_FALSE(tension->musicPlaying);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(music->volume(), 0.f);
  tension->PlayMusicTension(true, 0.3f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FLOAT_EQ(music->volume(), 0.3f);
}

}  // namespace
}  // namespace noctel::senses_test
