// Audio sources on the recording mixer: one-shots over a playing clip, the volume's limits,
// clocks on frame time, panning and attenuation around the main camera, and the source's life.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// One record to a line, added to failure messages so that a wrong count shows what the mixer
// really received.
std::string Describe(const std::vector<MixerRecord>& records) {
  std::string s;
  for (auto& r : records) s += ToString(r) + "\n";
  return s;
}

// Each test drives sources in a small world and then reads what the mixer was told. The world
// starts with one main camera, so sounds are placed relative to (10, 5).
class Audio : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lengths are frames over rate: 44100 / 44100 = 1 s here and 11025 / 44100 = 0.25 s below. The
    // tests' frame counts rest on these two lengths.
    Assets::Put("test/one-second", AudioClip::Create("one-second", 44100, 1, 44100));
    Assets::Put("test/quarter", AudioClip::Create("quarter", 11025, 1, 44100));
    camera = t.Create("Main Camera");
    camera->tag = "MainCamera";
    // The camera stands 10 units in front of the sources in z, yet a source at the same x and y is
    // expected at full volume: depth does not count in the mix.
    camera->transform.localPosition = {10, 5, -10};
  }
  // By default the source stands right at the camera's x and y, so gain is 1 and pan 0 and a test
  // sees the bare volume. The clip is assigned after the component is added; tests count on the
  // source staying silent until they call Play.
  AudioSource* Source(const char* name, Vec3 at = {10, 5, 0}) {
    GameObject* go = t.Create(name);
    go->transform.localPosition = at;
    auto* s = go->AddComponent<AudioSource>();
    s->clip = {"test/one-second"};
    return s;
  }
  HeadlessMixer& mixer() { return *t.world.GetSystem<AudioSystem>()->recorder(); }
  // Returns a copy taken now: records made after the call are not in it, so tests ask again after
  // each step.
  std::vector<MixerRecord> Of(MixerOp op) { return mixer().RecordsOf(op); }

  TestWorld t;
  GameObject* camera = nullptr;
};

TEST_F(Audio, TestsRunOnTheRecordingMixer) {
  auto* sys = t.world.GetSystem<AudioSystem>();
  ASSERT_NE(sys, nullptr);
  // The fixture's mixer() dereferences recorder() unchecked, so the other tests depend on what is
  // checked here.
  EXPECT_TRUE(sys->isHeadless());
  EXPECT_NE(sys->recorder(), nullptr);
}

TEST_F(Audio, AOneShotOverlapsTheSourcesClipWithoutCuttingIt) {
  auto* s = Source("Player");
  s->loop = true;
  s->Play();
  t.Step(1);
  s->PlayOneShot(AssetRef<AudioClip>{"test/quarter"}, 0.5f);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->playingOneShots(), 1);
  EXPECT_EQ(s->clip.name, "test/one-second") << "a one-shot leaves the source's clip alone";
  // 0.25 s at 60 frames a second is 15 steps, which takes the world from frame 1 to frame 16.
  t.StepSeconds(0.25);  // the one-shot runs out by frame time, the loop goes on
  EXPECT_EQ(s->playingOneShots(), 0);
  EXPECT_TRUE(s->isPlaying());
  auto& r = mixer().records();
  // The exact count matters: a Stop or a second Play in the list would mean that the one-shot had
  // cut or restarted the loop.
  ASSERT_EQ(r.size(), 3u) << Describe(r);
  EXPECT_EQ(r[0].op, MixerOp::Play);
  EXPECT_EQ(r[0].clip, "one-second");
  EXPECT_TRUE(r[0].loop);
  EXPECT_EQ(r[1].op, MixerOp::OneShot);
  EXPECT_EQ(r[1].clip, "quarter");
  EXPECT_EQ(r[1].frame, 1u);
  EXPECT_FLOAT_EQ(r[1].volume, 0.5f);
  // End marks a voice that ran out on the clock; a voice cut by a call is recorded as Stop.
  EXPECT_EQ(r[2].op, MixerOp::End);
  EXPECT_EQ(r[2].voice, r[1].voice) << "only the one-shot ended";
  EXPECT_EQ(r[2].frame, 16u) << "started in frame 1, a quarter second of 1/60 s frames later";
  EXPECT_EQ(mixer().liveVoices(), 1u);
}

