// Animations as data: the completion event and its track entry, loops, replaced entries, poses
// sampled from keyframes, the shipped logo, and refusal of bad animation files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/services/SkeletonAnimation.h"
#include "platform/services/SkeletonGraphic.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Steps animations by known frame lengths, then checks which events they raise and what poses they
// leave. Most tests share the two-part skeleton below: the fixture registers it as an asset, and a
// test puts animations on numbered tracks, adds handlers and runs frames, so each event and pose
// can be worked out from the keys. The logo test loads a scene and lets the component start its
// own animation, while the last test only parses bad files and needs no world.
const char* kBats = R"({
  "parts": [
    {"name": "body", "sprite": "zombie", "position": [1, 2], "alpha": 0.5},
    {"name": "wing", "rotation": 10, "scale": [2, 2], "order": 3}
  ],
  "animations": [
    {"name": "fly", "duration": 1,
     "timelines": {"body": {"alpha": [[0, 0, "outQuad"], [0.5, 1, "stepped"], [1, 0]],
                            "position": [[0, [0, 0]], [1, [4, -2]]]}}},
    {"name": "flap", "duration": 0.5,
     "timelines": {"body": {"alpha": [[0, 0.25]]}, "wing": {"rotation": [[0, -30], [0.5, 30]]}}},
    {"name": "blink", "duration": 0}
  ]})";

// Bad animation data is recorded as a test failure together with the parser's reason, but the null
// pointer is still returned, because ASSERT cannot be used in a function that returns a value.
// Text that is not JSON at all throws in Json::parse before SkeletonData sees it.
std::shared_ptr<SkeletonData> Data(const char* json) {
  std::string error;
  auto data = SkeletonData::Parse(Json::parse(json), "bats.json", error);
  EXPECT_NE(data, nullptr) << error;
  return data;
}

class Skeleton : public ::testing::Test {
 protected:
  // The asset is registered before the component is given its name. No frame runs here, so a test
  // body begins at frame 0 and can count frames from its own first step.
  void SetUp() override {
    Assets::Put("test/bats", Data(kBats));
    skel = t.Create("Bats")->AddComponent<SkeletonAnimation>();
    skel->skeletonDataAsset = {"test/bats"};
  }
  TestWorld t;
  // Owned by its object in the world, so it is good only while t lives and must not be deleted
  // here.
  SkeletonAnimation* skel = nullptr;
};

TEST_F(Skeleton, TheCompletionEventCarriesItsTrackEntry) {
  auto entry = skel->state().SetAnimation(0, "fly", false);
  ASSERT_NE(entry, nullptr);
  std::vector<TrackEntry*> seen;
  std::vector<bool> complete;
  std::vector<int> frames;
  // State and frame number are recorded inside the handler, since reading them after the step
  // would not show whether the entry already counted as complete when the event was raised.
  skel->state().Complete += [&](TrackEntry& e) {
    seen.push_back(&e);
    complete.push_back(e.IsComplete());
    frames.push_back(Time::frameCount());
  };
  int ownEvents = 0;
  // The entry has a Complete event of its own besides the state's; one completion must reach both.
  entry->Complete += [&](TrackEntry&) { ++ownEvents; };
  // Nine frames make 0.9 s of a 1 s animation and the tenth ends it. Adding 0.1 ten times in
  // doubles gives 0.9999999999999999, so comparing such a sum strictly with the duration would
  // complete one frame late.
  t.Step(9, 0.1);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(entry->IsComplete());
  t.Step(1, 0.1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], entry.get()) << "the entry SetAnimation returned";
  EXPECT_TRUE(complete[0]);
  EXPECT_EQ(frames[0], 10);
  EXPECT_EQ(seen[0]->trackIndex(), 0);
  EXPECT_EQ(seen[0]->animationName(), "fly");
  EXPECT_EQ(ownEvents, 1);
  t.Step(20, 0.1);
  EXPECT_EQ(seen.size(), 1u) << "an animation that does not loop completes once";
  EXPECT_EQ(skel->state().GetCurrent(0), entry) << "and holds its last pose";
}

