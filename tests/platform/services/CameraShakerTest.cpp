// Camera shakes: bounded by their fade, gone without a trace when they end, never seen by game
// logic, repeatable from the seed, and at peace with a camera that follows the player.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/services/CameraShaker.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Reads the camera in Update (game logic) and in LateUpdate after the shaker (what is drawn).
class CameraProbe : public Component {
 public:
  Ref<GameObject> camera;
  // A frame adds one entry to each vector, so the same index in both means the same frame as long
  // as they are cleared together.
  std::vector<Vec3> inUpdate, drawn;
  void Update() override { inUpdate.push_back(camera->transform.localPosition); }
  void LateUpdate() override { drawn.push_back(camera->transform.localPosition); }
};

// Puts the camera over a moving target in LateUpdate, as the camera follow does.
class Follow : public Component {
 public:
  Ref<GameObject> camera;
  float x = 0;
  void LateUpdate() override {
    // Moves by one unit per frame whatever the frame time, so after n frames the camera stands at
    // x = n and tests can work out the expected position from the frame index.
    x += 1;
    camera->transform.localPosition = {x, 0, -10};
  }
};

struct Scene {
  TestWorld t;
  GameObject* camera;
  CameraShaker* shaker;
  CameraProbe* probe;
  // The order matters. The seed is set before anything can draw a random number, the camera
  // carries its tag before the shaker is asked for, and the probe is made after the shaker so that
  // its LateUpdate reads the camera once the shake has been applied.
  explicit Scene(uint64_t seed) {
    Random::InitState(seed);
    camera = t.Create("Main Camera");
    camera->tag = "MainCamera";
    camera->transform.localPosition = {3, 4, -10};
    shaker = CameraShaker::Instance();
    probe = t.Create("probe")->AddComponent<CameraProbe>();
    probe->camera = camera;
    // Tests that index the probe by frame clear it after this step, so that entry 0 belongs to the
    // first frame of the shake.
    t.Step(1);
  }
};

TEST(CameraShake, AShakeStaysWithinItsFadeAndEndsAtRest) {
  Scene s(1);
  ASSERT_NE(s.shaker, nullptr);
  EXPECT_EQ(&s.shaker->gameObject(), s.camera) << "the shaker is added to the main camera";
  const Vec3 rest{3, 4, -10};
  // Gives 0.6 units for each axis at full fade.
  const float reach = 4 * 0.15f;  // magnitude × position influence
  s.shaker->ShakeOnce(4, 10, 0.2f, 0.5f);
  s.probe->drawn.clear();
  s.probe->inUpdate.clear();
  const double dt = 0.01;
  s.t.Step(80, dt);
  ASSERT_EQ(s.probe->drawn.size(), 80u);
  float largest = 0;
  for (size_t i = 0; i < s.probe->drawn.size(); ++i) {
    // Entry i is drawn after i + 1 steps. With a fade-in of 0.2 s and a fade-out of 0.5 s, i = 0
    // is at 0.01 s with fade 0.05, i = 19 is at the peak, and i = 44 is at 0.45 s with fade 0.5,
    // which allows 0.3 units. The max holds the bound at zero once the shake is over.
    double at = (i + 1) * dt;
    double fade = at < 0.2 ? at / 0.2 : std::max(0.0, 1 - (at - 0.2) / 0.5);
    Vec3 off = s.probe->drawn[i] - rest;
    SCOPED_TRACE(at);
    // The small margin absorbs float rounding, since the offset is the difference of two float
    // positions.
    EXPECT_LE(std::fabs(off.x), reach * fade + 1e-5);
    EXPECT_LE(std::fabs(off.y), reach * fade + 1e-5);
    EXPECT_EQ(off.z, 0);
    largest = std::max({largest, std::fabs(off.x), std::fabs(off.y)});
    EXPECT_EQ(s.probe->inUpdate[i], rest) << "game logic sees the camera at rest";
  }
  // The bounds above would also hold for a shaker that does nothing, so at least one frame must
  // move x or y by more than 0.12.
  EXPECT_GT(largest, reach * 0.2f) << "it did shake";
  // Entry 69 is the frame at 0.70 s, where the fade reaches zero. From there the position must
  // equal the rest position exactly, with no margin.
  for (size_t i = 69; i < 80; ++i)
    EXPECT_EQ(s.probe->drawn[i], rest) << "over after 0.7 s, frame " << i;
  EXPECT_TRUE(s.shaker->shakes().empty());
  EXPECT_EQ(s.shaker->currentOffset(), Vec3{});
  EXPECT_EQ(s.camera->transform.localPosition, rest);
}