TEST_F(Audio, PlayRestartsOnlyTheSourcesOwnClipAndStopEndsEverything) {
  auto* s = Source("Player");
  s->loop = true;
  s->Play();
  s->PlayOneShot(AssetRef<AudioClip>{"test/quarter"});
  s->Play();  // from the beginning again; the one-shot keeps sounding
  auto stops = Of(MixerOp::Stop);
  ASSERT_EQ(stops.size(), 1u) << Describe(mixer().records());
  EXPECT_EQ(stops[0].clip, "one-second");
  EXPECT_EQ(s->playingOneShots(), 1);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->playingOneShots(), 0);
  // One from the restart, then one each for the restarted clip and the one-shot.
  EXPECT_EQ(Of(MixerOp::Stop).size(), 3u);
  EXPECT_EQ(mixer().liveVoices(), 0u);
}

TEST_F(Audio, VolumeIsLimitedToZeroToOne) {
  struct Case {
    float set, expected;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // NaN needs its own case because every ordered comparison with it is false, so a simple pair of
  // limit checks could let it through. It counts as silence.
  const Case cases[] = {
      {-0.5f, 0}, {0, 0},   {0.3f, 0.3f}, {1, 1},
      {1.7f, 1},  {inf, 1}, {-inf, 0},    {std::numeric_limits<float>::quiet_NaN(), 0}};
  auto* s = Source("Zombie");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    s->SetVolume(c.set);
    EXPECT_EQ(s->volume(), c.expected);
  }
  // The distance rule of zombies and people, 1 - (d - 0.5) / radius, at d = 0.2 and d = 9.
  s->SetVolume(1 - (0.2f - 0.5f) / 4);
  // 1 - (0.2 - 0.5) / 4 = 1.075, which is cut to 1.
  EXPECT_EQ(s->volume(), 1);
  s->SetVolume(1 - (9 - 0.5f) / 4);
  // 1 - (9 - 0.5) / 4 = -1.125, which is cut to 0. Callers can therefore pass the formula's result
  // without limiting it themselves.
  EXPECT_EQ(s->volume(), 0);
}

TEST_F(Audio, APlayingSoundFollowsItsVolumeWithinTheFrameAndOneShotsStayWithinLimits) {
  auto* s = Source("Zombie");
  s->SetVolume(0.3f);
  s->Play();
  s->PlayOneShot(AssetRef<AudioClip>{"test/quarter"}, 4);
  // The scale is limited first and then multiplied by the source's volume: 4 becomes 1, and 1 x
  // 0.3 = 0.3.
  EXPECT_FLOAT_EQ(Of(MixerOp::OneShot).at(0).volume, 0.3f) << "a volume scale above 1 counts as 1";
  // 2.5 is stored as 1. The mixer hears of it during the next frame's update, which is why the
  // records below carry frame 1.
  s->SetVolume(2.5f);
  t.Step(1);
  auto v = Of(MixerOp::Volume);
  // One record for each live voice, the clip's and the one-shot's: the source's volume also
  // governs one-shots already sounding.
  ASSERT_EQ(v.size(), 2u) << Describe(mixer().records());
  EXPECT_FLOAT_EQ(v[0].volume, 1);
  EXPECT_FLOAT_EQ(v[1].volume, 1);
  EXPECT_EQ(v[0].frame, 1u);
  // Only four frames, about 0.07 s, have passed by now, so both voices are still live and would be
  // sent a repeated volume if there were one.
  t.Step(3);
  EXPECT_EQ(Of(MixerOp::Volume).size(), 2u) << "an unchanged volume is not sent again";
}

TEST_F(Audio, AVolumeOutOfRangeInASceneFileIsLimitedToo) {
  ASSERT_TRUE(t.Load(R"({"objects": [{"id": "z", "name": "Zombie",
      "components": [{"type": "AudioSource", "fields": {"clip": "zombie_growl", "volume": 3, "playOnAwake": false}}]}]})"));
  auto* s = GameObject::Find("Zombie")->GetComponent<AudioSource>();
  EXPECT_EQ(s->volume(), 1);
  // The dump shows 1 as well, so the limited value is what the component keeps and not just what
  // volume() reports.
  EXPECT_EQ(t.DumpOf("Zombie")["components"][0]["fields"]["volume"], 1);
}

TEST_F(Audio, IsPlayingLastsTheClipsLengthOfFrameTime) {
  auto* s = Source("Door");
  s->Play();  // between frames: counting starts with the next frame
  // 0.1 has no exact binary form, so sums of it may land a hair off a whole second. The end must
  // still fall on the tenth frame, neither the ninth nor the eleventh.
  t.Step(9, 0.1);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.9f, 1e-5f);
  t.Step(1, 0.1);
  EXPECT_FALSE(s->isPlaying()) << "ten frames of 0.1 s add up to the clip's second";
  // time() goes back to 0 when a clip runs out; it does not stay at the clip's length.
  EXPECT_EQ(s->time(), 0);
  auto ends = Of(MixerOp::End);
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].frame, 10u);

  s->loop = true;
  s->Play();
  // 25 x 0.1 = 2.5 s into a one-second loop: two full rounds and 0.5 s of the third.
  t.Step(25, 0.1);
  EXPECT_TRUE(s->isPlaying()) << "a loop plays until stopped";
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
}