TEST_F(Skeleton, ALoopCompletesAtTheEndOfEveryRound) {
  auto entry = skel->state().SetAnimation(1, "flap", true);
  int events = 0;
  skel->state().Complete += [&](TrackEntry& e) {
    ++events;
    EXPECT_TRUE(e.IsComplete());
    EXPECT_EQ(e.trackIndex(), 1);
  };
  // 20 frames of 0.1 s are 2 s, or four rounds of 0.5 s, with the fourth round ending on the very
  // last frame.
  t.Step(20, 0.1);
  EXPECT_EQ(events, 4);
  // Track time keeps adding up over the rounds, while animation time wraps: after exactly four
  // rounds it is back near 0 and not at 0.5.
  EXPECT_NEAR(entry->trackTime(), 2.0, 1e-9);
  EXPECT_NEAR(entry->animationTime(), 0, 1e-4);
}

TEST_F(Skeleton, AReplacedEntryEndsWithoutCompleting) {
  auto fly = skel->state().SetAnimation(0, "fly", false);
  std::vector<std::string> events;
  skel->state().Complete +=
      [&](TrackEntry& e) { events.push_back("complete " + e.animationName()); };
  skel->state().End += [&](TrackEntry& e) { events.push_back("end " + e.animationName()); };
  t.Step(5, 0.1);
  // "fly" is halfway through its 1 s when it is replaced, so it raises End but not Complete. The
  // five frames that follow are just enough for "flap" to complete.
  auto flap = skel->state().SetAnimation(0, "flap", false);
  t.Step(5, 0.1);
  // There is no "end flap" yet: a completed entry stays on its track, and End comes only when it
  // is replaced or cleared.
  EXPECT_EQ(events, (std::vector<std::string>{"end fly", "complete flap"}));
  EXPECT_FALSE(fly->IsComplete());
  EXPECT_EQ(skel->state().SetAnimation(0, "swim", false), nullptr)
      << "an unknown animation sets nothing";
  EXPECT_EQ(skel->state().GetCurrent(0), flap);
  // End is raised inside the call, with no frame needed, and the track is then empty.
  skel->state().ClearTrack(0);
  EXPECT_EQ(events.back(), "end flap");
  EXPECT_EQ(skel->state().GetCurrent(0), nullptr);
}

TEST_F(Skeleton, AnAnimationOfNoLengthCompletesAfterOneFrame) {
  auto blink = skel->state().SetAnimation(0, "blink", false);
  int events = 0;
  skel->state().Complete += [&](TrackEntry&) { ++events; };
  // With a duration of 0 a test on time alone would hold from the start. The entry instead waits
  // for a frame, so a handler added after SetAnimation still hears the completion.
  EXPECT_FALSE(blink->IsComplete());
  // More than one frame is run to show that the following frames do not raise the event again.
  t.Step(3);
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(blink->IsComplete());
}