TEST(CameraShake, TheSameSeedShakesTheSameWay) {
  // Each run builds a fresh scene and seeds the generator again, so equal results also show that
  // nothing carries over from the run before.
  auto run = [](uint64_t seed) {
    Scene s(seed);
    // Without a fade-in and with a fade-out of 1 s, the shake is still alive through all 30
    // compared frames, which take 0.6 s.
    s.shaker->ShakeOnce(2, 5, 0, 1);
    s.probe->drawn.clear();
    s.t.Step(30, 0.02);
    return s.probe->drawn;
  };
  // The third run guards against a shake that ignores the seed, which would satisfy the equality
  // alone.
  auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST(CameraShake, ShakesAddUpAndEachFadesOnItsOwn) {
  Scene s(3);
  auto long_ = s.shaker->ShakeOnce(1, 4, 0, 2);
  auto short_ = s.shaker->ShakeOnce(3, 8, 0.1f, 0.1f);
  // 0.3 s is past the short shake's 0.1 + 0.1 s but well inside the 2 s of the long one, so just
  // one of the two may have left the list.
  s.t.Step(30, 0.01);
  EXPECT_TRUE(short_->finished());
  EXPECT_FALSE(long_->finished());
  EXPECT_EQ(s.shaker->shakes().size(), 1u);
  long_->StartFadeOut();
  float before = long_->fade();
  s.t.Step(1, 0.01);
  EXPECT_LT(long_->fade(), before);
  // Two more seconds cover the long shake's whole fade-out, after which the camera must be back at
  // the exact start position.
  s.t.Step(200, 0.01);
  EXPECT_TRUE(s.shaker->shakes().empty());
  EXPECT_EQ(s.camera->transform.localPosition, (Vec3{3, 4, -10}));
}

TEST(CameraShake, AFollowingCameraNeverDrifts) {
  // A follow that runs before the shaker is shaken over; one that runs after it wins the frame.
  for (bool followFirst : {true, false}) {
    SCOPED_TRACE(followFirst);
    TestWorld t;
    GameObject* cam = t.Create("Main Camera");
    cam->tag = "MainCamera";
    Follow* follow = nullptr;
    // Called either before or after the shaker is made, because the order of creation decides
    // whose LateUpdate runs first.
    auto makeFollow = [&] {
      follow = t.Create("follow")->AddComponent<Follow>();
      follow->camera = cam;
    };
    if (followFirst) makeFollow();
    CameraShaker* shaker = CameraShaker::Instance();
    if (!followFirst) makeFollow();
    auto* probe = t.Create("probe")->AddComponent<CameraProbe>();
    probe->camera = cam;
    shaker->ShakeOnce(5, 10, 0, 0.5f);
    t.Step(60, 0.01);
    // Update of frame i sees what the follow left in frame i - 1, which is x = i. Entry 0 is
    // skipped because the follow has not yet placed the camera then.
    for (size_t i = 1; i < probe->inUpdate.size(); ++i)
      EXPECT_EQ(probe->inUpdate[i], (Vec3{static_cast<float>(i), 0, -10})) << "frame " << i;
    int shaken = 0;
    // By LateUpdate of frame i the follow has moved i + 1 times, so any other position is a shaken
    // one. A follow that runs last overwrites the offset, and the count must stay at zero.
    for (size_t i = 0; i < probe->drawn.size(); ++i)
      shaken += probe->drawn[i] != Vec3{static_cast<float>(i + 1), 0, -10};
    EXPECT_EQ(shaken > 0, followFirst);
    // The 0.5 s shake ends within the 0.6 s stepped, so only the 60 moves of the follow may
    // remain.
    EXPECT_EQ(cam->transform.localPosition, (Vec3{60, 0, -10}));
  }
}

TEST(CameraShake, WithoutACameraThereIsNoShaker) {
  TestWorld t;
  EXPECT_EQ(CameraShaker::Instance(), nullptr);
}

}  // namespace
}  // namespace noctel