// Plays the source, waits for as long as the clip lasts and notes whether it is still playing
// then. seen stays empty until the wait is over, so a test can tell "not yet resumed" from
// "resumed and found it finished".
class ClipWaiter : public Component {
 public:
  Ref<AudioSource> source;
  std::vector<bool> seen;
  Routine PlayAndWait() {
    source->Play();
    co_await WaitForSeconds(source->clip.get()->length());
    seen.push_back(source->isPlaying());
  }
};

TEST_F(Audio, ARoutineWaitingForTheClipsLengthFindsItFinished) {
  auto* s = Source("Chest");
  s->clip = {"chest"};
  auto* w = t.Create("waiter")->AddComponent<ClipWaiter>();
  w->source = s;
  t.Step(1);
  w->StartCoroutine(w->PlayAndWait());
  // Stops 0.05 s short of the end; the 0.1 s step further down passes it by about as much, which
  // keeps the test clear of rounding in the frame times.
  t.StepSeconds(s->clip.get()->length() - 0.05);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(w->seen.empty());
  t.StepSeconds(0.1);
  // A single false: the routine resumed once, and by then the source had already ended. If sources
  // moved their clocks on after routines resumed, a routine waiting for the same length could
  // still see it playing.
  EXPECT_EQ(w->seen, std::vector<bool>{false});
}