TEST_F(Skeleton, PartsArePosedFromKeyframesAndLaterTracksPoseOverEarlierOnes) {
  skel->state().SetAnimation(0, "fly", false);
  t.Step(1);
  ASSERT_EQ(skel->parts().size(), 2u);
  EXPECT_EQ(skel->FindPart("body")->sprite, "zombie");
  struct Case {
    double at;  // seconds into "fly"
    float alpha;
    Vec2 position;
  };
  // Already one frame of 1/60 s in; step to each time and read the pose.
  double now = 1.0 / 60;
  // At 0.25 s the alpha is halfway to its 0.5 s key, where outQuad gives 0.75. At 0.75 s the
  // stepped key still holds 1, and the drop to 0 comes only at 1 s. Position runs straight from
  // (0, 0) to (4, -2), so a quarter of the way is (1, -0.5): keyed values replace the setup
  // position (1, 2) and are not added to it. At 3 s the last pose is held.
  const Case cases[] = {{0.25, 0.75f, {1, -0.5f}},
                        {0.5, 1, {2, -1}},
                        {0.75, 1, {3, -1.5f}},
                        {1.0, 0, {4, -2}},
                        {3.0, 0, {4, -2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // One frame covers the whole gap, so a pose must depend on the time reached and not on the
    // number of frames; the first gap is 0.25 - 1/60 s.
    t.Step(1, c.at - now);
    now = c.at;
    const PartPose* body = skel->FindPart("body");
    EXPECT_NEAR(body->alpha, c.alpha, 1e-4f);
    EXPECT_NEAR(body->position.x, c.position.x, 1e-4f);
    EXPECT_NEAR(body->position.y, c.position.y, 1e-4f);
    const PartPose* wing = skel->FindPart("wing");
    EXPECT_EQ(wing->rotation, 10) << "an unkeyed part keeps its setup pose";
    EXPECT_EQ(wing->scale, (Vec2{2, 2}));
    EXPECT_EQ(wing->order, 3);
  }
  skel->state().SetAnimation(1, "flap", true);
  // Halfway through "flap" the wing lies midway between -30 and 30, at 0, which replaces its setup
  // rotation of 10. The body's single alpha key at time 0 holds 0.25 from then on. Track 0
  // finished long ago, yet its last position still shows, because track 1 has no key for it.
  t.Step(1, 0.25);
  const PartPose* body = skel->FindPart("body");
  EXPECT_EQ(body->alpha, 0.25f) << "track 1 keys the alpha over track 0";
  EXPECT_NEAR(body->position.x, 4, 1e-4f) << "and leaves track 0's position";
  EXPECT_NEAR(skel->FindPart("wing")->rotation, 0, 1e-4f);
}

TEST_F(Skeleton, TheTimeScaleSpeedsTheFigureUp) {
  skel->timeScale = 2;
  skel->state().SetAnimation(0, "fly", false);
  bool done = false;
  skel->state().Complete += [&](TrackEntry&) { done = true; };
  // Five frames of 0.1 s at double speed are 1 s of animation, the full length of "fly"; at normal
  // speed it would be only half done.
  t.Step(5, 0.1);
  EXPECT_TRUE(done);
}

// The logo's pattern: listen at start, act only on an entry that says it is complete.
class LogoProbe : public Component {
 public:
  // The first counts each completion heard, the second only those whose entry says it is complete,
  // so a gap between them shows an event that was ignored.
  int ended = 0, loads = 0;
  // The object in the test carries a SkeletonGraphic, so this lookup relies on it being found as a
  // SkeletonAnimation. Passing this as the last argument ties the handler to the probe, so that it
  // is dropped with it.
  void Start() override {
    GetComponent<SkeletonAnimation>()->state().Complete.Add(
        [this](TrackEntry& e) {
          ++ended;
          if (e.IsComplete()) ++loads;
        },
        this);
  }
};

TEST(SkeletonLogo, TheShippedLogoCompletesItsIntroInFourSeconds) {
  TestWorld t;
  ASSERT_TRUE(t.Load(R"({"objects": [{"id": "logo", "name": "Logo", "components": [
      {"type": "SkeletonGraphic", "fields": {"skeletonDataAsset": "logo", "startingAnimation": "intro"}}]}]})"));
  GameObject* logo = GameObject::Find("Logo");
  auto* graphic = logo->GetComponent<SkeletonGraphic>();
  ASSERT_TRUE(graphic->valid());
  // Added before any frame has run, so the probe is listening well before the intro can end. The
  // intro itself is already on track 0, put there by the startingAnimation field and not by a call
  // from the test.
  auto* probe = logo->AddComponent<LogoProbe>();
  auto entry = graphic->state().GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->animationName(), "intro");
  EXPECT_EQ(graphic->FindPart("logo")->alpha, 0) << "the logo fades in from nothing";
  t.StepSeconds(2);
  EXPECT_NEAR(graphic->FindPart("logo")->alpha, 1, 1e-4f);
  EXPECT_EQ(probe->ended, 0);
  t.StepSeconds(2);
  EXPECT_EQ(probe->ended, 1);
  EXPECT_EQ(probe->loads, 1);
  // A completion raised for an entry still playing is heard and ignored.
  auto fresh = graphic->state().SetAnimation(0, "intro", false);
  // The event is raised by hand for an entry that has not had a frame, so IsComplete is false:
  // ended goes from 1 to 2 and loads stays at 1.
  graphic->state().Complete.Invoke(*fresh);
  EXPECT_EQ(probe->ended, 2);
  EXPECT_EQ(probe->loads, 1);
}