TEST_F(Audio, SourcesArePannedAndAttenuatedAroundTheMainCamera) {
  // Camera at (10, 5); full volume within 1 unit, silent from 12 units, linear between.
  struct Case {
    Vec2 offset;
    float gain, pan;
  };
  // With d the distance, the gain is 1 - (d - 1) / 11 kept within 0 to 1, and the pan is x /
  // max(d, 1). For (3, 4), d = 5 gives a gain of 1 - 4/11 and a pan of 3/5. Inside one unit the
  // pan is x itself, so a sound crossing the camera slides over instead of jumping from side to
  // side.
  const Case cases[] = {
      {{0, 0}, 1, 0},
      {{0.5f, 0}, 1, 0.5f},
      {{3, 0}, 1 - 2.f / 11, 1},
      {{-6, 0}, 1 - 5.f / 11, -1},
      {{0, 4}, 1 - 3.f / 11, 0},
      {{3, 4}, 1 - 4.f / 11, 0.6f},
      {{-0.6f, -0.8f}, 1, -0.6f},
      {{20, 0}, 0, 1},
      {{0, -12}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
    // Drops the previous case's records, its Stop included, so that exactly one Play is found
    // below.
    mixer().Clear();
    auto* s = Source("Growl", Vec3{10 + c.offset.x, 5 + c.offset.y, 0});
    // A volume other than 1 shows that the distance gain multiplies the source's volume and does
    // not replace it.
    s->SetVolume(0.5f);
    s->Play();
    auto plays = Of(MixerOp::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_NEAR(plays[0].volume, 0.5f * c.gain, 1e-5f);
    EXPECT_NEAR(plays[0].pan, c.pan, 1e-5f);
    // The destroyed object is gone after the next step, so the following case has its source alone
    // in the world.
    Destroy(&s->gameObject());
    t.Step(1);
  }
}

TEST_F(Audio, MovingTheSourceOrTheCameraChangesTheMixInThatFrame) {
  auto* s = Source("Zombie", {12, 5, 0});
  s->loop = true;
  s->Play();
  EXPECT_FLOAT_EQ(Of(MixerOp::Play).at(0).pan, 1);
  s->transform().localPosition = {4, 5, 0};  // 6 units to the left
  // Both the position and the mix are settled within this one step; a mix worked out before the
  // move was seen would lag a frame behind.
  t.Step(1);
  auto pans = Of(MixerOp::Pan);
  ASSERT_EQ(pans.size(), 1u);
  EXPECT_FLOAT_EQ(pans[0].pan, -1);
  // Six units away: 1 - (6 - 1) / 11, about 0.55.
  EXPECT_FLOAT_EQ(Of(MixerOp::Volume).at(0).volume, 1 - 5.f / 11);
  camera->transform.localPosition = {4, 5, -10};  // the camera comes to the sound
  t.Step(1);
  EXPECT_FLOAT_EQ(Of(MixerOp::Pan).back().pan, 0);
  EXPECT_FLOAT_EQ(Of(MixerOp::Volume).back().volume, 1);
  EXPECT_EQ(Of(MixerOp::Volume).back().frame, 2u);
}

TEST_F(Audio, WithoutASpatialMixOrWithoutACameraASoundPlaysCentredAtItsVolume) {
  auto* ui = Source("Button", {30, 30, 0});
  ui->spatial = false;
  ui->Play();
  // The button is 20 across and 25 up from the camera, about 32 units, far beyond the 12 where a
  // spatial sound is silent. Full volume shows that distance was not applied.
  EXPECT_FLOAT_EQ(Of(MixerOp::Play).at(0).volume, 1);
  EXPECT_FLOAT_EQ(Of(MixerOp::Play).at(0).pan, 0);

  camera->SetActive(false);  // an inactive camera does not listen; another one tagged so does
  auto* s = Source("Far", {30, 30, 0});
  s->Play();
  // The records are not cleared in this test, so index 1 is this source's first Play, after the
  // button's.
  EXPECT_FLOAT_EQ(Of(MixerOp::Play).at(1).volume, 1);
  GameObject* other = t.Create("Second Camera");
  other->tag = "MainCamera";
  other->transform.localPosition = {33, 30, 0};
  s->Play();
  // The source is 3 units left of the new camera, hence fully left.
  EXPECT_FLOAT_EQ(Of(MixerOp::Play).at(2).pan, -1);
}

TEST_F(Audio, ASourceFallsSilentWhenSwitchedOffDestroyedOrUnloaded) {
  auto* a = Source("A");
  a->loop = true;
  a->Play();
  // Takes effect at once, with no step between: the voice is stopped inside the call.
  a->gameObject().SetActive(false);
  EXPECT_FALSE(a->isPlaying());
  a->Play();
  EXPECT_EQ(Of(MixerOp::Play).size(), 1u) << "an inactive source plays nothing";
  a->gameObject().SetActive(true);
  EXPECT_TRUE(a->isPlaying()) << "playOnAwake with a clip plays again on activation";
  auto* b = Source("B");
  b->Play();
  b->PlayOneShot(AssetRef<AudioClip>{"test/quarter"});
  Destroy(&b->gameObject());
  t.Step(1);
  // One from switching A off, two from destroying B with its clip and its one-shot. The Play
  // refused while A was inactive made no voice, so it adds nothing.
  EXPECT_EQ(Of(MixerOp::Stop).size(), 3u) << Describe(mixer().records());
  EXPECT_EQ(mixer().liveVoices(), 1u);
  t.world.RegisterSceneBuilder("Empty", [](World&) {});
  t.world.LoadScene("Empty");
  // No step is taken after LoadScene: A's loop must be stopped by the unloading itself.
  EXPECT_EQ(mixer().liveVoices(), 0u) << Describe(mixer().records());
}

// Sources leave the system's list from anywhere in it (the oldest, the latest) and new ones join
// its end: the mix still goes over the living ones in the order they were made.
TEST_F(Audio, SourcesMixInTheOrderTheyWereMadeAsOthersComeAndGo) {
  std::vector<AudioSource*> made;
  for (int i = 0; i < 50; ++i) {
    // All stand to the right of the camera at its own height, so every pan starts at exactly 1.
    // Those that survive are also beyond 12 units and stay silent, so Volume records would tell
    // nothing about the order.
    made.push_back(Source(("S" + std::to_string(i)).c_str(), {20.f + static_cast<float>(i), 5, 0}));
    made.back()->loop = true;
    made.back()->Play();
  }
  t.Step(1);
  std::vector<std::string> want;
  // Twelve of the fifty go: the ten oldest, one from the middle and the latest. The names left are
  // gathered in creation order.
  for (int i = 0; i < 50; ++i)
    if (i < 10 || i == 30 || i == 49)
      Destroy(&made[static_cast<size_t>(i)]->gameObject());
    else
      want.push_back("S" + std::to_string(i));
  t.Step(1);
  AudioSource* late = Source("Late", {70, 5, 0});
  late->loop = true;
  late->Play();
  want.push_back("Late");
  t.Step(1);
  mixer().Clear();
  // The step up in y is what changes the pans: sideways alone they would stay at 1 and nothing
  // would be sent. The change is small, for Late from 1 to about 0.99985, and must still reach the
  // mixer.
  camera->transform.localPosition = {12, 6, -10};  // every pan changes
  t.Step(1);
  std::vector<std::string> order;
  for (const MixerRecord& r : Of(MixerOp::Pan)) order.emplace_back(r.source);
  EXPECT_EQ(order, want) << Describe(mixer().records());
}

TEST_F(Audio, PlayOnAwakeStartsTheClipWhenTheSceneLoads) {
  ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "m", "name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "tension", "loop": true}}]},
      {"id": "q", "name": "Quiet", "components": [{"type": "AudioSource", "fields": {"clip": "door", "playOnAwake": false}}]}]})"));
  // Read without a step after loading, so the clip has to start during Load itself.
  auto plays = Of(MixerOp::Play);
  ASSERT_EQ(plays.size(), 1u) << Describe(mixer().records());
  EXPECT_EQ(plays[0].clip, "tension");
  EXPECT_EQ(plays[0].source, "Music");
  EXPECT_TRUE(plays[0].loop);
  EXPECT_TRUE(GameObject::Find("Music")->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(Audio, ThePausedApplicationHoldsEverySoundsClock) {
  auto* s = Source("Door");
  s->Play();
  t.Step(5, 0.1);
  t.world.ApplicationPause(true);
  // Three seconds pass here, three times the clip, and none of it counts. The clock goes on from
  // 0.5 s: four more frames give 0.9 and the fifth ends the clip.
  t.Step(30, 0.1);
  EXPECT_TRUE(s->isPlaying());
  t.world.ApplicationPause(false);
  t.Step(4, 0.1);
  EXPECT_TRUE(s->isPlaying());
  t.Step(1, 0.1);
  EXPECT_FALSE(s->isPlaying());
  // One record for the whole pause, not one for each frame held.
  EXPECT_EQ(Of(MixerOp::Pause).size(), 1u);
  EXPECT_EQ(Of(MixerOp::Resume).size(), 1u);
}

// A level's pause holds the game's sounds, while the interface's (the spoken focus of the pause
// panel) run on; the application's pause holds both, and its end gives back only what the
// level's pause does not hold.
TEST_F(Audio, ALevelsPauseHoldsTheGamesSoundsButNotTheInterfacesAndIsApartFromTheWindows) {
  auto* door = Source("Door");
  auto* voice = Source("Voice");
  voice->ignoreListenerPause = true;
  door->Play();
  // The door has used 0.5 s of its second when the level pauses; the rest has to last until the
  // level resumes.
  t.Step(5, 0.1);
  auto* audio = t.world.GetSystem<AudioSystem>();
  audio->PauseListener(true);
  audio->PauseListener(true);  // twice is once
  t.world.timeScale = 0;
  voice->Play();
  // Eleven frames are 1.1 s, a frame more than the clip needs.
  t.Step(11, 0.1);
  EXPECT_TRUE(door->isPlaying()) << "the level's sound holds";
  EXPECT_FALSE(voice->isPlaying()) << "the interface's sound runs its second on the unscaled clock";
  voice->Play();
  // Now both pauses are in force. The voice is at its beginning, so anything counted during the 30
  // frames would finish it too early.
  t.world.ApplicationPause(true);
  t.Step(30, 0.1);
  EXPECT_TRUE(voice->isPlaying()) << "the window's pause holds the interface too";
  t.world.ApplicationPause(false);
  t.Step(11, 0.1);
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_TRUE(door->isPlaying()) << "the window coming back leaves the level paused";
  audio->PauseListener(false);
  t.world.timeScale = 1;
  // Continues from 0.5 s: four frames reach 0.9 and the next one 1.0. The 52 frames in between
  // left no trace on the door's clock.
  t.Step(4, 0.1);
  EXPECT_TRUE(door->isPlaying());
  t.Step(1, 0.1);
  EXPECT_FALSE(door->isPlaying()) << "resumed, the door's clip ends where it would have";
  // The repeated PauseListener(true) adds no record, and the application's pause is recorded under
  // its own operations.
  EXPECT_EQ(Of(MixerOp::ListenerPause).size(), 1u) << Describe(mixer().records());
  EXPECT_EQ(Of(MixerOp::ListenerResume).size(), 1u);
}

TEST_F(Audio, SoundKeepsItsOwnSpeedWhateverTheTimeScale) {
  auto* s = Source("Door");
  t.world.timeScale = 0;
  s->Play();
  // Ten frames of 0.1 s are the clip's full second. A clock on scaled time would stand still here
  // and the door would never finish.
  t.Step(10, 0.1);
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace noctel