TEST(SkeletonData, BadFilesAreRefusedWithTheirPathAndReason) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each error names the file, then the path from the root "$" with indexes counted from 0, then
  // the reason. For keys at 0.5 and 0.2 the path ends in alpha[1][0]: the second key, and its
  // first element, the time.
  const Case cases[] = {
      {R"([])", "bats.json: $: expected an object"},
      {R"({"parts": [{"sprite": "x"}]})", "bats.json: $.parts[0]: a part needs a \"name\""},
      {R"({"parts": [{"name": "a"}, {"name": "a"}]})",
       "bats.json: $.parts[1].name: a second part named \"a\""},
      {R"({"parts": [{"name": "a", "position": [1]}]})",
       "bats.json: $.parts[0].position: expected [x, y]"},
      {R"({"parts": [{"name": "a", "colour": 1}]})", "bats.json: $.parts[0].colour: unknown key"},
      {R"({"animations": [{"name": "x"}]})",
       "bats.json: $.animations[0]: an animation needs a \"duration\""},
      {R"({"animations": [{"name": "x", "duration": -1}]})",
       "bats.json: $.animations[0].duration: a duration cannot be negative"},
      {R"({"animations": [{"name": "x", "duration": 1}, {"name": "x", "duration": 2}]})",
       "bats.json: $.animations[1].name: a second animation named \"x\""},
      {R"({"animations": [{"name": "x", "duration": 1, "timelines": {"ghost": {"alpha": [[0, 1]]}}}]})",
       "bats.json: $.animations[0].timelines.ghost: no part named \"ghost\""},
      {R"({"parts": [{"name": "a"}], "animations": [{"name": "x", "duration": 1, "timelines": {"a": {"colour": [[0, 1]]}}}]})",
       "bats.json: $.animations[0].timelines.a.colour: unknown channel"},
      {R"({"parts": [{"name": "a"}], "animations": [{"name": "x", "duration": 1, "timelines": {"a": {"alpha": [[0.5, 1], [0.2, 0]]}}}]})",
       "bats.json: $.animations[0].timelines.a.alpha[1][0]: keys must be in time order"},
      {R"({"parts": [{"name": "a"}], "animations": [{"name": "x", "duration": 1, "timelines": {"a": {"alpha": [[2, 1]]}}}]})",
       "bats.json: $.animations[0].timelines.a.alpha[0][0]: the key's time lies outside 0 to the "
       "duration"},
      {R"({"parts": [{"name": "a"}], "animations": [{"name": "x", "duration": 1, "timelines": {"a": {"scale": [[0, 1]]}}}]})",
       "bats.json: $.animations[0].timelines.a.scale[0][1]: expected [x, y]"},
      {R"({"parts": [{"name": "a"}], "animations": [{"name": "x", "duration": 1, "timelines": {"a": {"alpha": [[0, 1, "wobbly"]]}}}]})",
       "bats.json: $.animations[0].timelines.a.alpha[0][2]: unknown curve \"wobbly\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_EQ(SkeletonData::Parse(Json::parse(c.json), "bats.json", error), nullptr);
    // rfind with position 0 can match only at the very start, so the message must begin with the
    // expected text but may go on after it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

}  // namespace
}  // namespace noctel
